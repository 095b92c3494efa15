/*
 * Describes schema store failures as a kind plus a payload, and turns them into a user message or
 * a debug text. Two constant tables, indexed by the numeric value of the kind, hold the name, the
 * format string and the field names. A row's fill says which payload its kind must carry; the
 * constructor enforces this, and the accessors and both text writers then rely on it without
 * further tests. Adding a kind therefore means adding its row at the same position as in the enum.
 */
#include "varno-schema-store/store_error.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "platform/internal_error.hpp"
#include "platform/unicode.hpp"

namespace varno::schema_store {
namespace {

namespace fs = std::filesystem;

// How a kind's fields fill its message; this also fixes which fields it has.
enum class Fill : std::uint8_t {
  // The order matters: the constructor uses these values as indexes into its table of payload
  // alternatives, so a new one needs an entry there at the same position.
  None,
  Uri,           // the URI
  SchemeAndUri,  // the URI's scheme, then the URI
  Text,
  Path,
  UriReason,  // the URI, then the reason
  TextUri,    // the reference or pointer, then the schema URI
  Duplicate,
  Cache,
};

// The placeholders in `message` have to fit the arguments that `message()` passes for this `fill`,
// in number and order.
struct KindRow {
  std::string_view name;
  std::string_view message;
  Fill fill;
  // An empty name ends the list, so a row with no names prints as the bare kind name.
  std::array<std::string_view, 2> fields;  // the field names, for the debug text
};

// Rows stand in the order of SchemaStoreErrorKind, and nothing checks this: a swapped pair would
// give both kinds the wrong text. A row too many does not compile, but a missing one leaves an
// empty row at the end.
constexpr std::array<KindRow, 29> kKinds = {{
    {"DocumentLockError", "failed to lock document: {}", Fill::Uri, {"schema_uri"}},
    {"ReferenceLockError", "failed to lock reference: {}", Fill::Text, {"ref_string"}},
    {"SchemaLockError", "failed to lock schema", Fill::None, {}},
    {"DefinitionNotFound", "definition ref not found: {}", Fill::Text, {"definition_ref"}},
    {"CatalogPathConvertUriFailed", "failed to convert to catalog uri: {}", Fill::Text,
     {"catalog_path"}},
    {"CatalogFileParseFailed", "failed to parse catalog: {}, reason: {}", Fill::UriReason,
     {"catalog_uri", "reason"}},
    {"CatalogUriFetchFailed", "failed to fetch catalog: {}, reason: {}", Fill::UriReason,
     {"catalog_uri", "reason"}},
    {"CatalogFileNotFound", "catalog file not found: {}", Fill::Path, {"catalog_path"}},
    {"InvalidCatalogFileUri", "invalid catalog file uri: {}", Fill::Uri, {"catalog_uri"}},
    {"CatalogFileReadFailed", "failed to read catalog: {}", Fill::Path, {"catalog_path"}},
    {"InvalidSchemaUri", "invalid schema uri: {}", Fill::Text, {"schema_uri"}},
    {"InvalidSchemaUriOrFilePath", "invalid schema uri or file path: {}", Fill::Text,
     {"schema_uri_or_file_path"}},
    {"SchemaFileNotFound", "schema file not found: {}", Fill::Path, {"schema_path"}},
    {"SchemaResourceNotFound", "schema resource not found: {}", Fill::Uri, {"schema_uri"}},
    {"SchemaFileReadFailed", "failed to read schema: \"{}\"", Fill::Path, {"schema_path"}},
    {"SchemaFileParseFailed", "failed to parse schema: {}, reason: {}", Fill::UriReason,
     {"schema_uri", "reason"}},
    {"SchemaFetchFailed", "failed to fetch schema: {}, reason: {}", Fill::UriReason,
     {"schema_uri", "reason"}},
    {"SchemaHostNotTrusted",
     "schema host is not trusted: {}; it resolves to a non-public address, add the host to "
     "VARNO_SCHEMA_TRUSTED_HOSTS",
     Fill::Uri,
     {"schema_uri"}},
    {"UnsupportedSourceUri", "unsupported source uri: {}", Fill::Uri, {"source_uri"}},
    {"SourceUriParseFailed", "invalid source uri: {}", Fill::Uri, {"source_uri"}},
    {"InvalidFilePath", "invalid file path: {}", Fill::Uri, {"uri"}},
    {"InvalidJsonFormat", "invalid json format: {}, reason: {}", Fill::UriReason,
     {"uri", "reason"}},
    {"InvalidJsonPointer", "invalid json pointer: {}, schema_uri: {}", Fill::TextUri,
     {"pointer", "schema_uri"}},
    {"InvalidJsonSchemaReference", "invalid json schema reference: {}, schema_uri: {}",
     Fill::TextUri,
     {"reference", "schema_uri"}},
    {"UnsupportedReference", "unsupported reference: {}, schema_uri: {}", Fill::TextUri,
     {"reference", "schema_uri"}},
    {"UnsupportedUriScheme", "unsupported uri scheme: {}, uri: {}", Fill::SchemeAndUri, {"uri"}},
    {"SchemaMustBeObjectOrBoolean", "schema must be an object or boolean: {}", Fill::Uri,
     {"schema_uri"}},
    {"DuplicateSchemaResourceInDocument", "duplicate $id `{}` in {}: first at `{}`, again at `{}`",
     Fill::Duplicate,
     {}},
    {"CacheError", "{}", Fill::Cache, {}},
}};

// Cache errors have no fill; each is formatted with both path and reason, and the message uses as
// many of them as it has placeholders.
struct CacheKindRow {
  std::string_view name;
  std::string_view message;  // filled with the path, then the reason
  std::array<std::string_view, 2> fields;
};

// In the order of CacheErrorKind, under the same rule as the table above.
constexpr std::array<CacheKindRow, 7> kCacheKinds = {{
    {"CacheDirectoryUnavailable", "cache directory is unavailable", {}},
    {"UnsafeCacheDirectory", "unsafe cache directory: {}", {"cache_dir_path"}},
    {"CacheDirectoryResolveFailed", "failed to resolve cache directory: {}, reason: {}",
     {"cache_dir_path", "reason"}},
    {"CacheFileReadFailed", "cache file read failed: {}, reason: {}",
     {"cache_file_path", "reason"}},
    {"CacheFileParentDirectoryNotFound", "cache file parent directory not found: {}",
     {"cache_file_path"}},
    {"CacheFileSaveFailed", "failed to save to cache: {}, reason: {}",
     {"cache_file_path", "reason"}},
    {"CacheDirectoryRemoveFailed", "failed to remove cache directory: {}, reason: {}",
     {"cache_dir_path", "reason"}},
}};

// The index is not range-checked, so a kind past the end of the table must not reach this.
const KindRow& row_of(SchemaStoreErrorKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

const CacheKindRow& row_of(CacheErrorKind kind) {
  return kCacheKinds[static_cast<std::size_t>(kind)];
}

// Native paths may hold bytes that are not UTF-8. The text is for display and may not lead back to
// the same file.
std::string path_text(const fs::path& path) { return platform::lossy_utf8(path.native()); }

// The document named in a duplicate-`$id` message: a local file by its name
// alone, anything else by its whole URI.
std::string document_label(const platform::Url& document) {
  if (document.scheme() == "file") {
    if (auto path = document.to_file_path()) {
      const fs::path name = fs::path(*path).filename();
      // A file URI ending in `/a/b/schema.json` is shown as `schema.json`. One ending in a slash
      // has an empty file name and falls through to the whole URI.
      if (!name.empty() && name != "." && name != "..") return path_text(name);
    }
  }
  return document.display_text();
}

// A field value in the debug text: quoted, with quotes and backslashes escaped.
std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Only these two characters are escaped; line breaks pass through as they are. Working byte by
    // byte does not split UTF-8 sequences, because neither byte occurs inside one.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// Pairs names with values that the caller has already quoted. For the fields `pointer` and
// `schema_uri` the result has the form `InvalidJsonPointer { pointer: "/a", schema_uri: "..." }`.
std::string debug_record(std::string_view name, std::array<std::string_view, 2> fields,
                         std::array<std::string, 2> values) {
  std::string out(name);
  if (fields[0].empty()) return out;
  out += " { ";
  // Stops at the first empty name, so a value without a name is ignored and callers may pass an
  // empty second one.
  for (std::size_t i = 0; i < fields.size() && !fields[i].empty(); ++i) {
    if (i > 0) out += ", ";
    out += fields[i];
    out += ": ";
    out += values[i];
  }
  out += " }";
  return out;
}

}  // namespace

std::string CacheError::message() const {
  // fmt ignores surplus arguments, which lets messages with no placeholder or with one share this
  // call. A message that names only the path therefore drops the reason.
  return fmt::format(fmt::runtime(row_of(kind).message), path_text(path), reason);
}

std::string CacheError::debug_text() const {
  const auto& row = row_of(kind);
  return debug_record(row.name, row.fields, {debug_quoted(path_text(path)), debug_quoted(reason)});
}

// Each factory below passes through here, so an error whose payload does not fit its kind is
// caught when it is built, not later when a message is written.
SchemaStoreError::SchemaStoreError(Kind kind, Payload payload)
    : kind_(kind), payload_(std::move(payload)) {
  // Maps a Fill to the index of its alternative in Payload, so it depends on the order of both.
  // Example: InvalidJsonPointer has the fill TextUri, which is position 6; that gives 4, the
  // UriWithText alternative.
  constexpr std::array<std::size_t, 9> kAlternative = {
      0,  // None: monostate
      1,  // Uri
      1,  // SchemeAndUri
      2,  // Text
      3,  // Path
      4,  // UriReason
      4,  // TextUri
      5,  // Duplicate
      6,  // Cache
  };
  // Tests the member, since the parameter has been moved from by now.
  if (kAlternative[static_cast<std::size_t>(row_of(kind).fill)] != payload_.index()) {
    platform::internal_failure("schema store error built with the fields of another kind: " +
                               std::string(row_of(kind).name));
  }
}

// Fits only kinds whose row has the fill None.
SchemaStoreError SchemaStoreError::plain(Kind kind) { return {kind, std::monostate{}}; }

SchemaStoreError SchemaStoreError::with_uri(Kind kind, platform::Url uri) {
  return {kind, std::move(uri)};
}

SchemaStoreError SchemaStoreError::with_text(Kind kind, std::string text) {
  return {kind, std::move(text)};
}

SchemaStoreError SchemaStoreError::with_path(Kind kind, fs::path path) {
  return {kind, std::move(path)};
}

// Makes the same alternative as `with_reference`, so the constructor cannot tell the two apart.
// The kind's row decides whether the stored text comes back from `reason()` or from `text()`.
SchemaStoreError SchemaStoreError::with_reason(Kind kind, platform::Url uri, std::string reason) {
  return {kind, UriWithText{std::move(uri), std::move(reason)}};
}

// Takes the reference first and the URI second, in the order the message shows them, though the
// pair stores the URI first.
SchemaStoreError SchemaStoreError::with_reference(Kind kind, std::string reference,
                                                  platform::Url schema_uri) {
  return {kind, UriWithText{std::move(schema_uri), std::move(reference)}};
}

SchemaStoreError SchemaStoreError::duplicate_resource(DuplicateSchemaResource duplicate) {
  // The record is held by a shared pointer to const, so copies of the error share one record
  // instead of copying its strings.
  return {Kind::DuplicateSchemaResourceInDocument,
          std::make_shared<const DuplicateSchemaResource>(std::move(duplicate))};
}

SchemaStoreError SchemaStoreError::cache(CacheError error) {
  return {Kind::CacheError, std::move(error)};
}

// Null for a duplicate resource as well, although its record holds two URIs; those are reached
// through `duplicate()`. The pointers from this and the other accessors lead into the error and
// live no longer than it does.
const platform::Url* SchemaStoreError::uri() const {
  if (const auto* uri = std::get_if<platform::Url>(&payload_)) return uri;
  if (const auto* pair = std::get_if<UriWithText>(&payload_)) return &pair->uri;
  return nullptr;
}

const std::string* SchemaStoreError::text() const {
  if (const auto* text = std::get_if<std::string>(&payload_)) return text;
  // The alternative alone is not enough here, because UriWithText also carries reasons; the fill
  // tells them apart.
  if (row_of(kind_).fill == Fill::TextUri) return &std::get<UriWithText>(payload_).text;
  return nullptr;
}

const std::string* SchemaStoreError::reason() const {
  if (row_of(kind_).fill == Fill::UriReason) return &std::get<UriWithText>(payload_).text;
  return nullptr;
}

const fs::path* SchemaStoreError::path() const { return std::get_if<fs::path>(&payload_); }

const DuplicateSchemaResource* SchemaStoreError::duplicate() const {
  const auto* box = std::get_if<std::shared_ptr<const DuplicateSchemaResource>>(&payload_);
  return box != nullptr ? box->get() : nullptr;
}

const CacheError* SchemaStoreError::cache_error() const {
  return std::get_if<CacheError>(&payload_);
}

std::string SchemaStoreError::message() const {
  const auto& row = row_of(kind_);
  // The format is chosen at run time, so the compiler cannot check its placeholders. A row with
  // more placeholders than arguments makes fmt throw when the message is written.
  const auto format = fmt::runtime(row.message);
  switch (row.fill) {
    case Fill::None:
      return std::string(row.message);
    case Fill::Uri:
      return fmt::format(format, uri()->display_text());
    case Fill::SchemeAndUri:
      // The scheme fills the first placeholder, and the whole URI, scheme included, fills the
      // second.
      return fmt::format(format, uri()->scheme(), uri()->display_text());
    case Fill::Text:
      return fmt::format(format, *text());
    case Fill::Path:
      return fmt::format(format, path_text(*path()));
    case Fill::UriReason:
      return fmt::format(format, uri()->display_text(), *reason());
    case Fill::TextUri:
      // Text before URI, the reverse of UriReason, because these messages name the reference
      // first.
      return fmt::format(format, *text(), uri()->display_text());
    case Fill::Duplicate: {
      const auto& d = *duplicate();
      return fmt::format(format, d.schema_uri.display_text(), document_label(d.schema_document_uri),
                         d.first_location, d.second_location);
    }
    case Fill::Cache:
      return cache_error()->message();
  }
  // Reached only with a fill that has no case above, which then gives an empty message.
  return {};
}

std::string SchemaStoreError::debug_text() const {
  const auto& row = row_of(kind_);
  switch (row.fill) {
    case Fill::None:
      return std::string(row.name);
    case Fill::Uri:
    case Fill::SchemeAndUri:
      // The scheme is not a field of its own, as the URI already shows it; the empty second value
      // has no name and is not printed.
      return debug_record(row.name, row.fields, {debug_quoted(uri()->display_text()), {}});
    case Fill::Text:
      return debug_record(row.name, row.fields, {debug_quoted(*text()), {}});
    case Fill::Path:
      return debug_record(row.name, row.fields, {debug_quoted(path_text(*path())), {}});
    case Fill::UriReason:
      return debug_record(row.name, row.fields,
                          {debug_quoted(uri()->display_text()), debug_quoted(*reason())});
    case Fill::TextUri:
      return debug_record(row.name, row.fields, {debug_quoted(*text()), debug_quoted(uri()->display_text())});
    case Fill::Duplicate: {
      const auto& d = *duplicate();
      // Four fields are more than `debug_record` takes, so the record is written out here. Doubled
      // braces print as single ones. Both URIs appear whole, unlike in the message, which may
      // shorten the document to its file name.
      return fmt::format(
          "{} {{ schema_uri: {}, schema_document_uri: {}, first_location: {}, second_location: {} }}",
          row.name, debug_quoted(d.schema_uri.display_text()), debug_quoted(d.schema_document_uri.display_text()),
          debug_quoted(d.first_location), debug_quoted(d.second_location));
    }
    case Fill::Cache:
      // The cache error's record is nested in parentheses, as in `CacheError(CacheFileReadFailed {
      // ... })`.
      return fmt::format("{}({})", row.name, cache_error()->debug_text());
  }
  return {};
}

bool operator==(const SchemaStoreError& a, const SchemaStoreError& b) {
  if (a.kind_ != b.kind_) return false;
  // Comparing the payloads directly would compare the shared pointers' addresses, making equal
  // duplicates from separate calls differ. Since the kinds are equal by now, the other error holds
  // the same alternative.
  if (a.duplicate() != nullptr) return *a.duplicate() == *b.duplicate();
  return a.payload_ == b.payload_;
}

}  // namespace varno::schema_store
