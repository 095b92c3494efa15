#pragma once
// The directives of boolean values, in key position or not.

#include "varno-comment-directive/rule_set.hpp"
#include "varno-comment-directive/value/key.hpp"
#include "varno-comment-directive/value/table.hpp"
#include "varno-comment-directive/value_directive_content.hpp"

namespace varno::comment_directive {

// "varno-boolean-directive.json"
using BooleanDirectiveContent = VarnoValueDirectiveContent<KeylessFormatRules, RuleSet<CommonLintRules>>;
// "varno-key-boolean-directive.json"
using KeyBooleanDirectiveContent =
    VarnoValueDirectiveContent<KeylessFormatRules, RuleSet<KeyLintRules, TableLintRules, CommonLintRules>>;

}  // namespace varno::comment_directive
