#pragma once
// The failures of the schema store and of its on-disk cache, as values. Each
// kind has fixed fields and one message; the message is what a lint shows in a
// "schema-resolution" warning and what the host receives as a failed call's text.
// URLs show as their serialisation with any password replaced by "***", so a
// credential written into a schema URL never reaches a message.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/url.hpp"

namespace varno::schema_store {

enum class CacheErrorKind : std::uint8_t {
  CacheDirectoryUnavailable,
  UnsafeCacheDirectory,
  CacheDirectoryResolveFailed,
  CacheFileReadFailed,
  CacheFileParentDirectoryNotFound,
  CacheFileSaveFailed,
  CacheDirectoryRemoveFailed,
};

// A failure of the cache. Only reads and saves raise one; the directory kinds
// exist for completeness (a missing cache directory just means no cache).
struct CacheError {
  CacheErrorKind kind = CacheErrorKind::CacheDirectoryUnavailable;
  std::filesystem::path path;  // the cache directory or cache file; empty for the first kind
  std::string reason;          // the file-system error's text, for the kinds that name one

  std::string message() const;
  // The kind's name and its fields by name, for test and debug output only.
  std::string debug_text() const;

  friend bool operator==(const CacheError&, const CacheError&) = default;
};

// A kind's number is its position here, from 0.
enum class SchemaStoreErrorKind : std::uint8_t {
  DocumentLockError,
  ReferenceLockError,
  SchemaLockError,
  DefinitionNotFound,
  CatalogPathConvertUriFailed,
  CatalogFileParseFailed,
  CatalogUriFetchFailed,
  CatalogFileNotFound,
  InvalidCatalogFileUri,
  CatalogFileReadFailed,
  InvalidSchemaUri,
  InvalidSchemaUriOrFilePath,
  SchemaFileNotFound,
  SchemaResourceNotFound,
  SchemaFileReadFailed,
  SchemaFileParseFailed,
  SchemaFetchFailed,
  SchemaHostNotTrusted,
  UnsupportedSourceUri,
  SourceUriParseFailed,
  InvalidFilePath,
  InvalidJsonFormat,
  InvalidJsonPointer,
  InvalidJsonSchemaReference,
  UnsupportedReference,
  UnsupportedUriScheme,
  SchemaMustBeObjectOrBoolean,
  DuplicateSchemaResourceInDocument,
  CacheError,
};

// One `$id` declared twice within one schema document.
struct DuplicateSchemaResource {
  platform::Url schema_uri;           // the resource URI that occurs twice
  platform::Url schema_document_uri;  // the document that holds both
  std::string first_location;         // JSON pointers of the two occurrences
  std::string second_location;

  friend bool operator==(const DuplicateSchemaResource&, const DuplicateSchemaResource&) = default;
};

// A failure of the store. Each kind carries fixed fields: none, a URI, a text, a
// file path, a URI with a reason, a reference with the schema URI it was read in,
// the duplicate record, or a cache error. Each constructor takes the kinds of its
// shape only; any other kind is an internal failure.
class SchemaStoreError {
 public:
  using Kind = SchemaStoreErrorKind;

  static SchemaStoreError plain(Kind kind);
  static SchemaStoreError with_uri(Kind kind, platform::Url uri);
  static SchemaStoreError with_text(Kind kind, std::string text);
  static SchemaStoreError with_path(Kind kind, std::filesystem::path path);
  static SchemaStoreError with_reason(Kind kind, platform::Url uri, std::string reason);
  static SchemaStoreError with_reference(Kind kind, std::string reference, platform::Url schema_uri);
  static SchemaStoreError duplicate_resource(DuplicateSchemaResource duplicate);
  static SchemaStoreError cache(CacheError error);

  Kind kind() const { return kind_; }
  // The fields; each is null when the kind does not carry it.
  const platform::Url* uri() const;
  const std::string* text() const;  // the text field, of Text and TextUri kinds
  const std::string* reason() const;
  const std::filesystem::path* path() const;
  const DuplicateSchemaResource* duplicate() const;
  const CacheError* cache_error() const;

  std::string message() const;
  // The kind's name and its fields by name, for test and debug output only.
  std::string debug_text() const;

  friend bool operator==(const SchemaStoreError& a, const SchemaStoreError& b);

 private:
  struct UriWithText {
    platform::Url uri;
    std::string text;  // the reason of UriReason kinds, the reference of TextUri kinds
    friend bool operator==(const UriWithText&, const UriWithText&) = default;
  };
  // The duplicate record is large and rare: it lives in an allocation of its own,
  // immutable, so copying an error shares it.
  using Payload = std::variant<std::monostate, platform::Url, std::string, std::filesystem::path,
                               UriWithText, std::shared_ptr<const DuplicateSchemaResource>,
                               CacheError>;

  SchemaStoreError(Kind kind, Payload payload);

  Kind kind_;
  Payload payload_;
};

}  // namespace varno::schema_store
