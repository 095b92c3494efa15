/*
 * Finds the schema resources inside one JSON Schema document, the root and the subschemas that
 * carry an "$id", and settles which dialect applies to them. build_schema_document_resources reads
 * the root's dialect, then ResourceWalk descends from the root and fills a map keyed by URI text
 * with locations, parents and inherited dialects. resolve_resource_dialects needs that finished
 * map: it revisits the entries, since a "$schema" may name a meta-schema that has to be loaded
 * first. Two resources with one URI end the build with a duplicate error.
 */
#include "varno-schema-store/schema/schema_document_resources.hpp"

#include <algorithm>
#include <vector>

#include "platform/internal_error.hpp"
#include "varno-schema-store/schema/json_pointer.hpp"
#include "varno-schema-store/schema/schema_keywords.hpp"

namespace varno::schema {

using json::JsonNodeRef;
using json::JsonObjectRef;
using schema_store::SchemaStoreError;
using schema_store::SchemaStoreErrorKind;

const SchemaResource* LoadedSchemaDocument::find_resource(const platform::Url& uri) const {
  const auto found = resources.find(uri.href());
  return found == resources.end() ? nullptr : &found->second;
}

// Tokens are escaped so that a slash within a property name does not read as a step: "#" with
// "properties" and "a/b" gives "#/properties/a~1b". The depth sort in resolve_resource_dialects
// relies on this when it counts slashes.
std::string join_resource_location(const std::string& location, std::string_view token,
                                   std::optional<std::string_view> second) {
  std::string joined = location + "/" + escape_json_pointer_token(token);
  if (second) joined += "/" + escape_json_pointer_token(*second);
  return joined;
}

namespace {

constexpr std::string_view kValidation2019 = "https://json-schema.org/draft/2019-09/vocab/validation";
constexpr std::string_view kValidation2020 = "https://json-schema.org/draft/2020-12/vocab/validation";

std::optional<std::string_view> string_member(JsonObjectRef object, std::string_view key) {
  const JsonNodeRef value = object.get(key);
  return value ? value.as_string() : std::nullopt;
}

// The dialect a "$schema" text names when it is an absolute URI of one of the
// standard meta-schemas.
OptionalDialect standard_dialect(std::string_view text) {
  auto uri = platform::Url::parse(text);
  return uri ? json_schema_dialect_of_uri(*uri) : std::nullopt;
}

// `first` is the location already recorded under the URI, `second` the one that collides with it.
StoreError duplicate(const platform::Url& schema_uri, const platform::Url& document_uri, std::string first,
                     std::string second) {
  return SchemaStoreError::duplicate_resource({schema_uri, document_uri, std::move(first), std::move(second)});
}

struct ResourceWalk {
  const platform::Url& document_uri;
  SchemaResources& resources;

  // The resource URI of the node when it is one.
  StoreResult<std::optional<platform::Url>> walk(JsonNodeRef node, const platform::Url& parent, OptionalDialect dialect,
                                                 bool disabled, bool is_root, bool ignore_root_id,
                                                 const std::string& location) {
    const JsonObjectRef object = node.as_object();
    if (!object) {
      // A boolean subschema can hold no "$id", so it yields nothing. A root that is no object
      // still needs an entry, or the document would have no resource at all.
      if (!is_root) return std::optional<platform::Url>();
      resources.insert_or_assign(document_uri.href(),
                                 SchemaResource{document_uri, std::nullopt, std::nullopt, "#", disabled, false, dialect});
      return std::optional<platform::Url>(document_uri);
    }
    std::optional<platform::Url> id;
    // With its "$id" ignored, the root is filed under the document URI and its children resolve
    // their own "$id" against that URI.
    if (!(is_root && ignore_root_id)) {
      if (const auto text = string_member(object, "$id")) id = parse_resource_uri(&parent, *text);
    }
    std::optional<platform::Url> resource_uri;
    const platform::Url* child_parent = &parent;
    OptionalDialect child_dialect = dialect;
    if (is_root || id) {
      // "$schema" counts only where a resource starts; on a subschema without "$id" it is passed
      // over. A text naming no standard meta-schema leaves the inherited dialect in place until
      // resolve_resource_dialects loads what it names.
      if (const auto text = string_member(object, "$schema")) {
        if (const OptionalDialect named = standard_dialect(*text)) child_dialect = named;
      }
      resource_uri = id ? *id : document_uri;
      if (const auto existing = resources.find(resource_uri->href()); existing != resources.end()) {
        return platform::unexpected(duplicate(*resource_uri, document_uri, existing->second.location, location));
      }
      resources.emplace(resource_uri->href(),
                        SchemaResource{*resource_uri, id, is_root ? std::nullopt : std::optional(parent), location,
                                       disabled, object.contains("$schema"), child_dialect});
      // Points into this call's own local, which outlives the recursion below. Nested "$id" texts
      // thus resolve against the nearest enclosing resource, not against the document.
      child_parent = &*resource_uri;
    }
    // Only keywords that hold subschemas are entered. An "$id" inside "const", "enum" or "default"
    // is plain data and must not register a resource.
    for (json::JsonMemberRef member : object) {
      const std::string_view key = member.key();
      const JsonNodeRef value = member.value();
      auto visit = [&](JsonNodeRef child, const std::string& child_location) -> StoreResult<bool> {
        auto walked = walk(child, *child_parent, child_dialect, disabled, false, false, child_location);
        if (!walked) return platform::unexpected(std::move(walked.error()));
        return true;
      };
      // "items" is either one schema or a list of them, so its value decides the branch: an array
      // goes on to the list case below, where the index becomes part of the location, as in
      // "#/items/0".
      if (is_single_keyword(key) || (key == "items" && !value.is_array())) {
        if (auto done = visit(value, join_resource_location(location, key)); !done) return platform::unexpected(done.error());
      } else if (key == "items" || key == "allOf" || key == "anyOf" || key == "oneOf" || key == "prefixItems") {
        const json::JsonArrayRef list = value.as_array();
        if (!list) continue;
        for (std::size_t i = 0; i < list.size(); ++i) {
          auto done = visit(list[i], join_resource_location(location, key, std::to_string(i)));
          if (!done) return platform::unexpected(done.error());
        }
      } else if (is_map_keyword(key)) {
        const JsonObjectRef members = value.as_object();
        if (!members) continue;
        for (json::JsonMemberRef entry : members) {
          // An entry of "dependencies" may also be an array of property names, which is no schema.
          if (key == "dependencies" && !entry.value().is_object() && !entry.value().is_bool()) continue;
          auto done = visit(entry.value(), join_resource_location(location, key, entry.key()));
          if (!done) return platform::unexpected(done.error());
        }
      }
    }
    return resource_uri;
  }

  static bool is_single_keyword(std::string_view key) {
    for (std::string_view keyword : {"if", "then", "else", "not", "contains", "additionalProperties", "additionalItems",
                                     "unevaluatedProperties", "unevaluatedItems", "propertyNames", "contentSchema"}) {
      if (key == keyword) return true;
    }
    return false;
  }
  static bool is_map_keyword(std::string_view key) {
    return key == "properties" || key == "patternProperties" || key == "dependentSchemas" || key == "$defs" ||
           key == "definitions" || key == "dependencies";
  }
};

std::size_t slash_count(const std::string& location) { return std::count(location.begin(), location.end(), '/'); }

// Gives each subschema resource with a "$schema" of its own the dialect its
// meta-schema names; the others take their parent's, enclosing resources
// first.
void resolve_resource_dialects(SchemaSource& store, const platform::Url& document_uri, JsonNodeRef root,
                               SchemaResources& resources) {
  // A lone resource is the root, whose dialect was read before the walk.
  if (resources.size() < 2) return;
  const bool any = std::any_of(resources.begin(), resources.end(), [](const auto& entry) {
    return entry.second.location != "#" && entry.second.has_schema_keyword;
  });
  if (!any) return;
  std::vector<std::string> order;
  order.reserve(resources.size());
  for (const auto& [key, resource] : resources) order.push_back(key);
  // A nested resource's location extends that of its parent and so has more slashes: "#/$defs/a"
  // has 2, "#/$defs/a/properties/b" has 4. Sorting by the count settles a parent before its
  // children copy from it.
  std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
    return slash_count(resources.at(a).location) < slash_count(resources.at(b).location);
  });
  for (const std::string& key : order) {
    SchemaResource& resource = resources.at(key);
    if (resource.location == "#" || !resource.parent_uri) continue;
    const auto parent = resources.find(resource.parent_uri->href());
    if (parent == resources.end()) continue;
    // The walk handed down the dialect known at the time. The parent may have been given another
    // one earlier in this loop, so it is copied again, along with the vocabulary setting the walk
    // took from the root.
    if (!resource.has_schema_keyword) {
      resource.dialect = parent->second.dialect;
      resource.validation_vocabulary_disabled = parent->second.validation_vocabulary_disabled;
      continue;
    }
    const JsonNodeRef node = find_json_pointer_target(root, resource.location);
    if (!node) continue;
    const ResourceDialect read =
        read_schema_resource_dialect(node, resource.id_uri ? *resource.id_uri : document_uri, store);
    resource.dialect = read.dialect;
    resource.validation_vocabulary_disabled = read.validation_vocabulary_disabled;
  }
}

}  // namespace

// Tells the dialect of a schema object from its "$schema". A standard meta-schema is recognised by
// its URI without loading; another is fetched from the store, and its own "$schema" and
// "$vocabulary" give the answer. An absent "$schema", or one that cannot be resolved, gives an
// empty result.
ResourceDialect read_schema_resource_dialect(JsonNodeRef node, const platform::Url& base, SchemaSource& store) {
  const JsonObjectRef object = node.as_object();
  if (!object) return {};
  const auto schema_text = string_member(object, "$schema");
  if (!schema_text) return {};
  if (const OptionalDialect named = standard_dialect(*schema_text)) return {named, false};
  std::optional<platform::Url> own_base;
  if (const auto id = string_member(object, "$id")) own_base = parse_resource_uri(&base, *id);
  const std::optional<platform::Url> meta_uri = parse_resource_uri(own_base ? &*own_base : &base, *schema_text);
  if (!meta_uri) return {};
  // A failed load and a source that is not there end alike, with an empty result; the load error
  // is not passed on, so an unreachable meta-schema does not fail the document.
  auto loaded = store.load_source(*meta_uri);
  if (!loaded || !*loaded) return {};
  const JsonObjectRef meta = (*loaded)->root->as_object();
  if (!meta) return {};
  OptionalDialect dialect;
  // Both URIs are accepted until the meta-schema's own "$schema" shows which draft it follows.
  // Draft 7 returns early because "$vocabulary" came with 2019-09.
  std::vector<std::string_view> vocabularies = {kValidation2019, kValidation2020};
  if (const auto meta_schema = string_member(meta, "$schema")) {
    dialect = standard_dialect(*meta_schema);
    if (dialect == JsonSchemaDialect::Draft07) return {dialect, false};
    if (dialect == JsonSchemaDialect::Draft2019_09) vocabularies = {kValidation2019};
    if (dialect == JsonSchemaDialect::Draft2020_12) vocabularies = {kValidation2020};
  }
  const JsonNodeRef vocabulary_value = meta.get("$vocabulary");
  const JsonObjectRef vocabulary = vocabulary_value ? vocabulary_value.as_object() : JsonObjectRef();
  if (!vocabulary) return {dialect, false};
  // Validation is switched off only by a "$vocabulary" object that does not set an accepted URI to
  // true. A 2020-12 meta-schema listing just the core vocabulary gives that dialect with
  // validation disabled; one without "$vocabulary" has returned above with it enabled.
  bool enabled = false;
  for (std::string_view uri : vocabularies) {
    const JsonNodeRef member = vocabulary.get(uri);
    if (member && member.as_bool() == true) enabled = true;
  }
  return {dialect, !enabled};
}

// An entry made by the same document does not count, so loading it again finds its "$id" free; nor
// does one whose document is gone.
bool resource_registered_elsewhere(const SchemaSource& store, const platform::Url& resource_uri,
                                   const platform::Url& document_uri) {
  const std::optional<SchemaResourceEntry> entry = store.find_resource_entry(resource_uri);
  return entry && entry->document_uri.href() != document_uri.href() && !entry->document.expired();
}

StoreResult<CollectedResources> build_schema_document_resources(SchemaSource& store, const platform::Url& document_uri,
                                                                JsonNodeRef root) {
  const ResourceDialect root_dialect = read_schema_resource_dialect(root, document_uri, store);
  bool ignore_root_id = false;
  if (const JsonObjectRef object = root.as_object()) {
    if (const auto id = string_member(object, "$id")) {
      // Resolved against the document URI, just as the walk does for the root, so the URI checked
      // here is the one the root would be filed under. If another live document holds it, the root
      // falls back to its document URI.
      if (auto uri = parse_resource_uri(&document_uri, *id)) {
        ignore_root_id = resource_registered_elsewhere(store, *uri, document_uri);
      }
    }
  }
  CollectedResources collected{document_uri, {}};
  ResourceWalk walk{document_uri, collected.resources};
  auto root_uri = walk.walk(root, document_uri, root_dialect.dialect, root_dialect.validation_vocabulary_disabled,
                            true, ignore_root_id, "#");
  if (!root_uri) return platform::unexpected(std::move(root_uri.error()));
  if (!*root_uri) platform::internal_failure("the root schema always defines a schema resource");
  collected.root_resource_uri = **root_uri;
  resolve_resource_dialects(store, document_uri, root, collected.resources);
  // When the root goes by its "$id", the walk leaves the document URI free for a subschema to
  // claim. For a document "a.json" whose root has the "$id" "b.json", a nested "$id" of "a.json"
  // resolves back to the document URI. That is refused, since the URI would then name both the
  // subschema and the whole document.
  if (collected.root_resource_uri.href() != document_uri.href()) {
    if (const auto other = collected.resources.find(document_uri.href()); other != collected.resources.end()) {
      return platform::unexpected(duplicate(document_uri, document_uri, other->second.location, "#"));
    }
  }
  return collected;
}

}  // namespace varno::schema
