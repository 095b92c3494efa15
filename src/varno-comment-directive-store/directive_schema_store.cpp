/*
 * Hands out one lazily built schema store and loads directive schemas through whichever store the
 * caller passes. A load error and a null document both end as internal failures, not as results to
 * handle.
 */
#include "varno-comment-directive-store/directive_schema_store.hpp"

#include "platform/internal_error.hpp"

namespace varno::directive_store {

schema_store::SchemaStore& directive_schema_store() {
  // Made by the first caller while any others wait; leaked on purpose.
  static schema_store::SchemaStore* const store = [] {
    schema_store::SchemaStoreOptions options;
    options.cache_options = cache::CacheOptions::from_env();
    options.strict = false;
    return new schema_store::SchemaStore(std::move(options));
  }();
  return *store;
}

schema::DocumentSchemaPtr get_directive_schema(schema_store::SchemaStore& store, const platform::Url& uri) {
  auto document = store.get_schema_document(uri);
  if (!document) {
    platform::internal_failure("failed to load embedded comment directive schema: " + document.error().message());
  }
  // A successful load can still carry a null pointer, so this is tested apart from the error
  // above.
  if (*document == nullptr) platform::internal_failure("embedded comment directive schema is missing");
  return std::move(*document);
}

}  // namespace varno::directive_store
