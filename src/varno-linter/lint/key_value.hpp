#pragma once
// The lint task of a key-value: its value's task. Keys have no rule; a
// key-value left without a value by the parser has nothing to lint.

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint_context.hpp"

namespace varno::linter {

void lint_key_value(const ast::KeyValue& key_value, LintContext& context);

}  // namespace varno::linter
