/*
 * Picks the configured sub-schema for a path and loads its document through the store. An empty
 * result means there is nothing to switch to, while a failed load is returned as an error.
 */
#include "varno-schema-store/schema_context.hpp"

#include "varno-schema-store/schema/accessor_pattern_lookup.hpp"

namespace varno::schema_store {

schema::StoreResult<std::optional<schema::CurrentSchema>> SchemaContext::get_subschema(
    std::span<const accessor::Accessor> path, const schema::CurrentSchema* current) const {
  using NoSchema = std::optional<schema::CurrentSchema>;
  if (source_schema == nullptr || source_schema->sub_schemas.empty()) return NoSchema();
  const auto* match = schema::best_pattern_match(source_schema->sub_schemas, path,
                                                 [](const auto& entry) -> const auto& { return entry.first; });
  if (match == nullptr) return NoSchema();
  const SubSchemaTarget* chosen = &match->second;
  // An unset strict on the current schema fails this test, so the same document is then fetched
  // again even when both settings are unset.
  if (current != nullptr && current->schema_uri->href() == chosen->schema_uri.href() && current->strict &&
      current->strict == chosen->strict) {
    return NoSchema();
  }
  auto document = store->get_schema_document(chosen->schema_uri);
  if (!document) return platform::unexpected(std::move(document.error()));
  if (!*document) return NoSchema();
  std::optional<schema::CurrentSchema> root = schema::current_schema_of_document(**document);
  // The sub-schema's setting replaces the document's, even when it is unset.
  if (root) root->strict = chosen->strict;
  return root;
}

}  // namespace varno::schema_store
