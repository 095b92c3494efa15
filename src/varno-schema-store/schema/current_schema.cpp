#include "varno-schema-store/schema/current_schema.hpp"

namespace varno::schema {

ScopeUris prepend_scope_uri(const ScopeUris& list, const UrlPtr& uri) {
  if (!list.empty() && list.front()->href() == uri->href()) return list;
  ScopeUris result;
  result.reserve(list.size() + 1);
  result.push_back(uri);
  result.insert(result.end(), list.begin(), list.end());
  return result;
}

ScopeUris prepend_schema_scope_uris(const DocumentSchema& document, const ScopeUris& list) {
  return prepend_scope_uri(prepend_scope_uri(list, document.schema_uri), document.base_uri());
}

std::optional<CurrentSchema> current_schema_of_document(const DocumentSchema& document) {
  if (!document.value_schema) return std::nullopt;
  return CurrentSchema{document.definitions,
                       document.document_uri,
                       document.base_uri(),
                       share_url(document.document->uri),
                       prepend_schema_scope_uris(document, {}),
                       document.value_schema,
                       document.document->line_index,
                       document.node,
                       document.strict};
}

ResourceDocument resource_document_for_uri(const SchemaSource& store, const platform::Url& uri) {
  const platform::Url key = uri.without_fragment();
  if (const std::optional<SchemaResourceEntry> entry = store.find_resource_entry(key)) {
    if (const LoadedSchemaDocumentPtr document = entry->document.lock()) {
      return {share_url(document->uri), document->line_index};
    }
  }
  return {share_url(key), text::OwnedLineIndex::empty()};
}

StoreResult<std::optional<CurrentSchema>> resolve_reference(const ReferableValueSchema& entry, const SchemaPlace& place,
                                                            SchemaSource& store) {
  const ResolvedSchema* resolved = entry.as_resolved();
  if (resolved == nullptr) return std::optional<CurrentSchema>();
  CurrentSchema current;
  current.value_schema = resolved->value_schema;
  current.node = resolved->node;
  current.strict = place.strict;
  if (resolved->schema_uri) {
    auto document = store.get_schema_document(*resolved->schema_uri);
    if (!document) return platform::unexpected(std::move(document.error()));
    if (const DocumentSchemaPtr& found = *document) {
      current.definitions = found->definitions;
      current.schema_uri = found->document_uri;
      current.base_uri = found->base_uri();
      current.document_uri = share_url(found->document->uri);
      current.line_index = found->document->line_index;
      current.scope_uris = prepend_schema_scope_uris(*found, place.scope_uris);
      return std::optional(std::move(current));
    }
    current.schema_uri = resolved->schema_uri;
  }
  const ResourceDocument holder = resource_document_for_uri(store, *place.base_uri);
  current.definitions = place.definitions;
  current.base_uri = place.base_uri;
  current.document_uri = holder.document_uri;
  current.line_index = holder.line_index;
  if (!current.schema_uri) current.schema_uri = holder.document_uri;
  current.scope_uris = prepend_scope_uri(place.scope_uris, place.base_uri);
  return std::optional(std::move(current));
}

}  // namespace varno::schema
