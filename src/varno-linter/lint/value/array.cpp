#include "varno-linter/lint/value/array.hpp"

#include "varno-linter/lint/value.hpp"
#include "varno-linter/rule/missing_comma.hpp"

namespace varno::linter {

void lint_array(const ast::Array& array, LintContext& context) {
  const std::vector<CommaEntry> entries = array_comma_entries(array);
  missing_comma(array.tape(), entries, LintWarningKind::MissingArrayComma, context);
  for (const CommaEntry& entry : entries) lint_value(*ast::value_cast(array.tape(), entry.element), context);
}

}  // namespace varno::linter
