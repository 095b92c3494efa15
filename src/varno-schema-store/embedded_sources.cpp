/*
 * Maps a URI to a built-in text in two stages: the host selects one of three path tables, then an
 * exact match on the path selects a row. The row holds an EmbeddedText value, which serves as the
 * index into kEmbeddedTexts. A wrong scheme, an unknown host and an unlisted path all give an
 * empty optional, so callers can't tell them apart.
 */
#include "varno-schema-store/embedded_sources.hpp"

#include <array>

#include "platform/builtin_hosts.hpp"
#include "varno-schema-store/embedded_texts.hpp"

namespace varno::schema_store {
namespace {

// Names a text by enumerator instead of holding it, so several paths can share one: the table and
// inline-table directives both lead to TableDirective. The path is a view, which suits the string
// literals used in these tables.
struct PathRow {
  std::string_view path;
  EmbeddedText text;
};

// Under either host of the public schema catalog.
constexpr std::array<PathRow, 4> kCatalogHostPaths = {{
    {"/api/json/catalog.json", EmbeddedText::Catalog},
    {"/cargo.json", EmbeddedText::CargoManifest},
    {"/pyproject.json", EmbeddedText::PythonProject},
    {"/varno.json", EmbeddedText::Configuration},
}};

// Without a host.
constexpr std::array<PathRow, 4> kHostlessPaths = {{
    {"/json/catalog.json", EmbeddedText::Catalog},
    {"/json/schemas/cargo.schema.json", EmbeddedText::CargoManifest},
    {"/json/schemas/pyproject.schema.json", EmbeddedText::PythonProject},
    {"/json/schemas/varno.schema.json", EmbeddedText::Configuration},
}};

// Under the directive host: each kind of directive by its path; kinds whose
// rules are the same share one text.
constexpr std::array<PathRow, 29> kDirectivePaths = {{
    {"/varno-document-directive.json", EmbeddedText::DocumentDirective},
    {"/varno-group-boundary-directive.json", EmbeddedText::GroupBoundaryDirective},
    {"/varno-key-directive.json", EmbeddedText::KeyDirective},
    {"/varno-key-table-directive.json", EmbeddedText::KeyTableDirective},
    {"/varno-key-inline-table-directive.json", EmbeddedText::KeyTableDirective},
    {"/varno-key-array-of-table-directive.json", EmbeddedText::KeyArrayOfTableDirective},
    {"/varno-root-table-directive.json", EmbeddedText::RootTableDirective},
    {"/varno-parent-table-directive.json", EmbeddedText::ParentTableDirective},
    {"/varno-table-directive.json", EmbeddedText::TableDirective},
    {"/varno-inline-table-directive.json", EmbeddedText::TableDirective},
    {"/varno-array-of-table-directive.json", EmbeddedText::ArrayOfTableDirective},
    {"/varno-array-directive.json", EmbeddedText::ArrayDirective},
    {"/varno-key-array-directive.json", EmbeddedText::KeyArrayDirective},
    {"/varno-boolean-directive.json", EmbeddedText::ScalarDirective},
    {"/varno-local-date-directive.json", EmbeddedText::ScalarDirective},
    {"/varno-local-time-directive.json", EmbeddedText::ScalarDirective},
    {"/varno-local-date-time-directive.json", EmbeddedText::ScalarDirective},
    {"/varno-offset-date-time-directive.json", EmbeddedText::ScalarDirective},
    {"/varno-key-boolean-directive.json", EmbeddedText::KeyScalarDirective},
    {"/varno-key-local-date-directive.json", EmbeddedText::KeyScalarDirective},
    {"/varno-key-local-time-directive.json", EmbeddedText::KeyScalarDirective},
    {"/varno-key-local-date-time-directive.json", EmbeddedText::KeyScalarDirective},
    {"/varno-key-offset-date-time-directive.json", EmbeddedText::KeyScalarDirective},
    {"/varno-string-directive.json", EmbeddedText::StringDirective},
    {"/varno-key-string-directive.json", EmbeddedText::KeyStringDirective},
    {"/varno-float-directive.json", EmbeddedText::FloatDirective},
    {"/varno-key-float-directive.json", EmbeddedText::KeyFloatDirective},
    {"/varno-integer-directive.json", EmbeddedText::IntegerDirective},
    {"/varno-key-integer-directive.json", EmbeddedText::KeyIntegerDirective},
}};

// N is deduced, so one function serves tables of different lengths. The declared length of a table
// must equal its number of rows: too many rows do not compile, but too few leave zeroed rows at
// the end, and these would match an empty path.
template <std::size_t N>
std::optional<std::string_view> find_path(const std::array<PathRow, N>& rows,
                                          std::string_view path) {
  for (const auto& row : rows) {
    // The enumerator is used directly as an index, so the order of kEmbeddedTexts must follow the
    // values of EmbeddedText. Adding or moving one without the other would serve the wrong text
    // under a valid path.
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
  // Both hosts share one table, so a path names the same text under either.
  if (host.text == platform::kCatalogMainHost || host.text == platform::kCatalogJsonHost) {
    return find_path(kCatalogHostPaths, uri.path());
  }
  if (host.text == platform::kDirectiveSchemaHost) return find_path(kDirectivePaths, uri.path());
  return std::nullopt;
}

}  // namespace varno::schema_store
