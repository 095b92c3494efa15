/*
 * Sorts a group of array values in two calls: collect_sortable_values turns the written values
 * into one typed list of keys, and sort_values_by_method turns that list into positions.
 * Collecting goes over the group twice, first to settle the one kind that all values share, then
 * to read the keys, and gives up on the whole group at the first value that does not fit. A scalar
 * is its own key, while an inline table is judged by its entry under the order-by key found in the
 * items' schema. That lookup depends on the element's path, which SortableCollector::enter must
 * set beforehand.
 */
#include "varno-formatter/editor/rule/sortable_values.hpp"

#include <algorithm>
#include <numeric>

#include "platform/internal_error.hpp"
#include "varno-date-time/date_time.hpp"
#include "varno-ast-syntax/child_iter.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-formatter/editor/schema_walk.hpp"
#include "varno-version-sort/version_sort.hpp"

namespace varno::editor {
namespace {

using document::ValueKind;
using lexer::SyntaxKind;

// The sort kind of a scalar tree value, when its syntax node is of a kind
// that writes it.
std::optional<SortKind> scalar_sort_kind(SyntaxKind node, const document::DocumentTreeValue& value) {
  switch (value.kind()) {
    case ValueKind::Boolean:
      if (node == SyntaxKind::BOOLEAN) return SortKind::Boolean;
      break;
    case ValueKind::Integer:
      // All four notations give the same kind, so 0x10 and 16 can stand in one group.
      if (node == SyntaxKind::INTEGER_DEC || node == SyntaxKind::INTEGER_HEX || node == SyntaxKind::INTEGER_OCT ||
          node == SyntaxKind::INTEGER_BIN) {
        return SortKind::Integer;
      }
      break;
    case ValueKind::String:
      if (node == SyntaxKind::BASIC_STRING || node == SyntaxKind::LITERAL_STRING ||
          node == SyntaxKind::MULTI_LINE_BASIC_STRING || node == SyntaxKind::MULTI_LINE_LITERAL_STRING) {
        return SortKind::String;
      }
      break;
    case ValueKind::OffsetDateTime:
      if (node == SyntaxKind::OFFSET_DATE_TIME) return SortKind::OffsetDateTime;
      break;
    case ValueKind::LocalDateTime:
      if (node == SyntaxKind::LOCAL_DATE_TIME) return SortKind::LocalDateTime;
      break;
    case ValueKind::LocalDate:
      if (node == SyntaxKind::LOCAL_DATE) return SortKind::LocalDate;
      break;
    case ValueKind::LocalTime:
      if (node == SyntaxKind::LOCAL_TIME) return SortKind::LocalTime;
      break;
    default:
      // Floats, arrays, tables and incomplete values have no scalar kind.
      break;
  }
  return std::nullopt;
}

SortKey sort_key(const document::DocumentTreeValue& value) {
  switch (value.kind()) {
    case ValueKind::Boolean: return value.as_boolean().value;
    case ValueKind::Integer: return value.as_integer().value;
    case ValueKind::String: return std::string(value.as_string().text);
    // The date-time kinds are compared later as the bytes of this text, not as instants.
    case ValueKind::OffsetDateTime: return date_time::format_offset_date_time(value.as_offset_date_time().value);
    case ValueKind::LocalDateTime: return date_time::format_local_date_time(value.as_local_date_time().value);
    case ValueKind::LocalDate: return date_time::format_local_date(value.as_local_date().value);
    case ValueKind::LocalTime: return date_time::format_local_time(value.as_local_time().value);
    default: break;
  }
  // Callers settle the kind before they ask for a key, so getting here means that this order was
  // broken.
  platform::internal_failure("a value without a sort key was sorted");
}

// The key-value's first key text and its number of keys; none without keys.
struct FirstKey {
  std::string text;
  std::uint32_t count = 0;
};
std::optional<FirstKey> first_key(const ast::KeyValue& key_value, text::TomlVersion version) {
  const std::optional<ast::Keys> keys = key_value.keys();
  if (!keys) return std::nullopt;
  const auto nodes = keys->key_nodes();
  // A keys node without a key gives count 0, which neither caller takes for a key of its own.
  if (nodes.begin() == nodes.end()) return FirstKey{};
  const ast::SyntaxElement first = *nodes.begin();
  // For `a.b = 1` the text is a and the count 2, which is how callers tell a dotted key from a
  // plain one.
  return FirstKey{ast::key_text_to_string(*first.tape, first.index, version), keys->key_count()};
}

// The key-values of an inline table, group after group.
template <class Visit>
void for_each_key_value(const parser::SyntaxTape& tape, std::uint32_t inline_table, Visit visit) {
  ast::ChildIter inside(ast::InlineTable(tape, inline_table));
  while (const auto key_value = ast::next_key_value_in_groups(inside)) {
    // A false from `visit` ends the walk; visitors hand back their findings through what they
    // capture.
    if (!visit(*key_value)) return;
  }
}

// Sort kinds and keys of one group; the schema walks need the run's context,
// the array's path and its items' schema.
class SortableCollector {
 public:
  SortableCollector(const EditContext& context, const parser::SyntaxTape& tape, const AccessorPath& path,
                    const CurrentSchema* item_schema)
      : context_(context), tape_(tape), path_(path), item_schema_(item_schema) {}

  std::optional<SortKind> kind_of(const SortableElement& element) {
    // The path comes first, because the kind of an inline table may need a schema walk at this
    // element.
    enter(element);
    return value_sort_kind(element.node, *element.value);
  }

  // The key of an element of the common `kind`, or none.
  std::optional<SortKey> key_of(const SortableElement& element, SortKind kind) {
    // Any other node got its kind from the value itself in kind_of, so its key needs neither the
    // path nor the schema.
    if (tape_.kind(element.node) != SyntaxKind::INLINE_TABLE) return sort_key(*element.value);
    enter(element);
    const std::optional<std::string> order_by = order_by_key(*element.value);
    if (!order_by) return std::nullopt;
    std::optional<SortKey> key;
    bool usable = true;
    for_each_key_value(tape_, element.node, [&](const ast::KeyValue& key_value) {
      // Key-values are read only up to the order-by entry. One with a dotted key or no key met on
      // the way leaves the element without a sort key: with order-by key name, `{ a.b = 1, name =
      // "x" }` has none, while `{ name = "x", a.b = 1 }` has x.
      const std::optional<FirstKey> first = first_key(key_value, context_.toml_version);
      if (!first || first->count != 1) {
        usable = false;
        return false;
      }
      if (first->text != *order_by) return true;
      const document::DocumentTreeValue* entry = element.value->as_table().find(first->text);
      // An entry that is itself an inline table can pass kind_of through its own order-by entry,
      // but it has no scalar kind here. The element then ends without a key and the group keeps
      // its order.
      if (!entry || scalar_sort_kind_of_value(*entry) != kind) return true;
      key = sort_key(*entry);
      return false;
    });
    return usable ? key : std::nullopt;
  }

 private:
  // The kind an entry's value has as a scalar, whatever node wrote it.
  static std::optional<SortKind> scalar_sort_kind_of_value(const document::DocumentTreeValue& value) {
    switch (value.kind()) {
      case ValueKind::Boolean: return SortKind::Boolean;
      case ValueKind::Integer: return SortKind::Integer;
      case ValueKind::String: return SortKind::String;
      case ValueKind::OffsetDateTime: return SortKind::OffsetDateTime;
      case ValueKind::LocalDateTime: return SortKind::LocalDateTime;
      case ValueKind::LocalDate: return SortKind::LocalDate;
      case ValueKind::LocalTime: return SortKind::LocalTime;
      default: return std::nullopt;
    }
  }

  // An inline table sorts by its value under the order-by key, which must be
  // written as a key of its own; the nesting of inline tables, which the
  // parser bounds, bounds the recursion.
  std::optional<SortKind> value_sort_kind(std::uint32_t node, const document::DocumentTreeValue& value) {
    // Both the value and its node must be tables to go on; a table value written by another node
    // gets no kind from the scalar check.
    if (!value.is_table() || tape_.kind(node) != SyntaxKind::INLINE_TABLE) {
      return scalar_sort_kind(tape_.kind(node), value);
    }
    const std::optional<std::string> order_by = order_by_key(value);
    if (!order_by) return std::nullopt;
    std::optional<SortKind> kind;
    for_each_key_value(tape_, node, [&](const ast::KeyValue& key_value) {
      const std::optional<FirstKey> first = first_key(key_value, context_.toml_version);
      if (!first || first->text != *order_by) return true;
      // With order-by key name, `{ name = 3 }` is an Integer, but `{ name.x = 3 }` puts a table
      // under name and gives no kind.
      if (first->count != 1) return false;
      const std::optional<ast::Value> written = key_value.value();
      const document::DocumentTreeValue* entry = value.as_table().find(first->text);
      // A nested inline table is judged with the same item schema and element path; only the table
      // that members are validated against changes.
      if (written && entry) kind = value_sort_kind(ast::value_view(*written).index(), *entry);
      return false;
    });
    return kind;
  }

  // The item schema's order-by key for a table at the element's path: a table
  // schema's own, or that of the first member of a combinator that the table
  // validates against.
  std::optional<std::string> order_by_key(const document::DocumentTreeValue& table) {
    // Holds the chosen member that `schema` points to, so it has to outlive the loop: `schema` is
    // read again after it.
    std::optional<CurrentSchema> member;
    const CurrentSchema* schema = item_schema_;
    CombinatorDescent descent(context_, element_path_);
    while (is_combinator(schema)) {
      // The descent limits the combinators entered at one place, which keeps this loop finite.
      if (!descent.enter(*schema)) return std::nullopt;
      const SchemaWalkState::MemberChoice& choice = choose_member(context_, *schema, TreeValue(table), element_path_);
      // Without a validating member there is no order-by key, hence no kind for the table and no
      // sorting of its group.
      if (!choice.member) return std::nullopt;
      member = *choice.member;
      schema = &*member;
    }
    const schema::TableSchema* table_schema = table_schema_of(schema);
    return table_schema ? table_schema->array_values_order_by : std::nullopt;
  }

  void enter(const SortableElement& element) {
    // Starting from the array's path again removes the step of the element before. The position
    // counts in the whole array, so a group that starts further in still gets its real path.
    element_path_ = path_;
    element_path_.emplace_back(element.position);
  }

  const EditContext& context_;
  const parser::SyntaxTape& tape_;
  const AccessorPath& path_;
  const CurrentSchema* item_schema_;
  // The path of the element last entered; order_by_key reads it and would look up the wrong place
  // without a fresh enter.
  AccessorPath element_path_;
};

}  // namespace

std::optional<SortableValues> collect_sortable_values(const EditContext& context, const parser::SyntaxTape& tape,
                                                      std::span<const SortableElement> elements,
                                                      const AccessorPath& path, const CurrentSchema* item_schema) {
  // An empty group is a caller's error: no element would set the kind that is read after the loop.
  if (elements.empty()) platform::internal_failure("values_with_comma is not empty");
  SortableCollector collector(context, tape, path, item_schema);
  std::optional<SortKind> kind;
  for (const SortableElement& element : elements) {
    const std::optional<SortKind> own = collector.kind_of(element);
    // The first element sets the kind and the others must match it: for 1 and "a", String meets
    // Integer and the group is left alone.
    if (!own || (kind && *own != *kind)) return std::nullopt;
    kind = own;
  }
  SortableValues values{*kind, {}, {}};
  const bool numbers = SortableValues::by_number(*kind);
  if (numbers) {
    values.numbers.reserve(elements.size());
  } else {
    values.texts.reserve(elements.size());
  }
  for (const SortableElement& element : elements) {
    std::optional<SortKey> key = collector.key_of(element, *kind);
    // One missing key gives up the group, since skipping it would shift the later keys away from
    // the values they belong to.
    if (!key) return std::nullopt;
    // The type held follows from the kind, so all keys land in the list that by_number names, the
    // same one that sort_values_by_method reads.
    if (const bool* flag = std::get_if<bool>(&*key)) {
      values.numbers.push_back(*flag ? 1 : 0);
    } else if (const std::int64_t* number = std::get_if<std::int64_t>(&*key)) {
      values.numbers.push_back(*number);
    } else {
      values.texts.push_back(std::move(std::get<std::string>(*key)));
    }
  }
  return values;
}

namespace {

// Texts compare as unsigned bytes, a prefix first; false before true.
// Descending reverses the comparison, not the sorted list: equal values
// written apart (0x10 and 16) keep their order, so a second run leaves them.
template <class Key>
void sort_by_keys(std::vector<std::uint32_t>& order, const std::vector<Key>& keys, bool descending) {
  if (descending) {
    // Keys {16, 20, 16} give {1, 0, 2}; reversing the ascending order {0, 2, 1} would give {1, 2,
    // 0} and swap the two equal values.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[b] < keys[a]; });
  } else {
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  }
}

}  // namespace

std::vector<std::uint32_t> sort_values_by_method(const SortableValues& values, comment_directive::SortMethod method) {
  const bool numbers = SortableValues::by_number(values.kind);
  std::vector<std::uint32_t> order(numbers ? values.numbers.size() : values.texts.size());
  // Starts as the written order. The result lists old positions by new place: keys {30, 10, 20}
  // sorted ascending give {1, 2, 0}.
  std::iota(order.begin(), order.end(), 0u);
  const auto& texts = values.texts;
  if (method == comment_directive::SortMethod::VersionSort && values.kind == SortKind::String) {
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return version_sort::compare_version_strings(texts[a], texts[b]) < 0;
    });
    return order;
  }
  // A version sort of another kind than strings gets here too and, not being Descending, sorts
  // ascending.
  const bool descending = method == comment_directive::SortMethod::Descending;
  if (numbers) {
    sort_by_keys(order, values.numbers, descending);
  } else {
    sort_by_keys(order, texts, descending);
  }
  return order;
}

}  // namespace varno::editor
