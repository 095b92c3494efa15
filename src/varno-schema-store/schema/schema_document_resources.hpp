#pragma once
// The schema resources of a loaded document: the root and every subschema
// with a usable "$id", each with the pointer to its node, its enclosing
// resource and its dialect (a custom meta-schema is read through the store).
// A document that declares one resource URI twice is refused.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/url.hpp"
#include "varno-json/json_node.hpp"
#include "varno-schema-store/schema/dialect.hpp"
#include "varno-schema-store/schema/schema_source.hpp"
#include "varno-text/owned_line_index.hpp"

namespace varno::schema {

struct SchemaResource {
  platform::Url schema_uri;                // the resource URI, its key among the resources
  std::optional<platform::Url> id_uri;     // its own "$id" resolved; none for a root known by the document URI
  std::optional<platform::Url> parent_uri; // the enclosing resource; none for the root
  std::string location;                    // "#", or "#/..." from the document root
  bool validation_vocabulary_disabled = false;
  bool has_schema_keyword = false;         // a "$schema" member of any form
  OptionalDialect dialect;
};

// Resources by the text of their URI.
using SchemaResources = std::unordered_map<std::string, SchemaResource>;

class PointerTargetSchemas;

// A loaded schema document; immutable once shared, but for the schemas read
// at its pointer targets, which are kept as they are first read.
struct LoadedSchemaDocument {
  platform::Url uri;                // the URI it was requested under
  platform::Url root_resource_uri;  // the root's "$id" resolved, else `uri`
  json::JsonValueNode root;         // an object or a boolean
  SchemaResources resources;
  text::OwnedLineIndex line_index;
  std::shared_ptr<PointerTargetSchemas> pointer_targets;  // null: none are kept

  const SchemaResource* find_resource(const platform::Url& uri) const;
};
using LoadedSchemaDocumentPtr = std::shared_ptr<const LoadedSchemaDocument>;

// One entry of the store's resource registry. It holds its document weakly:
// once the document has been released, the entry counts as stale.
struct SchemaResourceEntry {
  platform::Url document_uri;  // the document that registered it
  platform::Url resource_uri;  // the resource within that document
  std::weak_ptr<const LoadedSchemaDocument> document;
};

struct CollectedResources {
  platform::Url root_resource_uri;
  SchemaResources resources;
};

// Collects the resources of the parsed document `root` requested under
// `document_uri`; registers nothing.
StoreResult<CollectedResources> build_schema_document_resources(SchemaSource& store, const platform::Url& document_uri,
                                                                json::JsonNodeRef root);

// The dialect of a resource's node and whether its meta-schema leaves the
// validation vocabulary out; a custom meta-schema is loaded through the store
// (a failure counts as no dialect).
struct ResourceDialect {
  OptionalDialect dialect;
  bool validation_vocabulary_disabled = false;
};
ResourceDialect read_schema_resource_dialect(json::JsonNodeRef node, const platform::Url& base, SchemaSource& store);

// Whether another live document than `document_uri` registered `resource_uri`.
bool resource_registered_elsewhere(const SchemaSource& store, const platform::Url& resource_uri,
                                   const platform::Url& document_uri);

// The location one step below `location`: "/" and the escaped token, and the
// escaped second token after another "/" when given.
std::string join_resource_location(const std::string& location, std::string_view token,
                                   std::optional<std::string_view> second = std::nullopt);

}  // namespace varno::schema
