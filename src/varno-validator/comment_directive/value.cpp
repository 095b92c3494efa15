/*
 * Turns the directive comments attached to a key or value into the lint rules that apply there,
 * together with the findings about those comments. The public readers pick a content type and a
 * directive kind from how the value is written and where it stands, and all of them end in
 * `read_rules`. The table and array readers then add the findings of their group-boundary
 * comments. The reports of unused disables work apart from this: they parse each comment's text
 * again to find the place of a single entry in it.
 */
#include "varno-validator/comment_directive/value.hpp"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "platform/internal_error.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-comment-directive/option_reader.hpp"
#include "varno-comment-directive/value/boolean.hpp"
#include "varno-comment-directive/value/group_boundary.hpp"
#include "varno-comment-directive/value/local_date.hpp"
#include "varno-comment-directive/value/local_date_time.hpp"
#include "varno-comment-directive/value/local_time.hpp"
#include "varno-comment-directive/value/offset_date_time.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-parser/parsed.hpp"
#include "varno-validator/comment_directive/content.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"

namespace varno::directive {
namespace {

using document::DirectiveList;
using document::TableKind;

// Either the pointer is null or the list it points to holds nothing. Testing both here is what
// lets callers write `*list` and `**list` afterwards.
bool absent(const DirectiveList* list) { return list == nullptr || !*list; }

const DirectiveList& list_or_none(const DirectiveList* list) {
  // Static, so that the returned reference outlives the call.
  static const DirectiveList none;
  return list == nullptr ? none : *list;
}

// A value written directly inside an array; any other (the root included)
// stands where a key names it.
bool in_array_element_position(AccessorSpan path) { return !path.empty() && path.back().is_index(); }

// One part of a rule set taken from a wider set. The root's table rules hold
// tables-out-of-order besides the table rules; that one is the linter's.
template <class Part, class Source>
Part part_of(const Source& source) {
  // A part that is a base of the source is copied whole. The one other case allowed is
  // `TableLintRules` out of a root rule set; the assertion below turns any further mismatch into a
  // compile error instead of silently lost rules.
  if constexpr (std::is_base_of_v<Part, Source>) {
    return static_cast<const Part&>(source);
  } else {
    static_assert(std::is_same_v<Part, cd::TableLintRules> && std::is_base_of_v<cd::RootTableLintRules, Source>);
    const auto& root = static_cast<const cd::RootTableLintRules&>(source);
    // The values are matched by position, so their order has to follow that of `TableLintRules`.
    return {root.dotted_keys_out_of_order, root.table_max_keys, root.table_min_keys, root.table_key_required};
  }
}

// Left undefined on purpose of the specialization below: only a `RuleSet` can be a target, and its
// parts are deduced from there.
template <class Target>
struct Narrow;
template <class... Parts>
struct Narrow<cd::RuleSet<Parts...>> {
  template <class Source>
  static cd::RuleSet<Parts...> from(const Source& source) {
    // The fold assigns the target one base part at a time. For `TableRules` that is first
    // `CommonLintRules`, then `TableLintRules`; what else the source holds is dropped.
    cd::RuleSet<Parts...> target;
    ((static_cast<Parts&>(target) = part_of<Parts>(source)), ...);
    return target;
  }
};

// The reader steps every key and value directive shares: the lists read as
// one sequence with the kind's schema, the merged content read as `Content`,
// and its lint rules narrowed to `Rules`. No rules when the lists are absent,
// when no content or no `lint.rules` is there, or when the content does not
// read.
template <class Content, class Rules>
ReaderResult<Rules> read_rules(const DirectiveList* first, const DirectiveList* second, DirectiveKind kind) {
  if (absent(first) && absent(second)) return {};
  DirectiveContent read = read_chained_directive_content(list_or_none(first), list_or_none(second), kind);
  // Only the diagnostics are moved out of `read`, since its table is still needed below. Every
  // return from here on carries them, whether or not rules result.
  ReaderResult<Rules> result{std::nullopt, std::move(read.diagnostics)};
  if (!read.table) return result;
  const auto content = cd::deserialize_value_directive_content<Content>(*read.table);
  // Each test guards the dereference after it: content that did not read, no `lint`, or no `rules`
  // all leave `result.rules` empty.
  if (content && content->lint && content->lint->rules) result.rules = Narrow<Rules>::from(*content->lint->rules);
  return result;
}

// A scalar's one list, read with the kind's key-position or array-element schema.
template <class KeyContent, class ElementContent, class Rules>
ReaderResult<Rules> read_scalar(const DirectiveList* directives, AccessorSpan path, DirectiveKind key_kind,
                                DirectiveKind element_kind) {
  // In `a = [1, 2]` the path of the 2 ends in an index and takes the element schema, while the
  // path of a value in `a = 1` ends in a key and takes the key schema.
  if (in_array_element_position(path)) return read_rules<ElementContent, Rules>(directives, nullptr, element_kind);
  return read_rules<KeyContent, Rules>(directives, nullptr, key_kind);
}

// Group-boundary comments take no rules: their schema reports every one, and
// only those findings are kept.
std::vector<document::Diagnostic> read_group_boundary_directive(const DirectiveList& directives) {
  // Without boundary comments the schema is not consulted at all.
  if (!directives) return {};
  return read_directive_content(*directives, DirectiveKind::GroupBoundary).diagnostics;
}

template <class Rules>
ReaderResult<Rules> with_group_boundaries(ReaderResult<Rules> head, const DirectiveList& group_boundaries) {
  std::vector<document::Diagnostic> boundary = read_group_boundary_directive(group_boundaries);
  // The boundary findings go behind those of the head, and the head's rules stay as they are.
  head.diagnostics.insert(head.diagnostics.end(), std::make_move_iterator(boundary.begin()),
                          std::make_move_iterator(boundary.end()));
  return head;
}

// Picks content type and schema by the table's kind and, for some kinds, by its position. Whatever
// the content type, the rules come out as `TableRules`, so callers need not know which schema
// applied.
ReaderResult<TableRules> read_table_head(const document::DocumentTreeTable& table, AccessorSpan path) {
  const DirectiveList* first = &table.comment_directives();
  const DirectiveList* second = &table.inner_comment_directives();
  const bool element = in_array_element_position(path);
  switch (table.kind) {
    case TableKind::Root:
      return read_rules<cd::RootTableDirectiveContent, TableRules>(first, second, DirectiveKind::RootTable);
    // `element` plays no part for this kind: the key-table schema is used even where the path ends
    // in an index.
    case TableKind::Table:
      return read_rules<cd::KeyTableDirectiveContent, TableRules>(first, second, DirectiveKind::KeyTable);
    // Only the first list is passed on in both branches, so directives in the inner list set no
    // rules and give no findings here.
    case TableKind::ParentTable:
      if (element) {
        return read_rules<cd::KeyArrayOfTableDirectiveContent, TableRules>(first, nullptr,
                                                                          DirectiveKind::KeyArrayOfTable);
      }
      return read_rules<cd::KeyTableDirectiveContent, TableRules>(first, nullptr, DirectiveKind::KeyTable);
    case TableKind::InlineTable:
    case TableKind::InlineTableWithComment:
      if (element) {
        return read_rules<cd::InlineTableDirectiveContent, TableRules>(first, second, DirectiveKind::InlineTable);
      }
      return read_rules<cd::KeyInlineTableDirectiveContent, TableRules>(first, second,
                                                                        DirectiveKind::KeyInlineTable);
    case TableKind::ParentKey:
    case TableKind::KeyValue:
      return read_rules<cd::ParentTableDirectiveContent, TableRules>(first, second, DirectiveKind::ParentTable);
  }
  // Each case above returns, so this is reached only with a kind that none of them names.
  platform::internal_failure("internal error: entered unreachable code");
}

ReaderResult<ArrayRules> read_array_head(const document::DocumentTreeArray& array, AccessorSpan path) {
  const DirectiveList* first = &array.comment_directives();
  const DirectiveList* second = &array.inner_comment_directives();
  const bool element = in_array_element_position(path);
  if (array.kind == document::ArrayKind::Array) {
    // Inside another array only what opens the array counts: the comment after
    // its closing bracket belongs to the element's line.
    if (element) return read_rules<cd::ArrayDirectiveContent, ArrayRules>(second, nullptr, DirectiveKind::Array);
    // After a key both lists count and are read as one sequence, the outer comments before the
    // inner ones.
    return read_rules<cd::KeyArrayDirectiveContent, ArrayRules>(first, second, DirectiveKind::KeyArray);
  }
  // From here on the array is of a kind other than `Array`. The inner list is not read, and the
  // position only decides which of the two array-of-table schemas applies.
  if (element) {
    return read_rules<cd::ArrayOfTableDirectiveContent, ArrayRules>(first, nullptr, DirectiveKind::ArrayOfTable);
  }
  return read_rules<cd::KeyArrayOfTableDirectiveContent, ArrayRules>(first, nullptr, DirectiveKind::KeyArrayOfTable);
}

// Directive contents are TOML of this version, whatever the document's is.
constexpr text::TomlVersion kContentVersion = text::TomlVersion::V1_0_0;

// The table under `key`, or none.
const document::DocumentTreeTable* subtable(const document::DocumentTreeTable& table, std::string_view key) {
  const document::DocumentTreeValue* value = table.find(key);
  // A missing key and a value that is no table give the same null, so the walk in
  // `disabled_entry_range` stops for `lint = 1` just as it does without `lint`.
  return value != nullptr && value->is_table() ? &value->as_table() : nullptr;
}

// The range of `lint.rules.<rule_name>.disabled` in the content, from its
// last key to the end of its value, or none.
std::optional<text::Span> disabled_entry_range(const CommentDirectiveText& directive, std::string_view rule_name) {
  // The text of the comment is parsed on its own, so every range found below counts from the start
  // of that text and not from the start of the document.
  const parser::Parsed parsed = parser::parse(directive.content, lexer::TextStart::Embedded);
  const ast::Root root(parsed);
  if (!parsed.errors.empty()) return std::nullopt;
  const ast::DecodedTextPool pool = ast::DecodedTextPool::build(parsed.tape, kContentVersion);
  const document_tree::DocumentTree tree = document_tree::into_document_tree(root, kContentVersion, pool);
  if (!tree.errors.empty()) return std::nullopt;
  const document::DocumentTreeTable* table = tree.root.get();
  // Each step looks in the table found by the step before, so `table` ends at the one named by the
  // rule.
  for (const std::string_view key : {std::string_view("lint"), std::string_view("rules"), rule_name}) {
    table = subtable(*table, key);
    if (table == nullptr) return std::nullopt;
  }
  // The entry is looked up here, not just its value, because the range also needs the place of the
  // key.
  const document::TableEntry* disabled = table->entries.find("disabled");
  if (disabled == nullptr) return std::nullopt;
  const text::Span key = disabled->key.range;
  const text::Span value = disabled->value.range();
  // For the content `lint.rules.x.disabled = true` the key starts at the 14th character and the
  // value ends the text, so the span covers the 15 characters of `disabled = true`.
  return text::Span{std::min(key.start, value.start), std::max(key.end, value.end)};
}

void report_in(std::vector<document::Diagnostic>& diagnostics, std::span<const CommentDirectiveText> first,
               std::span<const CommentDirectiveText> second, std::string_view rule_name) {
  // The order of the two lists decides which entry is reported when both hold one.
  for (const auto directives : {first, second}) {
    for (const CommentDirectiveText& directive : directives) {
      const auto range = disabled_entry_range(directive, rule_name);
      // A comment without the entry does not end the search; the next one is tried.
      if (!range) continue;
      // Adding the start of the content moves the range from the comment's own text to its place
      // in the document.
      validate::push_warning_diagnostic(validate::kind::UnusedNoqa{rule_name}, *range + directive.content_span.start,
                                        diagnostics);
      // Leaves both loops, so a call adds at most one warning and later comments are not parsed.
      return;
    }
  }
}

// An absent list becomes an empty span, over which the loops in `report_in` simply do not run.
// Otherwise the span only refers to the items, which must outlive its use.
std::span<const CommentDirectiveText> items(const DirectiveList* list) {
  if (absent(list)) return {};
  return **list;
}

// Reporting is on by default: with no rules, or no `unused_noqa` among them, this gives false.
bool unused_noqa_off(const cd::CommonLintRules* rules) {
  return rules != nullptr && rules->unused_noqa && rules->unused_noqa->disabled == true;
}

}  // namespace

// A key has one list and one schema whatever its position, so no path is taken.
ReaderResult<KeyRules> read_key_directive(const DirectiveList* directives) {
  return read_rules<cd::KeyDirectiveContent, KeyRules>(directives, nullptr, DirectiveKind::Key);
}

ReaderResult<CommonRules> read_boolean_value_directives(const DirectiveList* directives, AccessorSpan path) {
  // Content types and kinds are both given with the key position first. They have to change
  // together, or a content would be checked against one schema and read as the type of another.
  return read_scalar<cd::KeyBooleanDirectiveContent, cd::BooleanDirectiveContent, CommonRules>(
      directives, path, DirectiveKind::KeyBoolean, DirectiveKind::Boolean);
}

ReaderResult<IntegerRules> read_integer_value_directives(const DirectiveList* directives, AccessorSpan path) {
  return read_scalar<cd::KeyIntegerDirectiveContent, cd::IntegerDirectiveContent, IntegerRules>(
      directives, path, DirectiveKind::KeyInteger, DirectiveKind::Integer);
}

ReaderResult<FloatRules> read_float_value_directives(const DirectiveList* directives, AccessorSpan path) {
  return read_scalar<cd::KeyFloatDirectiveContent, cd::FloatDirectiveContent, FloatRules>(
      directives, path, DirectiveKind::KeyFloat, DirectiveKind::Float);
}

ReaderResult<StringRules> read_string_value_directives(const DirectiveList* directives, AccessorSpan path) {
  return read_scalar<cd::KeyStringDirectiveContent, cd::StringDirectiveContent, StringRules>(
      directives, path, DirectiveKind::KeyString, DirectiveKind::String);
}

ReaderResult<CommonRules> read_date_time_value_directives(document::ValueKind kind, const DirectiveList* directives,
                                                          AccessorSpan path) {
  using document::ValueKind;
  // The four kinds differ in schema and content type only; each gives just the common rules.
  switch (kind) {
    case ValueKind::OffsetDateTime:
      return read_scalar<cd::KeyOffsetDateTimeDirectiveContent, cd::OffsetDateTimeDirectiveContent, CommonRules>(
          directives, path, DirectiveKind::KeyOffsetDateTime, DirectiveKind::OffsetDateTime);
    case ValueKind::LocalDateTime:
      return read_scalar<cd::KeyLocalDateTimeDirectiveContent, cd::LocalDateTimeDirectiveContent, CommonRules>(
          directives, path, DirectiveKind::KeyLocalDateTime, DirectiveKind::LocalDateTime);
    case ValueKind::LocalDate:
      return read_scalar<cd::KeyLocalDateDirectiveContent, cd::LocalDateDirectiveContent, CommonRules>(
          directives, path, DirectiveKind::KeyLocalDate, DirectiveKind::LocalDate);
    case ValueKind::LocalTime:
      return read_scalar<cd::KeyLocalTimeDirectiveContent, cd::LocalTimeDirectiveContent, CommonRules>(
          directives, path, DirectiveKind::KeyLocalTime, DirectiveKind::LocalTime);
    // Any other kind falls through to the failure below, so a wrong call stops there instead of
    // looking like a value without rules.
    default: break;
  }
  platform::internal_failure("internal error: entered unreachable code");
}

// The dangling comments are read even when the table's own lists are absent, so the result can
// hold findings without any rules.
ReaderResult<TableRules> read_table_value_directives(const document::DocumentTreeTable& table, AccessorSpan path) {
  return with_group_boundaries(read_table_head(table, path), table.dangling_comment_directives());
}

// Combines the two readings as for a table: the rules come from the array's own lists, and the
// dangling comments add findings only.
ReaderResult<ArrayRules> read_array_value_directives(const document::DocumentTreeArray& array, AccessorSpan path) {
  return with_group_boundaries(read_array_head(array, path), array.dangling_comment_directives());
}

DirectiveList collect_comment_directives(document::TreeArena& arena, const DirectiveList* first,
                                         const DirectiveList* second) {
  if (absent(first) && absent(second)) return std::nullopt;
  DirectiveList collected;
  // Each list is appended only when present, which keeps `*first` and `*second` from going through
  // a null pointer and lets one list stand alone.
  if (!absent(first)) document::append_directives(arena, collected, *first);
  if (!absent(second)) document::append_directives(arena, collected, *second);
  return collected;
}

void report_unused_rule_disables(std::vector<document::Diagnostic>& diagnostics, const DirectiveList* directives,
                                 const cd::CommonLintRules* rules, std::string_view rule_name) {
  // Both tests come before any parsing, so a value without directives, or with the report switched
  // off, costs next to nothing.
  if (absent(directives) || unused_noqa_off(rules)) return;
  report_in(diagnostics, items(directives), {}, rule_name);
}

void report_unused_rule_disables_in_chain(std::vector<document::Diagnostic>& diagnostics, const DirectiveList* first,
                                          const DirectiveList* second, const cd::CommonLintRules* rules,
                                          std::string_view rule_name) {
  // One present list is enough to go on; `items` turns the other into an empty span.
  if ((absent(first) && absent(second)) || unused_noqa_off(rules)) return;
  report_in(diagnostics, items(first), items(second), rule_name);
}

}  // namespace varno::directive
