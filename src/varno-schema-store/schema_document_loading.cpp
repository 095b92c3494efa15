// Loading a schema document into the store: its text read and parsed, its
// resources collected and registered (a resource URI stays with the first
// live document that registered it), the document schemas of an earlier load
// evicted, and the root document schema built with its root members resolved.

#include "platform/internal_error.hpp"
#include "varno-schema-store/schema/current_schema.hpp"
#include "varno-schema-store/schema/reference_target.hpp"
#include "varno-schema-store/schema/shared_resolution.hpp"
#include "varno-schema-store/schema_store.hpp"

namespace varno::schema_store {

using schema::DocumentSchemaPtr;
using schema::StoreResult;

// Yields a document, an error, or a null pointer without an error when the source has nothing to
// give; load_into_registry stores nothing in that last case.
StoreResult<DocumentSchemaPtr> SchemaStore::load_schema_document(const platform::Url& document_uri) {
  auto loaded = load_source(document_uri);
  if (!loaded) return platform::unexpected(std::move(loaded.error()));
  if (!*loaded) return DocumentSchemaPtr();
  const json::JsonNodeRef root = (*loaded)->root.ref();
  if (!root.is_object() && !root.is_bool()) {
    return platform::unexpected(
        SchemaStoreError::with_uri(SchemaStoreErrorKind::SchemaMustBeObjectOrBoolean, document_uri));
  }
  auto collected = schema::build_schema_document_resources(*this, document_uri, root);
  if (!collected) return platform::unexpected(std::move(collected.error()));
  auto document = std::make_shared<const schema::LoadedSchemaDocument>(
      schema::LoadedSchemaDocument{document_uri, collected->root_resource_uri, (*loaded)->root,
                                   std::move(collected->resources), (*loaded)->line_index,
                                   schema::make_pointer_target_schemas()});
  // Has to come before the build, which is handed the store and may look up the document's
  // resources there. If a later step fails they stay registered until the caller takes them out,
  // as load_into_registry does.
  register_resources(document);
  DocumentSchemaPtr built = schema::build_document_schema(document, document->root_resource_uri, *this, std::nullopt);
  if (!built) platform::internal_failure("the root schema resource must exist");
  if (built->root_reference_error) return platform::unexpected(*built->root_reference_error);
  if (auto members = resolve_root_member_references(*built); !members) return platform::unexpected(members.error());
  return built;
}

void SchemaStore::register_resources(const schema::LoadedSchemaDocumentPtr& document) {
  std::vector<std::pair<std::string, platform::Url>> pairs;
  pairs.reserve(document->resources.size() + 1);
  for (const auto& [key, resource] : document->resources) pairs.emplace_back(key, resource.schema_uri);
  // When the root resource goes by a URI other than the document's own, the document's URI becomes
  // a second key for it, so either one finds the root.
  if (document->root_resource_uri.href() != document->uri.href()) {
    pairs.emplace_back(document->uri.href(), document->root_resource_uri);
  }
  std::vector<std::string> stale;
  // Declared outside the block so that what the entries hold is destroyed after the lock is let
  // go.
  std::vector<schema::SchemaResourceEntry> released;
  {
    std::unique_lock lock(resources_mutex_);
    resources_version_ = next_registry_version();
    for (auto it = resources_.begin(); it != resources_.end();) {
      const bool own = it->second.document_uri.href() == document->uri.href();
      if (own) stale.push_back(it->first);
      // Entries of dead documents go too, so that they cannot keep a URI from this one in the
      // insertion below.
      if (own || it->second.document.expired()) {
        released.push_back(std::move(it->second));
        it = resources_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& [key, target] : pairs) {
      // A key that another live document still holds is left alone, and this document's entry for
      // it is dropped.
      resources_.try_emplace(key, schema::SchemaResourceEntry{document->uri, std::move(target), document});
    }
  }
  if (stale.empty()) return;
  // The two locks are held one after the other, not together, and `evicted`, declared before its
  // lock, is destroyed after it.
  std::vector<SchemaDocumentEntry> evicted;
  std::unique_lock lock(documents_mutex_);
  for (const std::string& key : stale) {
    if (auto found = documents_.find(key); found != documents_.end()) {
      evicted.push_back(std::move(found->second));
      documents_.erase(found);
    }
  }
}

// Resolves the members of a root combinator in order, so that a bad reference shows when the
// document is loaded; the flag returned is true whenever there is no error.
StoreResult<bool> SchemaStore::resolve_root_member_references(const schema::DocumentSchema& document) {
  if (!document.value_schema) return true;
  const schema::CombinatorFields* combinator = document.value_schema->as_combinator();
  if (combinator == nullptr) return true;
  const std::optional<schema::CurrentSchema> root = schema::current_schema_of_document(document);
  const schema::SchemaPlace place = schema::SchemaPlace::of(*root);
  for (std::size_t index = 0; index < combinator->schemas->size(); ++index) {
    const std::optional<schema::ReferableValueSchema> member = combinator->schemas->at(index);
    if (!member) break;
    // References resolved at each use against their scope are not resolved here.
    if (const schema::ReferenceSchema* reference = member->as_reference();
        reference != nullptr && reference->kind != schema::ReferenceKind::Ref) {
      continue;
    }
    // Only failure counts here: the value is not used, and the first member that cannot be
    // resolved fails the whole load.
    auto resolved = schema::resolve_list_member(combinator->schemas, index, place, *this);
    if (!resolved) return platform::unexpected(std::move(resolved.error()));
  }
  return true;
}

}  // namespace varno::schema_store
