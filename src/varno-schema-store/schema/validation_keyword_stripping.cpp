// A schema object without the keywords of the validation vocabulary, for a
// resource whose meta-schema leaves that vocabulary out. The result is a new
// tree: the parsed document is never changed.

#include <algorithm>
#include <array>
#include <vector>

#include "varno-json/json_tree_builder.hpp"
#include "varno-schema-store/schema/document_schema.hpp"

namespace varno::schema {

namespace {

using json::JsonNodeRef;
using json::detail::RawMember;
using json::detail::RawNode;

// A key listed here goes with its whole value, so schemas under "dependencies" go too. The array
// size must equal the number of names: a spare slot would be an empty string, and `listed` would
// then match an empty key.
constexpr std::array<std::string_view, 21> kValidationKeywords = {
    "type", "enum", "const", "multipleOf", "maximum", "minimum", "exclusiveMaximum", "exclusiveMinimum", "maxLength",
    "minLength", "pattern", "maxItems", "minItems", "uniqueItems", "maxContains", "minContains", "maxProperties",
    "minProperties", "required", "dependentRequired", "dependencies"};
// Only values under these keys are searched for further schemas. Keys in neither list are copied
// whole, so "default": {"type": "x"} keeps its "type".
constexpr std::array<std::string_view, 21> kSubschemaKeywords = {
    "$defs", "definitions", "additionalItems", "additionalProperties", "allOf", "anyOf", "contains", "contentSchema",
    "dependentSchemas", "else", "if", "items", "not", "oneOf", "patternProperties", "prefixItems", "properties",
    "propertyNames", "then", "unevaluatedItems", "unevaluatedProperties"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

// Under these keywords the member names are chosen by the schema's writer, not keywords, so a
// property named "type" must survive.
bool is_map_keyword(std::string_view key) {
  return key == "$defs" || key == "definitions" || key == "dependentSchemas" || key == "patternProperties" ||
         key == "properties";
}

RawNode strip_object(json::JsonTree& tree, json::JsonObjectRef object);

// Schemas are at most 128 containers deep, so the walk recurses.
RawNode strip_keyword_value(json::JsonTree& tree, std::string_view keyword, JsonNodeRef value) {
  // Elements keep the keyword of the array, so each object in "allOf" is stripped as a schema.
  if (const json::JsonArrayRef array = value.as_array()) {
    std::vector<RawNode> items;
    for (JsonNodeRef item : array) items.push_back(strip_keyword_value(tree, keyword, item));
    return json::make_array_node(tree, items.data(), items.size(), value.span());
  }
  const json::JsonObjectRef object = value.as_object();
  // Boolean schemas take this path and are copied unchanged.
  if (!object) return json::copy_node(tree, value);
  if (!is_map_keyword(keyword)) return strip_object(tree, object);
  std::vector<RawMember> members;
  for (json::JsonMemberRef member : object) {
    const RawNode key = json::make_string_node(tree, member.key(), member.key_span());
    const json::JsonObjectRef schema = member.value().as_object();
    members.push_back({key, schema ? strip_object(tree, schema) : json::copy_node(tree, member.value())});
  }
  return json::make_object_node(tree, members.data(), members.size(), value.span());
}

RawNode strip_object(json::JsonTree& tree, json::JsonObjectRef object) {
  std::vector<RawMember> members;
  for (json::JsonMemberRef member : object) {
    if (listed(kValidationKeywords, member.key())) continue;
    // New nodes carry the spans of the originals, so positions still refer to the source text.
    const RawNode key = json::make_string_node(tree, member.key(), member.key_span());
    members.push_back({key, listed(kSubschemaKeywords, member.key())
                                ? strip_keyword_value(tree, member.key(), member.value())
                                : json::copy_node(tree, member.value())});
  }
  return json::make_object_node(tree, members.data(), members.size(), object.span());
}

}  // namespace

// {"type": "object", "properties": {"type": {"minLength": 1, "title": "t"}}} becomes
// {"properties": {"type": {"title": "t"}}}: the outer "type" is dropped, the property name is
// kept, and its schema loses "minLength".
json::ObjectNode strip_validation_keywords(json::JsonObjectRef object) {
  auto tree = std::make_shared<json::JsonTree>(4096);
  // The root is allocated in the tree it heads, so it lives as long as that tree.
  auto* root = tree->allocate_array<RawNode>(1);
  *root = strip_object(*tree, object);
  tree->root = root;
  const json::JsonObjectRef stripped = json::JsonNodeRef(root).as_object();
  // `stripped` refers to nodes inside the tree, so the result takes the tree along to keep them
  // alive.
  return json::ObjectNode(std::move(tree), stripped);
}

}  // namespace varno::schema
