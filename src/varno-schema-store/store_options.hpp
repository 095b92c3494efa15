#pragma once
// The options a schema store is made with, and the parts of a store that reach
// outside the process: the trust policy and the HTTP client.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/schema_options.hpp"
#include "varno-cache/schema_cache.hpp"
#include "varno-schema-store/http_client.hpp"
#include "varno-schema-store/trust_policy.hpp"

namespace varno::schema_store {

// Every field is optional; each user resolves an unset one to its default.
struct SchemaStoreOptions {
  // Unset: every cache read takes the environment's settings at that moment.
  std::optional<cache::CacheOptions> cache_options;
  // Hosts trusted besides those of VARNO_SCHEMA_TRUSTED_HOSTS.
  std::optional<std::vector<std::string>> extra_trusted_hosts;
  // The configuration's `schema.format`: the last word on schema-defined orderings.
  std::optional<config::SchemaOverviewFormatOptions> format;
  // The configuration's `schema.strict`: the last word on strictness (unset: strict).
  std::optional<bool> strict;
  // When true, web sources come only from the cache. No creator in this system sets it.
  std::optional<bool> offline;
  // The configuration's `schema.lint`: the level of deprecation findings.
  std::optional<config::SchemaOverviewLintOptions> lint;
};

// The options with the trust policy and the client built from them once, when
// a store is made; shared, and never changed afterwards.
struct SchemaSources {
  SchemaStoreOptions options;
  std::shared_ptr<HttpClient> http_client;
  std::shared_ptr<const SchemaTrustPolicy> trust_policy;

  // This build's client; the trusted hosts of the environment and the options.
  static SchemaSources create(SchemaStoreOptions options);
  // The same with another client, for tests of the fetch roads.
  static SchemaSources with_client(SchemaStoreOptions options, std::shared_ptr<HttpClient> client);

  bool offline() const { return options.offline == true; }
};

}  // namespace varno::schema_store
