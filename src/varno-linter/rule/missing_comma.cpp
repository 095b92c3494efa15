#include "varno-linter/rule/missing_comma.hpp"

#include "varno-ast-syntax/finding_range.hpp"

namespace varno::linter {

void MissingComma::report(std::uint32_t element) {
  // Where the comma belongs: after the element, before a comment behind it.
  const std::uint32_t end = ast::finding_range(*tape_, element).end;
  context_->report(LintWarning{text::Span{end, end}, kind_, SeverityLevel::Error});
}

}  // namespace varno::linter
