#pragma once
// Which schema governs one document: the root schema, from the document's
// `#:schema` comment or from the first schema entry whose patterns match the
// document's path, the sub-schemas that entries give parts of the document,
// and the rules and overrides the configuration sets for each schema taken.

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/expected.hpp"
#include "platform/url.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-schema-store/schema/document_schema.hpp"
#include "varno-schema-store/schema_entry.hpp"
#include "varno-schema-store/schema_store.hpp"
#include "varno-text/span.hpp"

namespace varno::schema_store {

struct SubSchemaTarget {
  platform::Url schema_uri;  // the sub-schema's loaded document
  bool strict = true;
  friend bool operator==(const SubSchemaTarget&, const SubSchemaTarget&) = default;
};

struct SourceSchema {
  // By sub-schema root, in the order the entries gave them.
  std::vector<std::pair<AccessorPattern, SubSchemaTarget>> sub_schemas;
  // The tables below are keyed by the text of a schema URI without fragment.
  std::unordered_map<std::string, config::SchemaFormatRules> format_rules;
  std::unordered_map<std::string, config::SchemaLintRules> lint_rules;
  std::unordered_map<std::string, SchemaOverrides> overrides;
  schema::DocumentSchemaPtr root_schema;
  // Taken from the entry behind the root schema (before there is one, from the
  // entry that made the record): its deprecation level and TOML version.
  std::optional<config::SeverityLevel> deprecated;
  std::optional<text::TomlVersion> toml_version;

  const SubSchemaTarget* find_sub_schema(const AccessorPattern& root) const;
};

// A document named by the URI its host or editor gives it, or by its path.
using DocumentSource = std::variant<platform::Url, std::filesystem::path>;

// A `#:schema` comment whose schema cannot be used: the error and the range of
// the comment's URL text.
struct SchemaDirectiveFailure {
  SchemaStoreError error;
  text::Span span;
};

// The document's `#:schema` comment first (the entries matching its path
// still give their sub-schemas and rules), then its path. Fails only for the
// schema the comment names.
platform::Expected<std::optional<SourceSchema>, SchemaDirectiveFailure> resolve_source_schema_from_ast(
    SchemaStore& store, const ast::Root& root, const std::optional<DocumentSource>& source);
// The same for a document whose `#:schema` comment the caller has read
// already, without a path (`find_schema_directive(root, std::nullopt)`).
platform::Expected<std::optional<SourceSchema>, SchemaDirectiveFailure> resolve_source_schema_from_ast(
    SchemaStore& store, const ast::Root& root, const std::optional<DocumentSource>& source,
    std::optional<ast::SchemaDirectiveUrl> directive);

// By the document's path or URI alone: an "untitled" URI has none; another
// scheme than "file" is UnsupportedSourceUri.
platform::Expected<std::optional<SourceSchema>, SchemaStoreError> resolve_source_schema_from_path(
    SchemaStore& store, const DocumentSource& source);

// The schema entries matching the path; entries whose documents do not load
// are passed over.
std::optional<SourceSchema> match_source_schema(SchemaStore& store, const std::filesystem::path& path);

// Whether a pattern matches the path relative to the configuration's
// directory, or else its absolute form.
bool path_matches_globs(const std::vector<platform::FileMatchGlob>& globs, const std::filesystem::path& relative,
                        const std::filesystem::path& absolute);

}  // namespace varno::schema_store
