/*
 * Assembles the outward-facing parts of a store; the default client and a caller's own go through
 * the same step.
 */
#include "varno-schema-store/store_options.hpp"

namespace varno::schema_store {

SchemaSources SchemaSources::create(SchemaStoreOptions options) {
  return with_client(std::move(options), std::make_shared<DefaultHttpClient>());
}

SchemaSources SchemaSources::with_client(SchemaStoreOptions options, std::shared_ptr<HttpClient> client) {
  // Built first, as the return below moves `options` away.
  auto trust = std::make_shared<const SchemaTrustPolicy>(SchemaTrustPolicy::from_env(options.extra_trusted_hosts));
  return {std::move(options), std::move(client), std::move(trust)};
}

}  // namespace varno::schema_store
