#pragma once
// Schemas named by `http` and `https` URLs. The trust policy decides first; a
// fresh cached copy is used without a request; otherwise the client fetches,
// and a body that parses is saved to the cache. When the request itself fails,
// a cached copy of any age stands in.

#include <optional>

#include "platform/expected.hpp"
#include "platform/url.hpp"
#include "varno-json/json_parser.hpp"
#include "varno-schema-store/store_error.hpp"
#include "varno-schema-store/store_options.hpp"

namespace varno::schema_store {

// None when the store may fetch the URL (any other scheme included); otherwise
// the error a load of it ends with: SchemaHostNotTrusted for an address that
// is not trusted, SchemaFetchFailed with the refusal for anything else.
std::optional<SchemaStoreError> check_schema_url(const SchemaSources& sources, const platform::Url& uri);

// The schema at an `http` or `https` URL the trust policy allows. None only when
// the store is offline and holds no copy.
platform::Expected<std::optional<json::ParsedJson>, SchemaStoreError> fetch_schema_source(
    const SchemaSources& sources, const platform::Url& uri);

}  // namespace varno::schema_store
