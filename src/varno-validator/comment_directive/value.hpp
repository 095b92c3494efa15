#pragma once
// The readers of key and value directives ("# varno: ..." comments) as the
// validator calls them, and the report of a rule switched off where it had
// nothing to suppress. Each reader checks the directives of one key or value
// against the directive schema of its kind and position, and gives the lint
// rules they set, with the findings made while reading them, placed in the
// document. A content that passes its schema check but does not read into
// rules sets none, silently: its check has already said what is wrong.
//
// A key or value without directives reads nothing at all.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "varno-accessor/accessor.hpp"
#include "varno-comment-directive/rule_set.hpp"
#include "varno-comment-directive/value/array.hpp"
#include "varno-comment-directive/value/float.hpp"
#include "varno-comment-directive/value/integer.hpp"
#include "varno-comment-directive/value/key.hpp"
#include "varno-comment-directive/value/string.hpp"
#include "varno-comment-directive/value/table.hpp"
#include "varno-document/diagnostic.hpp"
#include "varno-document/document_tree.hpp"
#include "varno-document/value_kind.hpp"

namespace varno::directive {

namespace cd = comment_directive;

using AccessorSpan = std::span<const accessor::Accessor>;

// What a reader gives: the rules, absent when no directive sets any (or a
// directive could not be read into rules), and the findings about the
// directives' contents.
template <class Rules>
struct ReaderResult {
  std::optional<Rules> rules;
  std::vector<document::Diagnostic> diagnostics;
};

// The rule sets as the validator reads them: the common rules first.
using KeyRules = cd::RuleSet<cd::CommonLintRules, cd::KeyLintRules>;
using CommonRules = cd::RuleSet<cd::CommonLintRules>;
using IntegerRules = cd::RuleSet<cd::CommonLintRules, cd::IntegerLintRules>;
using FloatRules = cd::RuleSet<cd::CommonLintRules, cd::FloatLintRules>;
using StringRules = cd::RuleSet<cd::CommonLintRules, cd::StringLintRules>;
using TableRules = cd::RuleSet<cd::CommonLintRules, cd::TableLintRules>;
using ArrayRules = cd::RuleSet<cd::CommonLintRules, cd::ArrayLintRules>;

// The directives of a key.
ReaderResult<KeyRules> read_key_directive(const document::DirectiveList* directives);

// The directives of a scalar value at `path` (for a key read as a string, the
// path of its table). A value whose path ends with an index stands in an
// array and is read with the kind's array-element schema; any other with its
// key-position schema.
ReaderResult<CommonRules> read_boolean_value_directives(const document::DirectiveList* directives, AccessorSpan path);
ReaderResult<IntegerRules> read_integer_value_directives(const document::DirectiveList* directives, AccessorSpan path);
ReaderResult<FloatRules> read_float_value_directives(const document::DirectiveList* directives, AccessorSpan path);
ReaderResult<StringRules> read_string_value_directives(const document::DirectiveList* directives, AccessorSpan path);
// `kind` is one of the four date-time kinds.
ReaderResult<CommonRules> read_date_time_value_directives(document::ValueKind kind,
                                                          const document::DirectiveList* directives,
                                                          AccessorSpan path);

// The directives of a table, by how the table is written.
ReaderResult<TableRules> read_table_value_directives(const document::DocumentTreeTable& table, AccessorSpan path);

// The directives of an array (and of its group boundaries).
ReaderResult<ArrayRules> read_array_value_directives(const document::DocumentTreeArray& array, AccessorSpan path);

// The items of both lists, the first one's first, for the validations a table
// or an array hands on, held in `arena`; absent when both are.
document::DirectiveList collect_comment_directives(document::TreeArena& arena, const document::DirectiveList* first,
                                                   const document::DirectiveList* second);

// Appends one "unused-noqa" warning at the first `lint.rules.<rule_name>.disabled`
// entry of the directives, unless `rules` switch "unused-noqa" off. Callers
// call it only when the rule is switched off and its check found nothing. The
// warning covers the `disabled` key (the last part of a dotted key) and its
// value; comments that do not parse or build are passed over.
void report_unused_rule_disables(std::vector<document::Diagnostic>& diagnostics,
                                 const document::DirectiveList* directives, const cd::CommonLintRules* rules,
                                 std::string_view rule_name);

// The same over the two lists of a table or an array, the first one first.
void report_unused_rule_disables_in_chain(std::vector<document::Diagnostic>& diagnostics,
                                          const document::DirectiveList* first, const document::DirectiveList* second,
                                          const cd::CommonLintRules* rules, std::string_view rule_name);

}  // namespace varno::directive
