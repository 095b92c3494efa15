#pragma once
// The lint task of a value, by its kind: arrays and inline tables have rules
// of their own (value/); the fourteen scalar kinds have none.

#include <cstdint>

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint_context.hpp"

namespace varno::linter {

// The task of the value node at `index` of `tape`, chosen by the node's kind
// alone: no view is made of a scalar, which has nothing to lint.
void lint_value_node(const parser::SyntaxTape& tape, std::uint32_t index, LintContext& context);

}  // namespace varno::linter
