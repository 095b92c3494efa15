#pragma once
// The directives of local date values, in key position or not.

#include "varno-comment-directive/rule_set.hpp"
#include "varno-comment-directive/value/key.hpp"
#include "varno-comment-directive/value/table.hpp"
#include "varno-comment-directive/value_directive_content.hpp"

namespace varno::comment_directive {

// "varno-local-date-directive.json"
using LocalDateDirectiveContent = VarnoValueDirectiveContent<KeylessFormatRules, RuleSet<CommonLintRules>>;
// "varno-key-local-date-directive.json"
using KeyLocalDateDirectiveContent =
    VarnoValueDirectiveContent<KeylessFormatRules, RuleSet<KeyLintRules, TableLintRules, CommonLintRules>>;

}  // namespace varno::comment_directive
