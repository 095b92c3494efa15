/*
 * Turns trust and transport failures into the errors the schema store reports. A refusal by the
 * trust policy first becomes a client error, and a client error then becomes a store error tied to
 * the schema's URI. An untrusted host keeps a kind of its own through both steps, while other
 * failures end as a reason text.
 */
#include "varno-schema-store/http_client.hpp"

#include <fmt/format.h>

namespace varno::schema_store {

std::string HttpClientError::message() const {
  switch (kind) {
    case Kind::DestinationHostNotTrusted:
      return "destination host is not trusted";
    case Kind::UnexpectedStatus:
      return fmt::format("unexpected status: {}", status);
    case Kind::AuthenticationFailed:
      return "GitHub authentication failed: " + text;
    case Kind::BodyReadFailed:
      return "failed to read body: " + text;
    case Kind::AccessDenied:
    case Kind::RequestFailed:
      // These kinds carry their whole message in text, so they leave the switch for the return
      // below.
      break;
  }
  return text;
}

platform::Expected<std::string, HttpClientError> DefaultHttpClient::get(std::string_view) {
  return platform::unexpected(
      HttpClientError{HttpClientError::Kind::RequestFailed, "No HTTP client feature enabled", 0});
}

HttpClientError access_denial_to_http_error(const AccessDenial& denial) {
  if (denial.kind == AccessDenial::Kind::NotTrusted) {
    return {HttpClientError::Kind::DestinationHostNotTrusted, {}, 0};
  }
  return {HttpClientError::Kind::AccessDenied, denial.message(), 0};
}

SchemaStoreError schema_fetch_error(const platform::Url& uri, const HttpClientError& error) {
  using Kind = SchemaStoreErrorKind;
  if (error.kind == HttpClientError::Kind::DestinationHostNotTrusted) {
    return SchemaStoreError::with_uri(Kind::SchemaHostNotTrusted, uri);
  }
  return SchemaStoreError::with_reason(Kind::SchemaFetchFailed, uri, error.message());
}

}  // namespace varno::schema_store
