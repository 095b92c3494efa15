#pragma once
// The directive of a comment group between the key-values of a table or the
// values of an array: no rules of its own.

#include "varno-comment-directive/rule_set.hpp"
#include "varno-comment-directive/value_directive_content.hpp"

namespace varno::comment_directive {

// "varno-group-boundary-directive.json"
using GroupBoundaryDirectiveContent = VarnoValueDirectiveContent<GroupBoundaryFormatRules, GroupBoundaryLintRules>;

}  // namespace varno::comment_directive
