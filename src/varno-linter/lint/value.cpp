#include "varno-linter/lint/value.hpp"

#include <type_traits>
#include <variant>

#include "varno-linter/lint/value/array.hpp"
#include "varno-linter/lint/value/inline_table.hpp"

namespace varno::linter {

void lint_value(const ast::Value& value, LintContext& context) {
  std::visit(
      [&](const auto& view) {
        using View = std::decay_t<decltype(view)>;
        if constexpr (std::is_same_v<View, ast::Array>) {
          lint_array(view, context);
        } else if constexpr (std::is_same_v<View, ast::InlineTable>) {
          lint_inline_table(view, context);
        }
      },
      value);
}

}  // namespace varno::linter
