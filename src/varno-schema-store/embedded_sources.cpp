#include "varno-schema-store/embedded_sources.hpp"

#include <array>

#include "platform/builtin_hosts.hpp"
#include "varno-schema-store/embedded_texts.hpp"

namespace varno::schema_store {
namespace {

struct PathRow {
  std::string_view path;
  EmbeddedText text;
};

// Under either host of the public schema catalog.
constexpr std::array<PathRow, 3> kCatalogHostPaths = {{
    {"/api/json/catalog.json", EmbeddedText::Catalog},
    {"/cargo.json", EmbeddedText::CargoManifest},
    {"/pyproject.json", EmbeddedText::PythonProject},
}};

// Without a host.
constexpr std::array<PathRow, 3> kHostlessPaths = {{
    {"/json/catalog.json", EmbeddedText::Catalog},
    {"/json/schemas/cargo.schema.json", EmbeddedText::CargoManifest},
    {"/json/schemas/pyproject.schema.json", EmbeddedText::PythonProject},
}};

template <std::size_t N>
std::optional<std::string_view> find_path(const std::array<PathRow, N>& rows,
                                          std::string_view path) {
  for (const auto& row : rows) {
    if (row.path == path) return kEmbeddedTexts[static_cast<std::size_t>(row.text)];
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> embedded_source_lookup(const platform::Url& uri) {
  if (uri.scheme() != "varno") return std::nullopt;
  const auto& host = uri.host();
  // "varno:/p" has no host and "varno:///p" an empty one: both name a host-less path.
  if (host.kind == platform::UrlHostKind::None || host.kind == platform::UrlHostKind::Empty) {
    return find_path(kHostlessPaths, uri.path());
  }
  if (host.text == platform::kCatalogMainHost || host.text == platform::kCatalogJsonHost) {
    return find_path(kCatalogHostPaths, uri.path());
  }
  return std::nullopt;
}

}  // namespace varno::schema_store
