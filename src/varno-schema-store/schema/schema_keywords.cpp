/*
 * Turns parsed JSON schema objects into shared keyword records and answers type questions about
 * the nodes built on them. Reading descends by mutual recursion: read_schema_node fills one record
 * through a small per-object reader, whose subschema lookups go to read_subschema, which comes
 * back for nested objects. The dialect given at the top is handed down unchanged, and an optional
 * memo, keyed by object address and dialect, lets a repeated read return the existing record. A
 * value of an unexpected form leaves its field empty, so the queries see it as absent. The queries
 * walk finished nodes without changing them.
 */
#include "varno-schema-store/schema/schema_keywords.hpp"

#include <array>

#include "varno-json/json_value_conversion.hpp"

namespace varno::schema {

using json::JsonNodeRef;
using json::JsonObjectRef;
using json::ObjectNode;

// The position in kNames is the enum code, so the list must keep the order of JsonSchemaType:
// "array" is found at index 3, which is JsonSchemaType::Array. The match is exact and
// case-sensitive, and any other name gives none.
std::optional<JsonSchemaType> json_schema_type_from_name(std::string_view name) {
  static constexpr std::array<std::string_view, kJsonSchemaTypeCount> kNames = {
      "null", "boolean", "object", "array", "number", "string", "integer"};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<JsonSchemaType>(i);
  }
  return std::nullopt;
}

// A message counts only beside "deprecated": true; on its own it leaves the schema not deprecated.
// An empty message string still gives the WithMessage state.
Deprecation read_deprecation(JsonObjectRef object) {
  const JsonNodeRef deprecated = object.get("deprecated");
  if (!deprecated || deprecated.as_bool() != true) return Deprecation::none();
  const JsonNodeRef message = object.get("deprecationMessage");
  if (message && message.is_string()) return Deprecation::with_message(std::string(*message.as_string()));
  return Deprecation::deprecated();
}

// The pointer is borrowed from the shared record, so it stays valid only while some holder keeps
// that record. Use keywords_handle() to share ownership instead.
const SchemaKeywords* SchemaNode::as_keywords() const {
  const auto* record = keywords_handle();
  return record == nullptr ? nullptr : record->get();
}

// The last line dereferences without a test because a node holds one of three alternatives and the
// first two are ruled out by then. A fourth alternative would need its own branch here.
text::Span SchemaNode::span() const {
  if (const Constant* constant = as_constant()) return constant->span;
  if (const SchemaKeywords* keywords = as_keywords()) return keywords->span;
  return as_combination()->span;
}

// ---- queries ----

bool keywords_constrain_type(const SchemaKeywords& k, JsonSchemaType type) {
  // "const" and "enum" limit values of whatever type, so they count even for Null and Boolean,
  // which have no keyword group of their own.
  if (k.const_value || k.enum_values) return true;
  switch (type) {
    case JsonSchemaType::Null:
    case JsonSchemaType::Boolean: return false;
    // In this and the following groups, presence decides, not effect: "minProperties": 0 or
    // "uniqueItems": false counts as constraining. Maps and lists are different, since an empty
    // one cannot be told from a missing keyword and does not count.
    case JsonSchemaType::Object:
      return !k.properties.empty() || !k.pattern_properties.empty() || k.additional_properties ||
             k.unevaluated_properties || k.property_names || !k.required.empty() || !k.dependent_required.empty() ||
             !k.dependent_schemas.empty() || k.min_properties || k.max_properties;
    case JsonSchemaType::Array:
      return !k.prefix_items.empty() || k.items || k.additional_items || k.contains || k.unevaluated_items ||
             k.min_items || k.max_items || k.unique_items || k.min_contains || k.max_contains;
    case JsonSchemaType::Number:
    case JsonSchemaType::Integer:
      return k.multiple_of || k.minimum || k.maximum || k.exclusive_minimum || k.exclusive_maximum;
    case JsonSchemaType::String:
      return k.min_length || k.max_length || k.pattern || k.format || k.content_encoding || k.content_media_type ||
             k.content_schema;
  }
  return false;
}

// Node trees are as deep as the JSON they were read from (at most 128
// levels) plus the combinations resolution adds, so the queries recurse.
bool SchemaNode::has_type_keyword() const {
  if (as_constant() != nullptr) return false;
  // Looks at the record's own "type" only; a "type" inside its "allOf" or another subschema is not
  // searched for. The descent below is through combinations alone.
  if (const SchemaKeywords* keywords = as_keywords()) return keywords->type.has_value();
  for (const SchemaNode& member : as_combination()->members) {
    if (member.has_type_keyword()) return true;
  }
  return false;
}

// A combination qualifies when one member does, and that member must carry both the reference and
// the limiting keyword itself. For example, "$ref" beside "minLength": 3 gives true for String but
// false for Number, and "$ref" beside just a "title" gives false for both.
bool SchemaNode::has_semantic_reference_siblings(JsonSchemaType type, bool count_type) const {
  if (as_constant() != nullptr) return false;
  if (const Combination* combination = as_combination()) {
    for (const SchemaNode& member : combination->members) {
      if (member.has_semantic_reference_siblings(type, count_type)) return true;
    }
    return false;
  }
  const SchemaKeywords& k = *as_keywords();
  if (!k.has_reference()) return false;
  if (count_type && k.type) return true;
  if (k.const_value || k.enum_values) return true;
  if (keywords_constrain_type(k, type)) return true;
  // Applicators count for whichever type is asked about, because their contents are not examined
  // here.
  return !k.all_of.empty() || !k.any_of.empty() || !k.one_of.empty() || k.not_schema || k.if_schema ||
         k.then_schema || k.else_schema;
}

namespace {

// Number and Integer overlap: an integral number is of both types, while 1.5 is a Number only.
bool json_value_is_of_type(const platform::JsonValue& value, JsonSchemaType type) {
  using Kind = platform::JsonValue::Kind;
  switch (type) {
    case JsonSchemaType::Null: return value.kind() == Kind::Null;
    case JsonSchemaType::Boolean: return value.kind() == Kind::Bool;
    case JsonSchemaType::Object: return value.kind() == Kind::Object;
    case JsonSchemaType::Array: return value.kind() == Kind::Array;
    case JsonSchemaType::Number: return value.kind() == Kind::Number;
    case JsonSchemaType::String: return value.kind() == Kind::String;
    case JsonSchemaType::Integer: return value.kind() == Kind::Number && value.as_number().is_integer();
  }
  return false;
}

}  // namespace

// True means that nothing examined rules the type out, not that a matching value exists: "not",
// "if", references and range limits are ignored, and members are judged one at a time. For
// example, "anyOf" of a string and a number schema admits Integer through the number branch, but
// not Boolean.
bool SchemaNode::admits_kind(JsonSchemaType type) const {
  if (const Constant* constant = as_constant()) return constant->value;
  if (const Combination* combination = as_combination()) {
    for (const SchemaNode& member : combination->members) {
      if (!member.admits_kind(type)) return false;
    }
    return true;
  }
  const SchemaKeywords& k = *as_keywords();
  if (k.type) {
    bool listed = false;
    for (const auto& entry : *k.type) {
      // The widening goes one way: a listed "number" admits Integer, but a listed "integer" does
      // not admit Number.
      if (entry.value == type || (type == JsonSchemaType::Integer && entry.value == JsonSchemaType::Number)) {
        listed = true;
        break;
      }
    }
    if (!listed) return false;
  }
  if (k.const_value && !json_value_is_of_type(k.const_value->value, type)) return false;
  // One element of the right type is enough. An empty "enum" is read as a present but empty list,
  // so it admits no type at all.
  if (k.enum_values) {
    bool any = false;
    for (const auto& element : *k.enum_values) {
      if (json_value_is_of_type(element.value, type)) {
        any = true;
        break;
      }
    }
    if (!any) return false;
  }
  for (const SchemaNode& member : k.all_of) {
    if (!member.admits_kind(type)) return false;
  }
  // The two lists are separate conditions, and each non-empty one needs a member that admits the
  // type. "oneOf" is not held to exactly one match, since several branches may admit a type and
  // still differ on its values. An empty list is skipped as if the keyword were missing.
  for (const std::vector<SchemaNode>* list : {&k.any_of, &k.one_of}) {
    if (list->empty()) continue;
    bool any = false;
    for (const SchemaNode& member : *list) {
      if (member.admits_kind(type)) {
        any = true;
        break;
      }
    }
    if (!any) return false;
  }
  return true;
}

// ---- reading ----

const std::shared_ptr<const SchemaKeywords>* SchemaNodeMemo::find(const void* object, OptionalDialect dialect) const {
  // A missing dialect has its own code in the key, so a record read without a dialect is never
  // returned for a read with one. The returned pointer refers to the map's own element, which
  // later insertions do not move.
  const auto found = records_.find(Key{object, dialect ? static_cast<std::uint8_t>(*dialect) : kNoDialectCode});
  return found == records_.end() ? nullptr : &found->second;
}

void SchemaNodeMemo::store(const void* object, OptionalDialect dialect, std::shared_ptr<const SchemaKeywords> record) {
  // emplace keeps an entry that is already there. The key is a bare address, so an entry means
  // something only as long as that address stands for the same object.
  records_.emplace(Key{object, dialect ? static_cast<std::uint8_t>(*dialect) : kNoDialectCode}, std::move(record));
}

namespace {

// Typed lookups on one object, used while its record is being filled. It keeps a reference to the
// object handle, which must outlive it.
struct KeywordReader {
  const ObjectNode& object;
  OptionalDialect dialect;
  SchemaNodeMemo* memo;

  JsonNodeRef get(std::string_view key) const { return object->get(key); }

  // The enclosing dialect is passed on as it is; a "$schema" inside the subschema is not
  // consulted.
  std::optional<SchemaNode> subschema(JsonNodeRef value) const {
    return read_subschema(object, value, dialect, memo);
  }
  SchemaNodePtr subschema_keyword(std::string_view key) const {
    const JsonNodeRef value = get(key);
    if (!value) return nullptr;
    std::optional<SchemaNode> node = subschema(value);
    return node ? std::make_shared<const SchemaNode>(std::move(*node)) : nullptr;
  }
  // Appends without clearing, so that two keywords can feed one list. Unusable elements are
  // dropped and later ones move up: from [true, 5, {}] the object ends up at index 1, not 2.
  void append_subschemas(std::vector<SchemaNode>& out, std::string_view key) const {
    const json::JsonArrayRef array = get(key) ? get(key).as_array() : json::JsonArrayRef();
    if (!array) return;
    for (JsonNodeRef element : array) {
      if (std::optional<SchemaNode> node = subschema(element)) out.push_back(std::move(*node));
    }
  }
  // A repeated name takes the later usable value but keeps its first position in the order. A
  // member whose value is neither a boolean nor an object is left out and replaces nothing.
  OrderedMap<NamedNode> subschema_map(std::string_view key) const {
    OrderedMap<NamedNode> map;
    const JsonObjectRef members = get(key) ? get(key).as_object() : JsonObjectRef();
    if (!members) return map;
    for (json::JsonMemberRef member : members) {
      if (std::optional<SchemaNode> node = subschema(member.value())) {
        map.insert_or_assign(std::string(member.key()), NamedNode{std::move(*node), member.key_span()});
      }
    }
    return map;
  }
  std::optional<Spanned<platform::JsonNumber>> number(std::string_view key) const {
    const JsonNodeRef value = get(key);
    if (!value || !value.is_number()) return std::nullopt;
    return Spanned<platform::JsonNumber>{*value.as_number(), value.span()};
  }
  std::optional<Spanned<std::uint32_t>> count(std::string_view key) const {
    const JsonNodeRef value = get(key);
    if (!value || !value.is_number()) return std::nullopt;
    const platform::JsonNumber number = *value.as_number();
    // The integer test comes first, as the range is checked on the integer value. The bounds are
    // those of uint32_t, which keeps the cast below lossless: 4294967295 is accepted, while
    // 4294967296 and -1 are treated as missing, not clamped.
    if (!number.is_integer() || number.integer_value() < 0 || number.integer_value() > 4294967295LL) {
      return std::nullopt;
    }
    return Spanned<std::uint32_t>{static_cast<std::uint32_t>(number.integer_value()), value.span()};
  }
  std::optional<Spanned<std::string>> text(std::string_view key) const {
    const JsonNodeRef value = get(key);
    if (!value || !value.is_string()) return std::nullopt;
    return Spanned<std::string>{std::string(*value.as_string()), value.span()};
  }
  // Takes a value of whatever JSON form, unlike the readers above, because "const" and "default"
  // may hold anything.
  std::optional<Spanned<platform::JsonValue>> literal(std::string_view key) const {
    const JsonNodeRef value = get(key);
    if (!value) return std::nullopt;
    return Spanned<platform::JsonValue>{json::json_value_from_node(value), value.span()};
  }
  // An empty array gives an empty list rather than none, a difference that admits_kind relies on
  // for "enum".
  std::optional<std::vector<Spanned<platform::JsonValue>>> literal_list(std::string_view key) const {
    const JsonNodeRef value = get(key);
    if (!value || !value.is_array()) return std::nullopt;
    std::vector<Spanned<platform::JsonValue>> list;
    for (JsonNodeRef element : value.as_array()) list.push_back({json::json_value_from_node(element), element.span()});
    return list;
  }
};

// A single name and an array of names both become a list. Unknown names are skipped, so ["string",
// "foo"] gives just String.
std::optional<std::vector<Spanned<JsonSchemaType>>> read_type(JsonNodeRef value) {
  if (!value) return std::nullopt;
  std::vector<Spanned<JsonSchemaType>> types;
  auto add = [&](JsonNodeRef name) {
    if (!name.is_string()) return;
    if (auto type = json_schema_type_from_name(*name.as_string())) types.push_back({*type, name.span()});
  };
  if (value.is_string()) {
    add(value);
  } else if (const json::JsonArrayRef array = value.as_array()) {
    for (JsonNodeRef element : array) add(element);
  }
  // With no known name left, the keyword counts as missing; an empty list would instead make
  // admits_kind refuse all types.
  if (types.empty()) return std::nullopt;
  return types;
}

// "dependencies", "dependentRequired" and "dependentSchemas" are filed by the
// form of each member's value, whichever keyword holds it; a later member of
// the same name takes the earlier one's place.
void read_dependencies(const KeywordReader& reader, SchemaKeywords& k) {
  // The order of this list decides which keyword wins for a repeated name. Replacement happens
  // within each map only: a name given once with an array and once with a schema stays in both.
  for (std::string_view keyword : {"dependencies", "dependentRequired", "dependentSchemas"}) {
    const JsonNodeRef value = reader.get(keyword);
    const JsonObjectRef members = value ? value.as_object() : JsonObjectRef();
    if (!members) continue;
    for (json::JsonMemberRef member : members) {
      if (member.value().is_array()) {
        // The dereference relies on the array test just above, since read_string_list gives none
        // only for a non-array. An empty array still makes an entry.
        k.dependent_required.insert_or_assign(std::string(member.key()), *read_string_list(member.value()));
      } else if (std::optional<SchemaNode> node = reader.subschema(member.value())) {
        k.dependent_schemas.insert_or_assign(std::string(member.key()), std::move(*node));
      }
    }
  }
}

}  // namespace

std::optional<SchemaNode> read_subschema(const ObjectNode& owner, JsonNodeRef value, OptionalDialect dialect,
                                         SchemaNodeMemo* memo) {
  if (!value) return std::nullopt;
  if (const std::optional<bool> constant = value.as_bool()) return SchemaNode::constant(*constant, value.span());
  if (const JsonObjectRef object = value.as_object()) {
    // The child handle is made from its owner through share, since the record keeps a handle to
    // its object and not just a reference into the tree.
    return SchemaNode::keywords(read_schema_node(owner.share(object), dialect, memo));
  }
  return std::nullopt;
}

// Looks up each known keyword by name, so unknown members of the object have no effect. The reads
// do not depend on the dialect, which is only recorded and passed down. With a memo, a second call
// for the same object and dialect returns the same record, not an equal copy.
std::shared_ptr<const SchemaKeywords> read_schema_node(const ObjectNode& object, OptionalDialect dialect,
                                                       SchemaNodeMemo* memo) {
  if (memo != nullptr) {
    if (const auto* known = memo->find(object->node().raw(), dialect)) return *known;
  }
  const KeywordReader reader{object, dialect, memo};
  auto record = std::make_shared<SchemaKeywords>();
  SchemaKeywords& k = *record;
  k.type = read_type(reader.get("type"));
  k.const_value = reader.literal("const");
  k.enum_values = reader.literal_list("enum");
  k.multiple_of = reader.number("multipleOf");
  k.minimum = reader.number("minimum");
  k.maximum = reader.number("maximum");
  k.exclusive_minimum = reader.number("exclusiveMinimum");
  k.exclusive_maximum = reader.number("exclusiveMaximum");
  k.min_length = reader.count("minLength");
  k.max_length = reader.count("maxLength");
  k.pattern = reader.text("pattern");
  k.format = reader.text("format");
  k.content_encoding = reader.text("contentEncoding");
  k.content_media_type = reader.text("contentMediaType");
  k.content_schema = reader.subschema_keyword("contentSchema");
  // An array-form "items" holds schemas by position, so it goes to prefix_items and leaves `items`
  // null. If "prefixItems" is present too, its schemas follow: "items": [A] with "prefixItems":
  // [B] gives [A, B]. Swapping the two appends would change the positions.
  if (reader.get("items") && reader.get("items").is_array()) {
    reader.append_subschemas(k.prefix_items, "items");
  } else {
    k.items = reader.subschema_keyword("items");
  }
  reader.append_subschemas(k.prefix_items, "prefixItems");
  k.additional_items = reader.subschema_keyword("additionalItems");
  k.contains = reader.subschema_keyword("contains");
  k.unevaluated_items = reader.subschema_keyword("unevaluatedItems");
  k.min_items = reader.count("minItems");
  k.max_items = reader.count("maxItems");
  if (const JsonNodeRef unique = reader.get("uniqueItems"); unique && unique.is_bool()) {
    k.unique_items = Spanned<bool>{*unique.as_bool(), unique.span()};
  }
  k.min_contains = reader.count("minContains");
  k.max_contains = reader.count("maxContains");
  k.properties = reader.subschema_map("properties");
  k.pattern_properties = reader.subschema_map("patternProperties");
  // A missing, malformed or empty "required" all leave the list empty, so users of the record
  // cannot tell them apart.
  if (const JsonNodeRef required = reader.get("required")) {
    if (auto names = read_string_list(required)) k.required = std::move(*names);
  }
  read_dependencies(reader, k);
  k.additional_properties = reader.subschema_keyword("additionalProperties");
  k.unevaluated_properties = reader.subschema_keyword("unevaluatedProperties");
  k.property_names = reader.subschema_keyword("propertyNames");
  k.min_properties = reader.count("minProperties");
  k.max_properties = reader.count("maxProperties");
  reader.append_subschemas(k.all_of, "allOf");
  reader.append_subschemas(k.any_of, "anyOf");
  reader.append_subschemas(k.one_of, "oneOf");
  k.not_schema = reader.subschema_keyword("not");
  k.if_schema = reader.subschema_keyword("if");
  k.then_schema = reader.subschema_keyword("then");
  k.else_schema = reader.subschema_keyword("else");
  k.title = reader.text("title");
  k.description = reader.text("description");
  k.default_value = reader.literal("default");
  if (auto examples = reader.literal_list("examples")) k.examples = std::move(*examples);
  k.deprecation = read_deprecation(object.ref());
  // References are kept as written; nothing is resolved or loaded during the read.
  k.ref = reader.text("$ref");
  k.dynamic_ref = reader.text("$dynamicRef");
  k.recursive_ref = reader.text("$recursiveRef");
  k.span = object->span();
  k.source_object = object;
  k.dialect = dialect;
  // Stored only once the record is complete, so a lookup cannot return a half-filled one.
  // Subschemas are finished, and stored, before the object that contains them.
  if (memo != nullptr) memo->store(object->node().raw(), dialect, record);
  return record;
}

// An array without strings gives an empty list, while a missing node or another form gives none;
// callers use this to tell the two apart.
std::optional<std::vector<Spanned<std::string>>> read_string_list(JsonNodeRef node) {
  const json::JsonArrayRef array = node ? node.as_array() : json::JsonArrayRef();
  if (!array) return std::nullopt;
  std::vector<Spanned<std::string>> names;
  for (JsonNodeRef element : array) {
    if (element.is_string()) names.push_back({std::string(*element.as_string()), element.span()});
  }
  return names;
}

std::optional<platform::Url> parse_resource_uri(const platform::Url* base, std::string_view text) {
  auto parsed = base != nullptr ? base->resolve(text) : platform::Url::parse(text);
  // When resolving against the base fails, the text gets a second chance as a URI in its own
  // right.
  if (!parsed && base != nullptr) parsed = platform::Url::parse(text);
  if (!parsed) return std::nullopt;
  platform::Url uri = std::move(*parsed);
  // A non-empty fragment points inside a resource instead of naming one, so it is refused.
  // "a.json#" and "a.json" come out as the same URI, which matters where the URI text serves as a
  // key.
  if (const auto fragment = uri.fragment()) {
    if (!fragment->empty()) return std::nullopt;
    uri.remove_fragment();
  }
  return uri;
}

}  // namespace varno::schema
