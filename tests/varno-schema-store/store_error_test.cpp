#include "varno-schema-store/store_error.hpp"

#include "platform/internal_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varno::schema_store {
namespace {

using Kind = SchemaStoreErrorKind;
using platform::Url;

Url url(const char* text) { return *Url::parse(text); }

struct MessageCase {
  SchemaStoreError error;
  std::string message;
};

// Every kind once, with the fill rules that differ from plain "{}" filling.
TEST(SchemaStoreError, MessagesOfEveryKind) {
  const Url schema = url("https://example.com/s.json#/a");
  const std::vector<MessageCase> cases = {
      {SchemaStoreError::with_uri(Kind::DocumentLockError, schema),
       "failed to lock document: https://example.com/s.json#/a"},
      {SchemaStoreError::with_text(Kind::ReferenceLockError, "#/x"), "failed to lock reference: #/x"},
      {SchemaStoreError::plain(Kind::SchemaLockError), "failed to lock schema"},
      {SchemaStoreError::with_text(Kind::DefinitionNotFound, "#/definitions/a"),
       "definition ref not found: #/definitions/a"},
      {SchemaStoreError::with_text(Kind::CatalogPathConvertUriFailed, "cat.json"),
       "failed to convert to catalog uri: cat.json"},
      {SchemaStoreError::with_reason(Kind::CatalogFileParseFailed, schema, "bad"),
       "failed to parse catalog: https://example.com/s.json#/a, reason: bad"},
      {SchemaStoreError::with_reason(Kind::CatalogUriFetchFailed, schema, "bad"),
       "failed to fetch catalog: https://example.com/s.json#/a, reason: bad"},
      {SchemaStoreError::with_path(Kind::CatalogFileNotFound, "/tmp/c.json"),
       "catalog file not found: /tmp/c.json"},
      {SchemaStoreError::with_uri(Kind::InvalidCatalogFileUri, url("varno://x/y")),
       "invalid catalog file uri: varno://x/y"},
      {SchemaStoreError::with_path(Kind::CatalogFileReadFailed, "/tmp/c.json"),
       "failed to read catalog: /tmp/c.json"},
      {SchemaStoreError::with_text(Kind::InvalidSchemaUri, "file://h/x"),
       "invalid schema uri: file://h/x"},
      {SchemaStoreError::with_text(Kind::InvalidSchemaUriOrFilePath, "::"),
       "invalid schema uri or file path: ::"},
      {SchemaStoreError::with_path(Kind::SchemaFileNotFound, "/tmp/a.json"),
       "schema file not found: /tmp/a.json"},
      {SchemaStoreError::with_uri(Kind::SchemaResourceNotFound, url("varno://h/none.json")),
       "schema resource not found: varno://h/none.json"},
      {SchemaStoreError::with_path(Kind::SchemaFileReadFailed, "/tmp/a.json"),
       "failed to read schema: \"/tmp/a.json\""},
      {SchemaStoreError::with_reason(Kind::SchemaFileParseFailed, schema, "EOF"),
       "failed to parse schema: https://example.com/s.json#/a, reason: EOF"},
      {SchemaStoreError::with_reason(Kind::SchemaFetchFailed, schema,
                                     "No HTTP client feature enabled"),
       "failed to fetch schema: https://example.com/s.json#/a, reason: No HTTP client feature "
       "enabled"},
      {SchemaStoreError::with_uri(Kind::SchemaHostNotTrusted, url("http://10.0.0.1/s.json")),
       "schema host is not trusted: http://10.0.0.1/s.json; it resolves to a non-public address, "
       "add the host to VARNO_SCHEMA_TRUSTED_HOSTS"},
      {SchemaStoreError::with_uri(Kind::UnsupportedSourceUri, url("ftp://h/a.toml")),
       "unsupported source uri: ftp://h/a.toml"},
      {SchemaStoreError::with_uri(Kind::SourceUriParseFailed, url("file://h/a.toml")),
       "invalid source uri: file://h/a.toml"},
      {SchemaStoreError::with_uri(Kind::InvalidFilePath, url("file://h/a")),
       "invalid file path: file://h/a"},
      {SchemaStoreError::with_reason(Kind::InvalidJsonFormat, url("varno://h/c.json"), "x"),
       "invalid json format: varno://h/c.json, reason: x"},
      {SchemaStoreError::with_reference(Kind::InvalidJsonPointer, "#/a/b", schema),
       "invalid json pointer: #/a/b, schema_uri: https://example.com/s.json#/a"},
      {SchemaStoreError::with_reference(Kind::InvalidJsonSchemaReference, "#anchor", schema),
       "invalid json schema reference: #anchor, schema_uri: https://example.com/s.json#/a"},
      {SchemaStoreError::with_reference(Kind::UnsupportedReference, "$dynamicRef", schema),
       "unsupported reference: $dynamicRef, schema_uri: https://example.com/s.json#/a"},
      {SchemaStoreError::with_uri(Kind::UnsupportedUriScheme, url("ftp://h/x.json")),
       "unsupported uri scheme: ftp, uri: ftp://h/x.json"},
      {SchemaStoreError::with_uri(Kind::SchemaMustBeObjectOrBoolean, schema),
       "schema must be an object or boolean: https://example.com/s.json#/a"},
      {SchemaStoreError::duplicate_resource(
           {url("https://e.com/item"), url("file:///work/s/root.json"), "/a", "/b"}),
       "duplicate $id `https://e.com/item` in root.json: first at `/a`, again at `/b`"},
      {SchemaStoreError::duplicate_resource(
           {url("https://e.com/item"), url("varno://h/root.json"), "/a", "/b"}),
       "duplicate $id `https://e.com/item` in varno://h/root.json: first at `/a`, again at `/b`"},
      {SchemaStoreError::duplicate_resource(
           {url("https://e.com/item"), url("file:///work/s/"), "/a", "/b"}),
       "duplicate $id `https://e.com/item` in file:///work/s/: first at `/a`, again at `/b`"},
      {SchemaStoreError::cache({CacheErrorKind::CacheDirectoryUnavailable, {}, {}}),
       "cache directory is unavailable"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.message(), c.message) << c.error.debug_text();
}

TEST(SchemaStoreError, CacheMessagesShowWithoutPrefix) {
  using CK = CacheErrorKind;
  const std::vector<std::pair<CacheError, std::string>> cases = {
      {{CK::CacheDirectoryUnavailable, {}, {}}, "cache directory is unavailable"},
      {{CK::UnsafeCacheDirectory, "/c", {}}, "unsafe cache directory: /c"},
      {{CK::CacheDirectoryResolveFailed, "/c", "denied"},
       "failed to resolve cache directory: /c, reason: denied"},
      {{CK::CacheFileReadFailed, "/c/f", "denied"}, "cache file read failed: /c/f, reason: denied"},
      {{CK::CacheFileParentDirectoryNotFound, "f", {}},
       "cache file parent directory not found: f"},
      {{CK::CacheFileSaveFailed, "/c/f", "full"}, "failed to save to cache: /c/f, reason: full"},
      {{CK::CacheDirectoryRemoveFailed, "/c", "busy"},
       "failed to remove cache directory: /c, reason: busy"},
  };
  for (const auto& [error, message] : cases) {
    EXPECT_EQ(error.message(), message);
    EXPECT_EQ(SchemaStoreError::cache(error).message(), message);
  }
}

// Paths show lossily decoded; passwords never show.
TEST(SchemaStoreError, NothingUnsafeOrUnreadableReachesAMessage) {
  EXPECT_EQ(SchemaStoreError::with_path(Kind::SchemaFileNotFound, "/tmp/\xff.json").message(),
            "schema file not found: /tmp/\xEF\xBF\xBD.json");
  const auto fetch = SchemaStoreError::with_reason(
      Kind::SchemaFetchFailed, url("https://user:secret@example.com/s.json"), "x");
  EXPECT_EQ(fetch.message(), "failed to fetch schema: https://user:***@example.com/s.json, reason: x");
  EXPECT_EQ(fetch.debug_text().find("secret"), std::string::npos);
  EXPECT_EQ(fetch.uri()->password(), "secret");  // the field itself is kept whole
}

TEST(SchemaStoreError, FieldsAndDebugText) {
  const auto error =
      SchemaStoreError::with_reference(Kind::InvalidJsonPointer, "#/a", url("varno://h/s.json"));
  EXPECT_EQ(*error.text(), "#/a");
  EXPECT_EQ(error.uri()->href(), "varno://h/s.json");
  EXPECT_EQ(error.reason(), nullptr);
  EXPECT_EQ(error.path(), nullptr);
  EXPECT_EQ(error.debug_text(),
            "InvalidJsonPointer { pointer: \"#/a\", schema_uri: \"varno://h/s.json\" }");
  EXPECT_EQ(SchemaStoreError::plain(Kind::SchemaLockError).debug_text(), "SchemaLockError");
  EXPECT_EQ(error, error);
  EXPECT_NE(error, SchemaStoreError::with_reference(Kind::InvalidJsonPointer, "#/b",
                                                    url("varno://h/s.json")));
}

TEST(SchemaStoreError, AKindGivenTheFieldsOfAnotherIsAnInternalFailure) {
  EXPECT_THROW(SchemaStoreError::plain(Kind::SchemaFetchFailed), platform::InternalError);
  EXPECT_THROW(SchemaStoreError::with_text(Kind::SchemaFileNotFound, "/x"), platform::InternalError);
}

}  // namespace
}  // namespace varno::schema_store
