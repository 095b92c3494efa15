#pragma once
// The directives of local time values, in key position or not.

#include "varno-comment-directive/rule_set.hpp"
#include "varno-comment-directive/value/key.hpp"
#include "varno-comment-directive/value/table.hpp"
#include "varno-comment-directive/value_directive_content.hpp"

namespace varno::comment_directive {

// "varno-local-time-directive.json"
using LocalTimeDirectiveContent = VarnoValueDirectiveContent<KeylessFormatRules, RuleSet<CommonLintRules>>;
// "varno-key-local-time-directive.json"
using KeyLocalTimeDirectiveContent =
    VarnoValueDirectiveContent<KeylessFormatRules, RuleSet<KeyLintRules, TableLintRules, CommonLintRules>>;

}  // namespace varno::comment_directive
