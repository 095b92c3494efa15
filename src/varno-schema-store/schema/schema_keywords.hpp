#pragma once
// The keywords the schema model reads from one schema object, each kept with
// the byte range its value has in the text, and the nodes (`SchemaNode`) that
// such records form. Reading cannot fail: whatever has an unexpected JSON
// form is treated as missing, inside lists and maps too. Keywords of identity and document
// meaning ("$id", "$schema", "$anchor", "$defs", the extension keys) are not
// read here; the record keeps its source object for whoever needs them.
//
// Records are immutable once read and held shared: copying a node shares its
// keyword record.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include <tsl/ordered_map.h>

#include "platform/json_value.hpp"
#include "platform/mix_hash.hpp"
#include "platform/url.hpp"
#include "varno-json/json_node.hpp"
#include "varno-schema-store/schema/dialect.hpp"
#include "varno-text/span.hpp"

namespace varno::schema {

// Codes are shared with the type queries.
enum class JsonSchemaType : std::uint8_t { Null, Boolean, Object, Array, Number, String, Integer };
inline constexpr std::size_t kJsonSchemaTypeCount = 7;

std::optional<JsonSchemaType> json_schema_type_from_name(std::string_view name);

template <class T>
struct Spanned {
  T value;
  text::Span span;

  friend bool operator==(const Spanned&, const Spanned&) = default;
};

// Hashes a key given as any string form alike, so that a map can be searched
// with a view of a key without first copying it into a string.
//
// Validation looks up every key of a document in the properties of its
// schema, often more than once, so the hash is inline and reads a short key
// (the usual case: up to 16 bytes) in at most four loads, without a loop.
// Up to 3 bytes, the first, middle and last byte; up to 16, four 4-byte
// words, overlapping for lengths that are no multiple of 4, that together
// cover every byte. A longer key folds in 8 bytes at a time, then its last
// 16 bytes. The length, then each of the two 8-byte values so read, is
// folded in by fold_hash, whose multiplication by an odd constant maps
// distinct inputs to distinct outputs, and the SplitMix64 finaliser mixes the
// result once: keys of one length whose values differ in only one of the two
// never share a hash. Map order does not depend on the hash: the maps keep
// insertion order.
struct StringKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const {
    const char* const data = key.data();
    const std::size_t size = key.size();
    std::uint64_t hash = platform::fold_hash(0x9e3779b97f4a7c15ULL, size);
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    if (size <= 16) {
      if (size >= 4) {
        const std::size_t step = (size >> 3) << 2;
        first = (load4(data) << 32) | load4(data + step);
        second = (load4(data + size - 4) << 32) | load4(data + size - 4 - step);
      } else if (size > 0) {
        first = (std::uint64_t{byte(data[0])} << 16) | (std::uint64_t{byte(data[size >> 1])} << 8) | byte(data[size - 1]);
      }
    } else {
      for (std::size_t at = 0; at + 16 < size; at += 8) hash = platform::fold_hash(hash, load8(data + at));
      first = load8(data + size - 16);
      second = load8(data + size - 8);
    }
    hash = platform::fold_hash(platform::fold_hash(hash, first), second);
    return static_cast<std::size_t>(platform::mix_hash(hash));
  }

 private:
  static std::uint64_t byte(char c) { return static_cast<unsigned char>(c); }
  static std::uint64_t load4(const char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }
  static std::uint64_t load8(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }
};

// Whether two keys have the same text. Keys are mostly short: up to 16 bytes
// they are compared in two overlapping loads of each (as StringKeyHash reads
// them), without a call to memcmp.
[[gnu::always_inline]] inline bool same_key_text(std::string_view left, std::string_view right) {
  const std::size_t size = left.size();
  if (size != right.size()) return false;
  if (size > 16) return std::memcmp(left.data(), right.data(), size) == 0;
  const char* const a = left.data();
  const char* const b = right.data();
  const auto load8 = [](const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
  };
  const auto load4 = [](const char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
  };
  if (size >= 8) return load8(a) == load8(b) && load8(a + size - 8) == load8(b + size - 8);
  if (size >= 4) return load4(a) == load4(b) && load4(a + size - 4) == load4(b + size - 4);
  for (std::size_t at = 0; at < size; ++at) {
    if (a[at] != b[at]) return false;
  }
  return true;
}

// Insertion-ordered; the values sit in a vector, which (unlike the default
// deque) allocates nothing while the map is empty, as most are. Searchable
// by string view.
template <class T>
using OrderedMap = tsl::ordered_map<std::string, T, StringKeyHash, std::equal_to<>,
                                    std::allocator<std::pair<std::string, T>>, std::vector<std::pair<std::string, T>>>;

// Not deprecated, deprecated, or deprecated with a message.
struct Deprecation {
  enum class State : std::uint8_t { None, Deprecated, WithMessage };
  State state = State::None;
  std::string message;  // WithMessage only

  static Deprecation none() { return {}; }
  static Deprecation deprecated() { return {State::Deprecated, {}}; }
  static Deprecation with_message(std::string text) { return {State::WithMessage, std::move(text)}; }
  bool is_deprecated() const { return state != State::None; }

  friend bool operator==(const Deprecation&, const Deprecation&) = default;
};

// "deprecated" true (else not deprecated), with "deprecationMessage" when it
// is a string.
Deprecation read_deprecation(json::JsonObjectRef object);

struct SchemaKeywords;
class SchemaNode;
using SchemaNodePtr = std::shared_ptr<const SchemaNode>;

// One subschema: a JSON boolean, a keyword record, or a combination of nodes
// that all apply (made by reference resolution, never read).
class SchemaNode {
 public:
  struct Constant {
    bool value = true;
    text::Span span;
  };
  struct Combination {
    std::vector<SchemaNode> members;
    text::Span span;  // the first member's
  };

  static SchemaNode constant(bool value, text::Span span) { return SchemaNode(Constant{value, span}); }
  static SchemaNode keywords(std::shared_ptr<const SchemaKeywords> record) { return SchemaNode(std::move(record)); }
  static SchemaNode every(std::vector<SchemaNode> members, text::Span span) {
    return SchemaNode(Combination{std::move(members), span});
  }

  const Constant* as_constant() const { return std::get_if<Constant>(&data_); }
  const SchemaKeywords* as_keywords() const;
  const std::shared_ptr<const SchemaKeywords>* keywords_handle() const {
    return std::get_if<std::shared_ptr<const SchemaKeywords>>(&data_);
  }
  const Combination* as_combination() const { return std::get_if<Combination>(&data_); }
  text::Span span() const;

  // Whether some keyword record in the tree sets "type".
  bool has_type_keyword() const;
  // For a node with a reference: whether the keywords beside it limit values
  // of `type` ("type" itself counts only with `count_type`).
  bool has_semantic_reference_siblings(JsonSchemaType type, bool count_type) const;
  // Whether values of `type` can satisfy the node, judged by "type",
  // "const", "enum", "allOf", "anyOf" and "oneOf" alone.
  bool admits_kind(JsonSchemaType type) const;

 private:
  explicit SchemaNode(Constant constant) : data_(constant) {}
  explicit SchemaNode(std::shared_ptr<const SchemaKeywords> record) : data_(std::move(record)) {}
  explicit SchemaNode(Combination combination) : data_(std::move(combination)) {}

  std::variant<Constant, std::shared_ptr<const SchemaKeywords>, Combination> data_;
};

struct NamedNode {
  SchemaNode node;
  text::Span name_span;
};

struct SchemaKeywords {
  std::optional<std::vector<Spanned<JsonSchemaType>>> type;
  std::optional<Spanned<platform::JsonValue>> const_value;
  std::optional<std::vector<Spanned<platform::JsonValue>>> enum_values;
  std::optional<Spanned<platform::JsonNumber>> multiple_of;
  std::optional<Spanned<platform::JsonNumber>> minimum;
  std::optional<Spanned<platform::JsonNumber>> maximum;
  std::optional<Spanned<platform::JsonNumber>> exclusive_minimum;
  std::optional<Spanned<platform::JsonNumber>> exclusive_maximum;
  std::optional<Spanned<std::uint32_t>> min_length;
  std::optional<Spanned<std::uint32_t>> max_length;
  std::optional<Spanned<std::string>> pattern;
  std::optional<Spanned<std::string>> format;
  std::optional<Spanned<std::string>> content_encoding;
  std::optional<Spanned<std::string>> content_media_type;
  SchemaNodePtr content_schema;
  SchemaNodePtr items;
  std::vector<SchemaNode> prefix_items;  // "prefixItems" after an array-form "items"
  SchemaNodePtr additional_items;
  SchemaNodePtr contains;
  SchemaNodePtr unevaluated_items;
  std::optional<Spanned<std::uint32_t>> min_items;
  std::optional<Spanned<std::uint32_t>> max_items;
  std::optional<Spanned<bool>> unique_items;
  std::optional<Spanned<std::uint32_t>> min_contains;
  std::optional<Spanned<std::uint32_t>> max_contains;
  OrderedMap<NamedNode> properties;
  OrderedMap<NamedNode> pattern_properties;
  std::vector<Spanned<std::string>> required;
  OrderedMap<std::vector<Spanned<std::string>>> dependent_required;
  OrderedMap<SchemaNode> dependent_schemas;
  SchemaNodePtr additional_properties;
  SchemaNodePtr unevaluated_properties;
  SchemaNodePtr property_names;
  std::optional<Spanned<std::uint32_t>> min_properties;
  std::optional<Spanned<std::uint32_t>> max_properties;
  std::vector<SchemaNode> all_of;
  std::vector<SchemaNode> any_of;
  std::vector<SchemaNode> one_of;
  SchemaNodePtr not_schema;
  SchemaNodePtr if_schema;
  SchemaNodePtr then_schema;
  SchemaNodePtr else_schema;
  std::optional<Spanned<std::string>> title;
  std::optional<Spanned<std::string>> description;
  std::optional<Spanned<platform::JsonValue>> default_value;
  std::vector<Spanned<platform::JsonValue>> examples;
  Deprecation deprecation;
  std::optional<Spanned<std::string>> ref;
  std::optional<Spanned<std::string>> dynamic_ref;
  std::optional<Spanned<std::string>> recursive_ref;

  text::Span span;             // the whole object
  json::ObjectNode source_object;
  OptionalDialect dialect;

  bool has_reference() const { return ref || dynamic_ref || recursive_ref; }
};

// Whether "const" or "enum", or a keyword of the group that constrains
// `type`, is set.
bool keywords_constrain_type(const SchemaKeywords& keywords, JsonSchemaType type);

// Remembers the records read from each object of one tree, so that a schema
// read from many places (every level re-reads its subschemas) is read once.
// Records depend on the object and the dialect alone.
class SchemaNodeMemo {
 public:
  const std::shared_ptr<const SchemaKeywords>* find(const void* object, OptionalDialect dialect) const;
  void store(const void* object, OptionalDialect dialect, std::shared_ptr<const SchemaKeywords> record);

 private:
  struct Key {
    const void* object;
    std::uint8_t dialect;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return std::hash<const void*>{}(key.object) ^ (std::size_t{key.dialect} << 1);
    }
  };
  std::unordered_map<Key, std::shared_ptr<const SchemaKeywords>, KeyHash> records_;
};

// Reads one schema object, and the subschemas below it, under `dialect`
// (recorded on every record). `memo` may be null.
std::shared_ptr<const SchemaKeywords> read_schema_node(const json::ObjectNode& object, OptionalDialect dialect,
                                                       SchemaNodeMemo* memo = nullptr);

// A JSON boolean or object as a node; none for any other value.
std::optional<SchemaNode> read_subschema(const json::ObjectNode& owner, json::JsonNodeRef value,
                                         OptionalDialect dialect, SchemaNodeMemo* memo = nullptr);

// The string elements of an array, others skipped; none for another value.
std::optional<std::vector<Spanned<std::string>>> read_string_list(json::JsonNodeRef node);

// A "$id" value or reference text as a resource URI: resolved against `base`
// (or parsed alone), and none when it carries a non-empty fragment; an empty
// fragment is dropped.
std::optional<platform::Url> parse_resource_uri(const platform::Url* base, std::string_view text);

}  // namespace varno::schema
