// Subschema keywords as referable entries: a reference kept with its sibling
// keywords for resolution to follow when needed, or the value schema built in
// place; "x-verud" hiding; and the anchors each subschema registers.

#include "varno-schema-store/schema/keyword_access.hpp"
#include "varno-schema-store/schema/value_schema.hpp"

namespace varno::schema {

using json::JsonNodeRef;
using json::JsonObjectRef;
using json::ObjectNode;

namespace {

// "x-verud" with "hidden" true. A value of the wrong form counts as absent.
bool hidden_by_x_verud(JsonObjectRef object) {
  const JsonNodeRef value = object.get("x-verud");
  if (!value) return false;
  const JsonObjectRef record = value.as_object();
  if (!record) return false;
  const JsonNodeRef hidden = record.get("hidden");
  if (!hidden) return false;
  // The comparison is with an optional, so a "hidden" that is no boolean is unequal to true and
  // hides nothing.
  return hidden.as_bool() == true;
}

// The text as written in the schema and the keyword it came from, which decides how it is looked
// up later.
struct FoundReference {
  std::string text;
  ReferenceKind kind;
};

// The reference keyword that counts under the dialect.
std::optional<FoundReference> find_reference(JsonObjectRef object, OptionalDialect dialect) {
  // "$ref" wins over the other two under each dialect, and it is the one reference read when the
  // dialect is unknown. A "$ref" that is no string counts as absent, so the search goes on.
  if (std::optional<std::string> ref = keyword::text(object, "$ref")) return FoundReference{*ref, ReferenceKind::Ref};
  if (!dialect) return std::nullopt;
  if (*dialect == JsonSchemaDialect::Draft2020_12) {
    if (std::optional<std::string> ref = keyword::text(object, "$dynamicRef")) {
      return FoundReference{*ref, ReferenceKind::DynamicRef};
    }
  }
  // Another text than "#" is no reference here, and the object is then read in place.
  if (*dialect == JsonSchemaDialect::Draft2019_09 && keyword::text(object, "$recursiveRef") == "#") {
    return FoundReference{"#", ReferenceKind::RecursiveRef};
  }
  return std::nullopt;
}

// Builds the reference entry without looking up its target. Sibling keywords are kept in two
// forms: as a schema node when they constrain values, and as annotations, which are read under
// every dialect, Draft 07 included.
[[gnu::noinline]] ReferableValueSchema read_reference_form(const ObjectNode& object, FoundReference found,
                                         const SchemaReadContext& context) {
  const JsonObjectRef o = object.ref();
  ReferenceSchema reference;
  if (context.dialect != JsonSchemaDialect::Draft07) {
    SchemaNode node =
        SchemaNode::keywords(read_schema_node(object, context.dialect, context.memo ? &context.memo->nodes : nullptr));
    // One type for which the siblings matter is enough to keep the node. The loop must end there,
    // since the node has been moved from. Siblings that matter for no type leave sibling_node
    // null, which resolution reads as nothing to join.
    for (std::size_t type = 0; type < kJsonSchemaTypeCount; ++type) {
      if (node.has_semantic_reference_siblings(static_cast<JsonSchemaType>(type), true)) {
        reference.sibling_node = std::make_shared<const SchemaNode>(std::move(node));
        break;
      }
    }
  }
  reference.reference = std::move(found.text);
  reference.kind = found.kind;
  ReferenceAnnotations annotations;
  annotations.title = keyword::text(o, "title");
  annotations.description = keyword::text(o, "description");
  annotations.default_value = keyword::literal(o, "default");
  annotations.examples = keyword::list<platform::JsonValue>(o, "examples", keyword::any_of);
  annotations.deprecation = read_deprecation(o);
  if (!annotations.empty()) reference.annotations = std::make_shared<const ReferenceAnnotations>(std::move(annotations));
  return reference;
}

// The members of one combinator keyword in an all-of that joins several.
template <class Record>
void add_inner_combinator(ValueSchema::Kind kind, std::vector<ReferableValueSchema>& members, const ObjectNode& object,
                          std::string_view keyword, const SchemaReadContext& context) {
  // Record must be the type that belongs to kind, as the list is written through
  // as_mutable<Record>. A keyword that is no array gives a null list and adds no member.
  MemberListPtr list = read_referable_schema_list(object, keyword, context);
  if (!list) return;
  auto schema = std::make_shared<ValueSchema>(kind);
  schema->as_mutable<Record>()->schemas = std::move(list);
  members.push_back(resolved_value_schema(std::move(schema)));
}

// Looks at presence alone: "required": 5 counts as much as a proper array.
bool has_table_keyword(JsonObjectRef object) {
  for (std::string_view key : {"required", "properties", "patternProperties", "additionalProperties",
                               "unevaluatedProperties", "propertyNames", "dependentRequired", "dependentSchemas",
                               "dependencies", "minProperties", "maxProperties"}) {
    if (object.contains(key)) return true;
  }
  return false;
}

// The value schema of an object without a reference.
[[gnu::noinline]] ValueSchemaPtr in_place_schema(const ObjectNode& object, const SchemaNodePtr& node,
                                                 const SchemaKeywords& keywords, const SchemaReadContext& context) {
  const JsonObjectRef o = object.ref();
  const bool one_of = o.contains("oneOf");
  const bool any_of = o.contains("anyOf");
  const bool all_of = o.contains("allOf");
  // These cases are built from the node, because a combinator schema alone would not show the
  // type, the values or the table keywords. "anyOf" beside "properties" goes this way; "oneOf"
  // beside "properties", with no "anyOf" or "allOf", goes on to the switch.
  if (keywords.type || keywords.const_value || keywords.enum_values || ((any_of || all_of) && has_table_keyword(o))) {
    return value_schema_from_node(*node, context);
  }
  // Counts the combinators present: "oneOf" with "anyOf" gives 2 and takes the joining branch.
  // With 0, an object such as {"minLength": 3} becomes an Always schema, and its constraint is
  // found in the node that read_in_place puts beside it.
  switch (int{one_of} + int{any_of} + int{all_of}) {
    case 0:
      return std::make_shared<const ValueSchema>(
          AlwaysSchema{keyword::text(o, "title"), keyword::text(o, "description"), o.span()});
    case 1:
      if (one_of) return read_one_of_schema(object, context);
      if (any_of) return read_any_of_schema(object, context);
      return read_all_of_schema(object, context);
    default: {
      // The all-of of the object (its annotations and parts), whose members
      // are one combinator per keyword.
      ValueSchemaPtr read = read_all_of_schema(object, context);
      // The schema read is shared and const, so a copy is changed. Its own list holds the "allOf"
      // members alone and is replaced below by one member per combinator, in the order oneOf,
      // anyOf, allOf whatever the order in the object.
      auto joined = std::make_shared<ValueSchema>(*read);
      std::vector<ReferableValueSchema> members;
      add_inner_combinator<OneOfSchema>(ValueSchema::Kind::OneOf, members, object, "oneOf", context);
      add_inner_combinator<AnyOfSchema>(ValueSchema::Kind::AnyOf, members, object, "anyOf", context);
      add_inner_combinator<AllOfSchema>(ValueSchema::Kind::AllOf, members, object, "allOf", context);
      joined->as_mutable<AllOfSchema>()->schemas = make_member_list(std::move(members));
      return joined;
    }
  }
}

// Gives the entry both views of the object: the value schema and the node with its keywords. The
// keywords are read once and serve both; with a memo they go through its node store. The URI of
// the entry stays null.
[[gnu::noinline]] ReferableValueSchema read_in_place(const ObjectNode& object, const SchemaReadContext& context) {
  auto keywords = read_schema_node(object, context.dialect, context.memo ? &context.memo->nodes : nullptr);
  auto node = std::make_shared<const SchemaNode>(SchemaNode::keywords(keywords));
  ValueSchemaPtr schema = in_place_schema(object, node, *keywords, context);
  return ResolvedSchema{nullptr, std::move(schema), std::move(node)};
}

// A name with "/" is refused because "#" plus that name would read as a pointer when a reference
// is looked up; is_anchor_reference draws the same line.
bool is_anchor_name(const std::optional<std::string>& name) {
  return name && !name->empty() && name->find('/') == std::string::npos;
}

// Enters the finished entry under the text a reference would use, "#" included: "$anchor": "node"
// is filed as "#node". Either table may be null, and is then left out. An unknown dialect
// registers the forms of both Draft 2019-09 and Draft 2020-12.
void register_anchors(JsonObjectRef object, const ReferableValueSchema& entry, const SchemaReadContext& context) {
  const OptionalDialect dialect = context.dialect;
  const bool draft_07 = dialect == JsonSchemaDialect::Draft07;
  if (context.anchors != nullptr) {
    if (!draft_07) {
      const std::optional<std::string> anchor = keyword::text(object, "$anchor");
      if (is_anchor_name(anchor)) context.anchors->emplace("#" + *anchor, entry);
    } else {
      // Draft 07 has no "$anchor"; an "$id" such as "#node" does that work and already carries its
      // "#". A lone "#" and a text like "#a/b" name no anchor.
      const std::optional<std::string> id = keyword::text(object, "$id");
      if (id && id->size() > 1 && id->front() == '#' && id->find('/') == std::string::npos) {
        context.anchors->emplace(*id, entry);
      }
    }
  }
  if (context.dynamic_anchors != nullptr) {
    if (!dialect || *dialect == JsonSchemaDialect::Draft2020_12) {
      const std::optional<std::string> anchor = keyword::text(object, "$dynamicAnchor");
      if (is_anchor_name(anchor)) context.dynamic_anchors->emplace("#" + *anchor, entry);
    }
    // Recursive anchors have no name, so they share the key "#", which the resolution of
    // "$recursiveRef" looks for in the document's table. A named dynamic anchor cannot clash with
    // it, as its key is longer.
    if ((!dialect || *dialect == JsonSchemaDialect::Draft2019_09) && keyword::boolean(object, "$recursiveAnchor") == true) {
      context.dynamic_anchors->emplace("#", entry);
    }
  }
}

// JSON true or false as a schema.
[[gnu::noinline]] ReferableValueSchema boolean_schema(bool value, text::Span span) {
  ValueSchemaPtr schema = value ? std::make_shared<const ValueSchema>(AlwaysSchema{std::nullopt, std::nullopt, span})
                                : std::make_shared<const ValueSchema>(NeverSchema{span});
  return resolved_value_schema(std::move(schema), std::make_shared<const SchemaNode>(SchemaNode::constant(value, span)));
}

}  // namespace

// Turns one subschema value into an entry: booleans become constant schemas, other non-objects
// give nothing, and an object with its own resource "$id" becomes a reference to that resource.
// The remaining objects go on to read_referable_schema_object.
std::optional<ReferableValueSchema> read_referable_schema(const ObjectNode& owner, JsonNodeRef value,
                                                          const SchemaReadContext& context) {
  if (!value) return std::nullopt;
  if (const std::optional<bool> constant = value.as_bool()) return boolean_schema(*constant, value.span());
  const JsonObjectRef object = value.as_object();
  if (!object) return std::nullopt;
  if (const std::optional<std::string> id = keyword::text(object, "$id")) {
    // An "$id" of "item.json" or "item.json#" names a resource, and both give the reference
    // "item.json". With a real fragment, as in "#node" or "item.json#node", the object is read in
    // place.
    const std::size_t hash = id->find('#');
    if (hash == std::string::npos || hash + 1 == id->size()) {
      // A resource of its own, read with its document: the place refers to it.
      ReferenceSchema reference;
      reference.reference = id->substr(0, hash);
      return ReferableValueSchema(std::move(reference));
    }
  }
  return read_referable_schema_object(owner.share(object), context);
}

std::optional<ReferableValueSchema> read_referable_schema_object(const ObjectNode& object,
                                                                 const SchemaReadContext& context) {
  const JsonObjectRef o = object.ref();
  const bool registering = context.anchors != nullptr || context.dynamic_anchors != nullptr;
  if (context.memo != nullptr) {
    // A hit returns before the anchor steps below, so the lookup also states whether this read
    // registers anchors; an entry read without tables must not stand in for one that has to fill
    // them. The remembered value may itself be an absent schema.
    if (const auto* known = context.memo->find_referable(o.node().raw(), context.dialect, registering)) return *known;
  }
  std::optional<ReferableValueSchema> result;
  // A hidden object gives no entry, and neither its own anchors nor those in its definitions are
  // registered. The empty result is stored in the memo like the others.
  if (!hidden_by_x_verud(o)) {
    std::optional<FoundReference> reference = find_reference(o, context.dialect);
    result = reference ? read_reference_form(object, std::move(*reference), context) : read_in_place(object, context);
    register_anchors(o, *result, context);
    register_definition_anchors(object, context);
  }
  if (context.memo != nullptr) context.memo->store_referable(o.node().raw(), context.dialect, registering, result);
  return result;
}

// Reads the reference alone: no test for hiding, no anchors registered and no entry taken from the
// memo. The last step may dereference as_reference because read_reference_form gives back a
// reference in every case.
std::optional<ReferenceSchema> read_reference_object(const ObjectNode& object, const SchemaReadContext& context) {
  std::optional<FoundReference> reference = find_reference(object.ref(), context.dialect);
  if (!reference) return std::nullopt;
  ReferableValueSchema read = read_reference_form(object, std::move(*reference), context);
  return *read.as_reference();
}

// Null when the keyword is missing or no array. Elements that give no entry are left out, so
// [true, 5] makes a list of one and later members move up.
MemberListPtr read_referable_schema_list(const ObjectNode& object, std::string_view keyword,
                                         const SchemaReadContext& context) {
  const JsonNodeRef value = object->get(keyword);
  const json::JsonArrayRef array = value ? value.as_array() : json::JsonArrayRef();
  if (!array) return nullptr;
  std::vector<ReferableValueSchema> members;
  for (JsonNodeRef element : array) {
    if (std::optional<ReferableValueSchema> member = read_referable_schema(object, element, context)) {
      members.push_back(std::move(*member));
    }
  }
  return make_member_list(std::move(members));
}

// Registers anchors inside definitions, which nothing else here reads while an owner is read.
// Nested definitions are reached because reading an object calls this again for its own
// containers.
void register_definition_anchors(const ObjectNode& object, const SchemaReadContext& context) {
  if (context.anchors == nullptr && context.dynamic_anchors == nullptr) return;
  for (std::string_view container : {"definitions", "$defs"}) {
    const JsonNodeRef value = object->get(container);
    const JsonObjectRef definitions = value ? value.as_object() : JsonObjectRef();
    if (!definitions) continue;
    for (json::JsonMemberRef member : definitions) {
      const JsonObjectRef definition = member.value().as_object();
      if (definition) {
        if (const std::optional<std::string> id = keyword::text(definition, "$id"); id && id->find('#') != 0) {
          continue;  // a resource of its own, walked with that resource
        }
        // An object whose one member is another definitions container just groups definitions, so
        // it is walked as a container and not read as a schema.
        if (definition.size() == 1) {
          const json::JsonMemberRef only = definition[0];
          if ((only.key() == "definitions" || only.key() == "$defs") && only.value().is_object()) {
            register_definition_anchors(object.share(definition), context);
            continue;
          }
        }
      }
      // The entry is dropped; the read is done for the anchors it registers. Definitions without
      // an identifier inside have none to give, and skipping them saves building their schemas.
      if (contains_schema_identifier(member.value(), context.memo)) {
        (void)read_referable_schema(object, member.value(), context);
      }
    }
  }
}

// Searches the whole subtree for an identifier by member name alone, so a property called "$id"
// counts as well. That errs on the side of reading a definition that registers nothing.
bool contains_schema_identifier(JsonNodeRef node, SchemaReadMemo* memo) {
  const bool container = node.is_object() || node.is_array();
  if (!container) return false;
  if (memo != nullptr) {
    if (const std::optional<bool> known = memo->find_identifier(node.raw())) return *known;
  }
  bool found = false;
  if (const JsonObjectRef object = node.as_object()) {
    for (std::string_view key : {"$id", "$anchor", "$dynamicAnchor", "$recursiveAnchor"}) {
      if (object.contains(key)) found = true;
    }
    for (auto it = object.begin(); !found && it != object.end(); ++it) {
      found = contains_schema_identifier((*it).value(), memo);
    }
  } else {
    for (auto it = node.as_array().begin(); !found && it != node.as_array().end(); ++it) {
      found = contains_schema_identifier(*it, memo);
    }
  }
  // Stored for found and not found alike, and for the inner containers visited, so overlapping
  // subtrees are not walked again.
  if (memo != nullptr) memo->store_identifier(node.raw(), found);
  return found;
}

}  // namespace varno::schema
