#include "varno-linter/lint/value/array.hpp"

#include "varno-linter/lint/value.hpp"
#include "varno-linter/rule/missing_comma.hpp"

namespace varno::linter {

void lint_array(const ast::Array& array, LintContext& context) {
  // The elements go on top of the run's stack; nested containers push theirs
  // above them (which may move the stack), so they are read by position.
  std::vector<CommaEntry>& stack = context.scratch.comma_entries;
  const std::size_t first = stack.size();
  array_comma_entries(array, stack);
  const std::size_t count = stack.size() - first;
  missing_comma(array.tape(), std::span<const CommaEntry>(stack).subspan(first, count),
                LintWarningKind::MissingArrayComma, context);
  for (std::size_t i = 0; i < count; ++i) {
    lint_value(*ast::value_cast(array.tape(), stack[first + i].element), context);
  }
  stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
}

}  // namespace varno::linter
