#pragma once
// The lint task of an array: missing commas between its values, then every
// value's task. A comma after the last value is allowed; arrays read no
// directives.

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint_context.hpp"

namespace varno::linter {

void lint_array(const ast::Array& array, LintContext& context);

}  // namespace varno::linter
