#pragma once
// The lint task of a value, by its kind: arrays and inline tables have rules
// of their own (value/); the fourteen scalar kinds have none.

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint_context.hpp"

namespace varno::linter {

void lint_value(const ast::Value& value, LintContext& context);

}  // namespace varno::linter
