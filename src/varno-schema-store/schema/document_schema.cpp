/*
 * Turns one resource of a loaded schema document into an immutable DocumentSchema.
 * build_document_schema finds the resource and its node, starts a record with empty tables, and
 * hands an object node to new_document_schema; a boolean node gets its constant schema on the
 * spot. For an object, the dialect is settled first, because the format rule and the reading of
 * keywords depend on it. The root is read next, then the definition containers, with one context
 * collecting anchors from both. Only then are the tables frozen and a root reference attached, so
 * that step works on a record that is otherwise complete.
 */
#include "varno-schema-store/schema/document_schema.hpp"

#include "varno-schema-store/schema/json_pointer.hpp"
#include "varno-schema-store/schema/keyword_access.hpp"
#include "varno-schema-store/schema/root_reference.hpp"

namespace varno::schema {

using json::JsonNodeRef;
using json::JsonObjectRef;

namespace {

constexpr std::string_view kFormatVocabulary2019 = "https://json-schema.org/draft/2019-09/vocab/format";
constexpr std::string_view kFormatAssertion2020 = "https://json-schema.org/draft/2020-12/vocab/format-assertion";

// The three tables start out empty, not null, so a record returned without going through
// new_document_schema (a boolean root, say) can still be searched.
DocumentSchema base_record(const LoadedSchemaDocumentPtr& document, const SchemaResource& resource,
                           std::optional<bool> strict) {
  DocumentSchema record;
  record.document_uri = share_url(document->uri);
  record.schema_uri = share_url(resource.schema_uri);
  record.strict = strict;
  record.definitions = std::make_shared<const SchemaTable>();
  record.anchors = std::make_shared<const SchemaTable>();
  record.dynamic_anchors = std::make_shared<const SchemaTable>();
  record.document = document;
  return record;
}

// The object's own "$schema" wins over `given` only if it parses as a URL and names a known
// dialect. In the other cases, a missing or non-matching keyword among them, `given` is passed
// through, which may itself be no dialect.
OptionalDialect dialect_of(JsonObjectRef object, OptionalDialect given) {
  if (const std::optional<std::string> text = keyword::text(object, "$schema")) {
    if (auto uri = platform::Url::parse(*text)) {
      if (const OptionalDialect named = json_schema_dialect_of_uri(*uri)) return named;
    }
  }
  return given;
}

// Tells whether "format" is a check or a mere annotation. Under 2019-09 and 2020-12 it is a check
// only if this object's "$vocabulary" maps the dialect's format URI to true: a 2020-12 object
// without "$vocabulary" gives false. Other dialects, and no dialect at all, give true.
bool format_asserts(JsonObjectRef object, OptionalDialect dialect) {
  std::string_view vocabulary_uri;
  if (dialect == JsonSchemaDialect::Draft2019_09) {
    vocabulary_uri = kFormatVocabulary2019;
  } else if (dialect == JsonSchemaDialect::Draft2020_12) {
    vocabulary_uri = kFormatAssertion2020;
  } else {
    return true;
  }
  const JsonNodeRef vocabulary = object.get("$vocabulary");
  if (!vocabulary || !vocabulary.is_object()) return false;
  const JsonNodeRef member = vocabulary.as_object().get(vocabulary_uri);
  // A member that is false and one that is no boolean both count as not asserting, since an empty
  // optional does not equal true.
  return member && member.as_bool() == true;
}

StringFormats read_string_formats(JsonObjectRef object) {
  return keyword::list<StringFormat>(object, "x-varno-string-formats", [](JsonNodeRef element) {
    return element.is_string() ? parse_string_format_name(*element.as_string()) : std::nullopt;
  });
}

// Enters one definition under `key`, replacing an entry already there. A value that reads as no
// schema leaves the table as it was.
void register_definition(SchemaTable& definitions, std::string key, const json::ObjectNode& owner, JsonNodeRef value,
                         const platform::Url& base, const SchemaReadContext& context) {
  if (const JsonObjectRef object = value.as_object()) {
    if (const std::optional<std::string> id = keyword::text(object, "$id")) {
      // A definition with its own "$id" is a resource with its own base, so only a reference to
      // its absolute URI is stored and its content is not read here against the outer base. An
      // "$id" that yields no URI falls through to the ordinary reading below; `key` has not been
      // moved from on that path.
      if (std::optional<platform::Url> uri = parse_resource_uri(&base, *id)) {
        ReferenceSchema reference;
        reference.reference = uri->href();
        definitions.insert_or_assign(std::move(key), ReferableValueSchema(std::move(reference)));
        return;
      }
    }
  }
  if (std::optional<ReferableValueSchema> entry = read_referable_schema(owner, value, context)) {
    definitions.insert_or_assign(std::move(key), std::move(*entry));
  }
}

// Builds the document schema of a resource whose node is an object.
DocumentSchemaPtr new_document_schema(DocumentSchema record, json::ObjectNode object, SchemaSource& store,
                                      bool validation_vocabulary_disabled) {
  // Uses the object as it was written, and must come before format_asserts, `draft_07` and the
  // context, which take the dialect from the record.
  record.dialect = dialect_of(object.ref(), record.dialect);
  // Stripping yields a new tree, so `o` is taken only afterwards; taken earlier, it would still
  // show the validation keywords.
  if (validation_vocabulary_disabled) object = strip_validation_keywords(object.ref());
  const JsonObjectRef o = object.ref();
  if (const std::optional<std::string> version = keyword::text(o, "x-varno-toml-version")) {
    record.toml_version = text::toml_version_from_text(*version);
  }
  record.string_formats = read_string_formats(o);
  record.format_assertion = format_asserts(o, record.dialect);

  const bool draft_07 = record.dialect == JsonSchemaDialect::Draft07;
  SchemaTable anchors;
  SchemaTable dynamic_anchors;
  SchemaTable definitions;
  SchemaReadMemo memo;
  // The context holds the addresses of a record field and of locals here, so it must not outlive
  // this call, and the record must stay in place until the last use of the context. Draft 07 gets
  // a null table for dynamic anchors, which leaves that table empty.
  const SchemaReadContext context{&record.string_formats, record.dialect, &anchors,
                                  draft_07 ? nullptr : &dynamic_anchors, &memo};
  std::optional<ReferableValueSchema> root = read_referable_schema_object(object, context);
  std::optional<ReferenceSchema> root_reference;
  // Three outcomes: a resolved root gives both value schema and node; a root that is a reference
  // is kept for the end, with its own keywords read into the node meanwhile; a root that is
  // neither leaves `value_schema` null.
  if (root && root->as_resolved()) {
    record.value_schema = root->as_resolved()->value_schema;
    record.node = root->as_resolved()->node;
  } else if (root) {
    root_reference = *root->as_reference();
    record.node = std::make_shared<const SchemaNode>(SchemaNode::keywords(read_schema_node(object, record.dialect, &memo.nodes)));
  }
  // A root naming no kind describes the document's table.
  if (record.value_schema && record.value_schema->kind() == ValueSchema::Kind::Always && record.node) {
    // The same node was already read above with the anchor tables attached. This second build gets
    // none, so it does not enter anchors again. If it builds nothing, the Always schema stays.
    SchemaReadContext without_anchors = context;
    without_anchors.anchors = nullptr;
    without_anchors.dynamic_anchors = nullptr;
    if (ValueSchemaPtr table = build_kind_schema(*record.node, JsonSchemaType::Object, without_anchors)) {
      record.value_schema = std::move(table);
    }
  }
  // Both containers are read whatever the dialect, and the prefix keeps their keys apart: "port"
  // under "$defs" becomes "#/$defs/port", under "definitions" "#/definitions/port". A container
  // that is missing or no object is skipped.
  for (const auto& [container, prefix] : {std::pair{"definitions", "#/definitions/"}, std::pair{"$defs", "#/$defs/"}}) {
    const JsonNodeRef value = o.get(container);
    const JsonObjectRef members = value ? value.as_object() : JsonObjectRef();
    if (!members) continue;
    for (json::JsonMemberRef member : members) {
      register_definition(definitions, std::string(prefix) + std::string(member.key()), object, member.value(),
                          *record.schema_uri, context);
    }
  }
  // The tables are frozen only now because reading the definitions could still add anchors through
  // the context.
  record.anchors = std::make_shared<const SchemaTable>(std::move(anchors));
  record.dynamic_anchors = std::make_shared<const SchemaTable>(std::move(dynamic_anchors));
  record.definitions = std::make_shared<const SchemaTable>(std::move(definitions));
  // Comes last because it changes the record, which becomes const on the next line.
  if (root_reference) attach_root_reference(record, std::move(*root_reference), context, store);
  return std::make_shared<const DocumentSchema>(std::move(record));
}

}  // namespace

// A node that is neither object nor boolean still yields a record, with a null `value_schema`; a
// null result is kept for a resource or node that was not found.
DocumentSchemaPtr build_document_schema(const LoadedSchemaDocumentPtr& document, const platform::Url& resource_uri,
                                        SchemaSource& store, std::optional<bool> strict) {
  const SchemaResource* resource = document->find_resource(resource_uri);
  if (resource == nullptr) return nullptr;
  const JsonNodeRef node = find_json_pointer_target(document->root.ref(), resource->location);
  if (!node) return nullptr;
  DocumentSchema record = base_record(document, *resource, strict);
  if (const JsonObjectRef object = node.as_object()) {
    if (resource->id_uri) record.id_uri = share_url(*resource->id_uri);
    // Only a fallback: new_document_schema lets a "$schema" in the object replace it.
    record.dialect = resource->dialect;
    return new_document_schema(std::move(record), json::ObjectNode(document->root.tree(), object), store,
                               resource->validation_vocabulary_disabled);
  }
  // A root of `true` becomes an Always schema and `false` a Never schema. Both carry the node's
  // span, and the dialect stays unset.
  if (const std::optional<bool> constant = node.as_bool()) {
    record.value_schema = *constant ? std::make_shared<const ValueSchema>(AlwaysSchema{std::nullopt, std::nullopt, node.span()})
                                    : std::make_shared<const ValueSchema>(NeverSchema{node.span()});
    record.node = std::make_shared<const SchemaNode>(SchemaNode::constant(*constant, node.span()));
  }
  return std::make_shared<const DocumentSchema>(std::move(record));
}

}  // namespace varno::schema
