#include "varno-linter/lint/value/array.hpp"

#include "varno-linter/lint/value.hpp"
#include "varno-linter/rule/missing_comma.hpp"

namespace varno::linter {

void lint_array(const ast::Array& array, LintContext& context) {
  // Two walks over the elements, so that the missing commas come before the
  // findings inside the elements and no list of the elements is kept.
  MissingComma missing(array.tape(), LintWarningKind::MissingArrayComma, context);
  for (auto entries = CommaEntryCursor::of_array(array); const auto entry = entries.next();) missing.see(*entry);
  for (auto entries = CommaEntryCursor::of_array(array); const auto entry = entries.next();) {
    lint_value(*ast::value_cast(array.tape(), entry->element), context);
  }
}

}  // namespace varno::linter
