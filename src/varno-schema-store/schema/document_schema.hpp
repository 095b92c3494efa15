#pragma once
// One schema resource of a loaded document, as the model reads it: its URIs,
// dialect and document-level settings, the tables references find their
// targets in, and the root value schema. Shared and unchanged once
// built; a caller that needs another `strict` works on a private copy.

#include <memory>
#include <optional>

#include "platform/url.hpp"
#include "varno-schema-store/schema/schema_document_resources.hpp"
#include "varno-schema-store/schema/schema_source.hpp"
#include "varno-schema-store/schema/value_schema.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::schema {

using UrlPtr = std::shared_ptr<const platform::Url>;
inline UrlPtr share_url(platform::Url url) { return std::make_shared<const platform::Url>(std::move(url)); }

// Entries by key: "#/definitions/name" and "#/$defs/name", or "#name" for
// anchors. Filled while the document schema is built, read-only afterwards.
using SchemaTable = AnchorTable;
using SchemaTablePtr = std::shared_ptr<const SchemaTable>;

struct DocumentSchema {
  UrlPtr document_uri;   // the loaded document's URI
  UrlPtr schema_uri;     // the resource's own URI
  UrlPtr id_uri;         // its "$id" resolved; null when the node is no object
  UrlPtr root_base_uri;  // set when a root "$ref" was resolved: the target's base
  OptionalDialect dialect;
  std::optional<text::TomlVersion> toml_version;  // "x-varno-toml-version"
  StringFormats string_formats;                   // "x-varno-string-formats"
  bool format_assertion = true;
  std::optional<bool> strict;
  SchemaTablePtr definitions;
  SchemaTablePtr anchors;
  SchemaTablePtr dynamic_anchors;
  ValueSchemaPtr value_schema;  // null when the root is no schema
  SchemaNodePtr node;
  LoadedSchemaDocumentPtr document;
  // Why a root "$ref" did not resolve. The store refuses the document with it,
  // as it refuses one whose root members do not resolve: a broken root must
  // not read as a schema that accepts everything.
  std::optional<StoreError> root_reference_error;

  // What the root's references resolve against.
  const UrlPtr& base_uri() const { return root_base_uri ? root_base_uri : schema_uri; }
};

// The document schema of one resource of `document`; none when the document
// does not hold the resource (or its location finds no node).
DocumentSchemaPtr build_document_schema(const LoadedSchemaDocumentPtr& document, const platform::Url& resource_uri,
                                        SchemaSource& store, std::optional<bool> strict);

// The object with every keyword of the validation vocabulary removed, in it
// and in every subschema object below it, as a new tree.
json::ObjectNode strip_validation_keywords(json::JsonObjectRef object);

// The schema joined with further all-of members: a combinator (or Null,
// Always, Never) is wrapped in a new all-of; a per-kind schema gets a new
// all-of in its combinator part, holding the old one first.
ValueSchemaPtr value_schema_with_all_of(const ValueSchemaPtr& schema, std::vector<ReferableValueSchema> members);

}  // namespace varno::schema
