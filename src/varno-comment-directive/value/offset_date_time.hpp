#pragma once
// The directives of offset date-time values, in key position or not.

#include "varno-comment-directive/rule_set.hpp"
#include "varno-comment-directive/value/key.hpp"
#include "varno-comment-directive/value/table.hpp"
#include "varno-comment-directive/value_directive_content.hpp"

namespace varno::comment_directive {

// "varno-offset-date-time-directive.json"
using OffsetDateTimeDirectiveContent = VarnoValueDirectiveContent<KeylessFormatRules, RuleSet<CommonLintRules>>;
// "varno-key-offset-date-time-directive.json"
using KeyOffsetDateTimeDirectiveContent =
    VarnoValueDirectiveContent<KeylessFormatRules, RuleSet<KeyLintRules, TableLintRules, CommonLintRules>>;

}  // namespace varno::comment_directive
