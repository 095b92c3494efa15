#pragma once
// The store's one road to the web. This build carries no client: every store
// holds a DefaultHttpClient, whose requests all fail, so `http` and `https`
// schemas and catalogs load only from the on-disk cache. Tests hand the store
// a client of their own to drive the fetch roads.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/expected.hpp"
#include "platform/url.hpp"
#include "varno-schema-store/store_error.hpp"
#include "varno-schema-store/trust_policy.hpp"

namespace varno::schema_store {

struct HttpClientError {
  // The loaders react by kind: a schema load stops on AccessDenied and
  // AuthenticationFailed, and falls back on an old cached copy when the request
  // failed, came back with another status or lost its body.
  enum class Kind : std::uint8_t {
    DestinationHostNotTrusted,
    AccessDenied,
    RequestFailed,
    UnexpectedStatus,
    AuthenticationFailed,
    BodyReadFailed,
  };
  Kind kind = Kind::RequestFailed;
  std::string text;          // for every kind but DestinationHostNotTrusted and UnexpectedStatus
  std::uint16_t status = 0;  // for UnexpectedStatus

  std::string message() const;
  friend bool operator==(const HttpClientError&, const HttpClientError&) = default;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Names the implementation, for debug output.
  virtual std::string_view debug_name() const = 0;
  // The body of the resource at `url` (the full URL text), as bytes. Called
  // from any thread that runs a request, possibly for several loads at once.
  virtual platform::Expected<std::string, HttpClientError> get(std::string_view url) = 0;
};

class DefaultHttpClient final : public HttpClient {
 public:
  std::string_view debug_name() const override { return "DefaultHttpClient"; }
  // Fails with RequestFailed "No HTTP client feature enabled", touching nothing.
  platform::Expected<std::string, HttpClientError> get(std::string_view url) override;
};

// NotTrusted becomes DestinationHostNotTrusted; a refusal with a reason becomes
// AccessDenied with the refusal's message.
HttpClientError access_denial_to_http_error(const AccessDenial& denial);

// DestinationHostNotTrusted becomes SchemaHostNotTrusted; any other kind
// SchemaFetchFailed with the client error's message as the reason.
SchemaStoreError schema_fetch_error(const platform::Url& uri, const HttpClientError& error);

}  // namespace varno::schema_store
