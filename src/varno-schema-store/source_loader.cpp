// The texts behind schema URIs: a resource another loaded document declares,
// a text built into the module, a local file, or (for http and https) the
// store's fetch road.

#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "platform/unicode.hpp"
#include "varno-json/json_parser.hpp"
#include "varno-schema-store/embedded_sources.hpp"
#include "varno-schema-store/schema/json_pointer.hpp"
#include "varno-schema-store/schema_store.hpp"
#include "varno-schema-store/web_source.hpp"

namespace varno::schema_store {

using schema::LoadedSource;
using schema::StoreResult;

namespace {

// On success the optional is set and takes over the parsed tree together with its line index. On a
// parse failure the error names the URI and carries the parser's own message as its reason.
StoreResult<std::optional<LoadedSource>> parse_source(const platform::Url& uri, std::string_view text) {
  auto parsed = json::parse_json(text);
  if (!parsed) {
    return platform::unexpected(
        SchemaStoreError::with_reason(SchemaStoreErrorKind::SchemaFileParseFailed, uri, parsed.error().message()));
  }
  return std::optional(LoadedSource{std::move(parsed->root), std::move(parsed->line_index)});
}

}  // namespace

// Tries the sources in a fixed order: URL check, resources declared by loaded documents, then one
// loader picked by scheme. A result without error may still hold no source, so callers have to
// test both levels.
StoreResult<std::optional<LoadedSource>> SchemaStore::load_source(const platform::Url& uri) {
  const bool remote = uri.scheme() == "http" || uri.scheme() == "https";
  // A refused URL touches neither the registry, nor the cache, nor the client.
  if (remote) {
    if (std::optional<SchemaStoreError> refused = check_schema_url(sources_, uri)) {
      return platform::unexpected(std::move(*refused));
    }
  }
  // `handled` separates two empty results: no registered resource answers for the URI, so the
  // scheme decides, or one does but its location leads to no node, so the search ends here.
  bool handled = false;
  auto registered = load_registered_resource(uri, handled);
  if (handled) return registered;
  if (uri.scheme() == "varno") return load_embedded_source(uri);
  if (uri.scheme() == "file") return load_file_source(uri);
  if (remote) return load_remote_source(uri);
  return platform::unexpected(SchemaStoreError::with_uri(SchemaStoreErrorKind::UnsupportedUriScheme, uri));
}

// Registry entries are looked up without the fragment, and they hold their document weakly, so an
// entry can outlive it.
StoreResult<std::optional<LoadedSource>> SchemaStore::load_registered_resource(const platform::Url& uri, bool& handled) {
  const platform::Url key = uri.without_fragment();
  const std::optional<schema::SchemaResourceEntry> entry = find_resource_entry(key);
  if (!entry) return std::optional<LoadedSource>();
  if (const schema::LoadedSchemaDocumentPtr document = entry->document.lock()) {
    // The document itself is read afresh; a resource inside it is its node.
    if (document->uri.href() == key.href()) return std::optional<LoadedSource>();
    const schema::SchemaResource* resource = document->find_resource(entry->resource_uri);
    if (resource == nullptr) return std::optional<LoadedSource>();
    // Set before the pointer is followed, so a location without a node ends the load with an empty
    // result and does not fall through to a file or the network.
    handled = true;
    const json::JsonNodeRef node = schema::find_json_pointer_target(document->root.ref(), resource->location);
    if (!node) return std::optional<LoadedSource>();
    return std::optional(LoadedSource{document->root.share(node), document->line_index});
  }
  // The document is gone. An entry for a resource inside another document can no longer be served,
  // so it is dropped and the URI is loaded by its scheme; an entry for the document itself stays.
  if (entry->document_uri.href() != key.href()) remove_resource_entry(key.href());
  return std::optional<LoadedSource>();
}

StoreResult<std::optional<LoadedSource>> SchemaStore::load_embedded_source(const platform::Url& uri) const {
  const std::optional<std::string_view> text = embedded_source_lookup(uri);
  if (!text) return platform::unexpected(SchemaStoreError::with_uri(SchemaStoreErrorKind::SchemaResourceNotFound, uri));
  return parse_source(uri, *text);
}

StoreResult<std::optional<LoadedSource>> SchemaStore::load_file_source(const platform::Url& uri) const {
  const std::optional<std::string> path = uri.to_file_path();
  if (!path) return platform::unexpected(SchemaStoreError::with_text(SchemaStoreErrorKind::InvalidSchemaUri, uri.href()));
  struct stat status {};
  // `stat` follows symbolic links, so a link to a regular file passes, while a directory or a
  // device is reported as not found before anything is opened.
  if (::stat(path->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return platform::unexpected(SchemaStoreError::with_path(SchemaStoreErrorKind::SchemaFileNotFound, *path));
  }
  std::ifstream file(*path, std::ios::binary);
  std::string text;
  if (file) text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // Text that is not UTF-8 counts as a read failure, so the parse error is kept for well-encoded
  // text with bad JSON.
  if (!file.is_open() || file.bad() || !platform::is_valid_utf8(text)) {
    return platform::unexpected(SchemaStoreError::with_path(SchemaStoreErrorKind::SchemaFileReadFailed, *path));
  }
  return parse_source(uri, text);
}

}  // namespace varno::schema_store
