#include "varno-linter/lint/key_value.hpp"

#include "varno-linter/lint/value.hpp"

namespace varno::linter {

void lint_key_value(const ast::KeyValue& key_value, LintContext& context) {
  if (const auto value = key_value.value()) lint_value(*value, context);
}

}  // namespace varno::linter
