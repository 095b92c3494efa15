/*
 * Combines the store's schema entries and a document's own schema comment into one record of root
 * schema, sub-schemas, rules and strictness. The entries are walked in order, and the first one to
 * load for the root, or for a given sub-schema root, keeps that place. Resolution from the syntax
 * tree runs the same path matching first and then puts the comment's schema over the matched root,
 * keeping the strictness and TOML version found by path. Schemas that fail to load are skipped
 * when an entry names them, but are an error when the comment does.
 */
#include "varno-schema-store/source_schema.hpp"

#include <system_error>

#include "config/path_text.hpp"
#include "varno-schema-store/schema_directive.hpp"

namespace varno::schema_store {
namespace {

namespace fs = std::filesystem;
using Kind = SchemaStoreErrorKind;

// The document with another `strict`, on a copy: the registry's document keeps its own.
schema::DocumentSchemaPtr with_strict(const schema::DocumentSchemaPtr& document, std::optional<bool> strict) {
  // No copy is made when there is nothing to change. An unset `strict` counts as a value here: it
  // replaces one that the document has set.
  if (!document || document->strict == strict) return document;
  auto copy = std::make_shared<schema::DocumentSchema>(*document);
  copy->strict = strict;
  return copy;
}

// The key comes from the loaded document's URI, not from the entry's, so two entries that load the
// same document share one row in each table. The document's `schema_uri` has to be set.
std::string table_key(const schema::DocumentSchema& document) { return document.schema_uri->without_fragment().href(); }

// The rules of one entry into the tables, under the document's key; overrides always.
void insert_rules(SourceSchema& source, const std::string& key, const SchemaEntry& entry) {
  // Absent rules leave an earlier row for the same key in place, whereas present ones replace it
  // whole; nothing is merged rule by rule.
  if (entry.format_rules) source.format_rules.insert_or_assign(key, *entry.format_rules);
  if (entry.lint_rules) source.lint_rules.insert_or_assign(key, *entry.lint_rules);
  source.overrides.insert_or_assign(key, entry.overrides);
}

std::optional<fs::path> source_path_of(const DocumentSource& source) {
  if (const auto* path = std::get_if<fs::path>(&source)) {
    std::error_code error;
    // Canonicalizing resolves symbolic links but fails for a file that does not exist, for example
    // an unsaved one; the path is then used as given. Paths taken from a file URI below are not
    // canonicalized.
    if (auto canonical = fs::canonical(*path, error); !error) return canonical;
    return *path;
  }
  const auto& uri = std::get<platform::Url>(source);
  if (uri.scheme() != "file") return std::nullopt;
  if (auto path = uri.to_file_path()) return fs::path(*path);
  return std::nullopt;
}

}  // namespace

// The pointer leads into `sub_schemas`, so adding a sub-schema can invalidate it.
const SubSchemaTarget* SourceSchema::find_sub_schema(const AccessorPattern& root) const {
  for (const auto& [pattern, target] : sub_schemas) {
    if (pattern == root) return &target;
  }
  return nullptr;
}

bool path_matches_globs(const std::vector<platform::FileMatchGlob>& globs, const fs::path& relative,
                        const fs::path& absolute) {
  for (const auto& glob : globs) {
    if (glob.matches(relative.native())) return true;
    // The two forms are equal when the document lies outside the configuration directory, and a
    // second test would then give the same answer.
    if (relative != absolute && glob.matches(absolute.native())) return true;
  }
  return false;
}

// Builds the record entry by entry. The strictness of sub-schemas whose entries leave it open is
// settled only after the loop, because the root entry may come later than they do.
std::optional<SourceSchema> match_source_schema(SchemaStore& store, const fs::path& path) {
  // Without entries nothing can match: the path is not even made absolute.
  if (store.visit_schema_entries([](const std::vector<SchemaEntry>& entries) { return entries.empty(); })) {
    return std::nullopt;
  }
  const fs::path absolute = absolute_path(path);
  fs::path relative = absolute;
  if (const auto directory = store.config_dir()) {
    if (auto inside = config::strip_path_prefix(absolute.native(), directory->native())) relative = *inside;
  }
  return store.visit_schema_entries([&](const std::vector<SchemaEntry>& entries) -> std::optional<SourceSchema> {
    std::optional<SourceSchema> source;
    std::vector<const AccessorPattern*> unset_strict;  // sub-schema roots the final pass decides
    for (const auto& entry : entries) {
      // Exclusion wins over inclusion, and both are tested against the relative and the absolute
      // form.
      if (!path_matches_globs(entry.include_globs, relative, absolute) ||
          path_matches_globs(entry.exclude_globs, relative, absolute)) {
        continue;
      }
      // Entries that cannot change the result are passed over before loading.
      if (source && (entry.sub_root ? source->find_sub_schema(*entry.sub_root) != nullptr
                                    : static_cast<bool>(source->root_schema))) {
        continue;
      }
      auto loaded = store.get_schema_document(entry.schema_uri);
      // A failed or empty load claims no place, so a later matching entry can still supply the
      // root or the same sub-schema.
      if (!loaded || !*loaded) continue;
      const schema::DocumentSchemaPtr& document = *loaded;
      const std::string key = table_key(*document);
      if (entry.sub_root) {
        if (!source) source = SourceSchema{{}, {}, {}, {}, nullptr, entry.deprecated, std::nullopt};
        // The pointers lead into `entries` and are used only within this visit.
        if (!entry.strict) unset_strict.push_back(&*entry.sub_root);
        // Provisional when the entry sets no `strict`: the store's option, or else true, stands
        // until the final pass.
        const bool strict = entry.strict.value_or(store.options().strict.value_or(true));
        source->sub_schemas.emplace_back(*entry.sub_root, SubSchemaTarget{*document->schema_uri, strict});
        insert_rules(*source, key, entry);
      } else {
        // A root entry starts a new record, so its tables begin with its own rules alone.
        // Sub-schema entries that come after it add their rows to these tables.
        SourceSchema adopted;
        insert_rules(adopted, key, entry);
        adopted.root_schema = with_strict(document, entry.strict);
        adopted.deprecated = entry.deprecated;
        adopted.toml_version = entry.toml_version;
        if (source) {
          // The sub-schemas stay; the rules of the entries before this one do not.
          adopted.sub_schemas = std::move(source->sub_schemas);
          if (source->toml_version) adopted.toml_version = source->toml_version;
        }
        source = std::move(adopted);
      }
    }
    if (source) {
      // Example: a sub-schema entry without `strict` first gets true when the store sets no
      // option. If the root entry then sets false, this pass changes the sub-schema to false as
      // well. Sub-schemas whose entries set `strict` themselves are not in `unset_strict` and keep
      // their value.
      const bool strict = source->root_schema && source->root_schema->strict
                              ? *source->root_schema->strict
                              : store.options().strict.value_or(true);
      for (auto& [pattern, target] : source->sub_schemas) {
        for (const AccessorPattern* root : unset_strict) {
          if (*root == pattern) target.strict = strict;
        }
      }
    }
    return source;
  });
}

platform::Expected<std::optional<SourceSchema>, SchemaStoreError> resolve_source_schema_from_path(
    SchemaStore& store, const DocumentSource& source) {
  // A path matches as given, without being canonicalized here. An untitled document is a success
  // without a schema, not an error.
  if (const auto* path = std::get_if<fs::path>(&source)) return match_source_schema(store, *path);
  const auto& uri = std::get<platform::Url>(source);
  if (uri.scheme() == "untitled") return std::optional<SourceSchema>();
  if (uri.scheme() != "file") return platform::unexpected(SchemaStoreError::with_uri(Kind::UnsupportedSourceUri, uri));
  const auto path = uri.to_file_path();
  if (!path) return platform::unexpected(SchemaStoreError::with_uri(Kind::SourceUriParseFailed, uri));
  return match_source_schema(store, *path);
}

platform::Expected<std::optional<SourceSchema>, SchemaDirectiveFailure> resolve_source_schema_from_ast(
    SchemaStore& store, const ast::Root& root, const std::optional<DocumentSource>& source) {
  return resolve_source_schema_from_ast(store, root, source, find_schema_directive(root, std::nullopt));
}

platform::Expected<std::optional<SourceSchema>, SchemaDirectiveFailure> resolve_source_schema_from_ast(
    SchemaStore& store, const ast::Root& root, const std::optional<DocumentSource>& source,
    std::optional<ast::SchemaDirectiveUrl> directive) {
  if (!directive) {
    if (!source) return std::optional<SourceSchema>();
    auto by_path = resolve_source_schema_from_path(store, *source);
    // Without a comment, a source URI that cannot be used means no schema; its error is dropped,
    // since failures here are only for the comment's schema.
    return by_path ? std::move(*by_path) : std::optional<SourceSchema>();
  }
  // The document's path changes only what a file path or a file URL names;
  // a URL of another scheme, read already, stays as it is. Besides that, the
  // path serves only to match the store's entries, so the file system is
  // asked for the source's canonical path only when one of the two needs it.
  const platform::Url* read = directive->parsed_url();
  // True for a file URL and also for text that gave no URL at all, as both may read differently
  // once the document's path is known.
  const bool read_with_path = !(read != nullptr && read->scheme() != "file");
  const bool has_entries =
      !store.visit_schema_entries([](const std::vector<SchemaEntry>& entries) { return entries.empty(); });
  const std::optional<fs::path> source_path =
      source && (read_with_path || has_entries) ? source_path_of(*source) : std::nullopt;
  if (source_path && read_with_path) {
    // This assignment ends the life of what `read` points to, so the URL is fetched again below.
    // The result is dereferenced without a test, which relies on the same tree yielding its
    // comment again.
    directive = find_schema_directive(root, std::optional<std::string_view>(source_path->native()));
  }
  const platform::Url* uri = directive->parsed_url();
  if (uri == nullptr) {
    return platform::unexpected(SchemaDirectiveFailure{
        SchemaStoreError::with_text(Kind::InvalidSchemaUriOrFilePath, *directive->unusable_text()),
        directive->url_span});
  }
  std::optional<SourceSchema> matched = source_path ? match_source_schema(store, *source_path) : std::nullopt;
  SourceSchema base = matched ? std::move(*matched) : SourceSchema{};
  // What the entries would have given the root: its strictness and version.
  const std::optional<bool> strict = base.root_schema ? base.root_schema->strict : std::nullopt;
  const std::optional<text::TomlVersion> version =
      base.toml_version ? base.toml_version : (base.root_schema ? base.root_schema->toml_version : std::nullopt);
  auto loaded = store.get_schema_document(*uri);
  if (!loaded) return platform::unexpected(SchemaDirectiveFailure{std::move(loaded).error(), directive->url_span});
  // An empty load leaves the root found by path in place. Otherwise the comment's schema takes the
  // matched root's strictness, and an unset one clears the schema's own.
  if (*loaded) base.root_schema = with_strict(*loaded, strict);
  base.toml_version = version;
  return std::optional<SourceSchema>(std::move(base));
}

}  // namespace varno::schema_store
