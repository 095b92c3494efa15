#pragma once
// Catalog documents: which schema belongs to which files. A catalog is a JSON
// object whose "schemas" list names each schema with its file-name patterns and
// address; every other key, at either level, is passed over. The reader builds
// the records directly from the text and stops at the first failure, whose
// message says what was wrong and where.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/expected.hpp"
#include "platform/url.hpp"

namespace varno::schema_store {

struct JsonCatalogSchema {
  std::string name;
  std::string description;
  std::vector<std::string> file_match;  // "fileMatch"; absent: empty
  platform::Url url;                    // an absolute URI
  friend bool operator==(const JsonCatalogSchema&, const JsonCatalogSchema&) = default;
};

struct JsonCatalog {
  std::vector<JsonCatalogSchema> schemas;  // in document order
  friend bool operator==(const JsonCatalog&, const JsonCatalog&) = default;
};

struct CatalogReadError {
  std::string message;
  std::uint32_t line = 0;    // of the byte where the failure was found, from 1
  std::uint32_t column = 0;  // in bytes, from 1

  // The message followed by " at line L column C".
  std::string text() const;
  friend bool operator==(const CatalogReadError&, const CatalogReadError&) = default;
};

// Reads a catalog from a UTF-8 text.
platform::Expected<JsonCatalog, CatalogReadError> catalog_from_json(std::string_view text);
// The same over a fetched body, whose strings must be valid UTF-8.
platform::Expected<JsonCatalog, CatalogReadError> catalog_from_json_bytes(std::string_view bytes);

}  // namespace varno::schema_store
