/*
 * Prepares what an operation needs around one document: its configuration, override entry, schema
 * store, schema and TOML version. set_up_operation comes first and fills the OperationSetup that
 * the later steps read. The schema lookup then works on the parsed root, add_schema_versions
 * passes its versions to toml_version_in_force, and the version chosen there goes into
 * build_schema_context with the schema and the store. The store may still be missing after setup,
 * in which case OperationSetup::schema_store() makes it at first use from the configuration.
 */
#include "varno-lib/setup.hpp"

#include "config/config_file.hpp"
#include "config/override_match.hpp"
#include "varno-schema-store/http_client.hpp"
#include "varno-schema-store/schema_directive.hpp"

namespace varno::lib {

platform::Expected<void, EntryError> set_up_operation(config::ConfigSource source,
                                                      std::string_view file_path,
                                                      OperationSetup& setup) {
  // The environment names the user files, which only a search reads. Never
  // destroyed: pool threads may still read it while the process exits.
  static const auto* const unsearched = new config::ConfigSearchPlaces();
  // The kind of source is tested before either branch moves it, and only a searched configuration
  // pays for reading the environment.
  auto loaded = std::holds_alternative<config::SearchedConfig>(source)
                    ? config::load_library_config(std::move(source),
                                                  config::ConfigSearchPlaces::from_environment())
                    : config::load_library_config(std::move(source), *unsearched);
  if (!loaded) {
    return platform::unexpected(
        EntryError{EntryError::Kind::Config, config::format_config_file_error(loaded.error())});
  }
  setup.config = std::move(loaded->config);
  setup.config_path = std::move(loaded->path);

  // Configurations resolved by the binding always carry `enabled = false`:
  // there the store loads no configured schema and no catalog, so it cannot
  // fail here and is left to be made where it is used.
  if (!schemas_switched_off(*setup.config)) {
    auto store = open_schema_store(*setup.config, setup.config_path);
    // On this return `setup` already holds the configuration and its path but no store and no
    // chosen override, so a caller must not go on with it.
    if (!store) return platform::unexpected(EntryError{EntryError::Kind::SchemaStore, store.error().message()});
    setup.store = std::move(*store);
  }

  // Needs the configuration and its path in place. The result points into the configuration's
  // override list, so that configuration must stay alive and unchanged while the entry is used.
  setup.chosen_override = choose_override(*setup.config, file_path, setup.config_path);
  return {};
}

namespace {

// A store made with the configuration's `schema` options, nothing loaded yet.
// The client this build has holds nothing and serves every store.
std::unique_ptr<schema_store::SchemaStore> empty_store(const config::Config& config) {
  // Initialised once even when several threads make their first store together, and never
  // destroyed, so process exit cannot take the client from a store still in use.
  static const auto* const client =
      new std::shared_ptr<schema_store::HttpClient>(std::make_shared<schema_store::DefaultHttpClient>());
  schema_store::SchemaStoreOptions options;
  // Without a `schema` section the options keep their defaults.
  if (config.schema) {
    options.strict = config.schema->strict;
    options.format = config.schema->format;
    options.lint = config.schema->lint;
  }
  return std::make_unique<schema_store::SchemaStore>(
      schema_store::SchemaSources::with_client(std::move(options), *client));
}

}  // namespace

// Requires `config` to be set. The check and the assignment take no lock, so one setup serves one
// thread at a time. A store made here has the options but has not gone through load_config.
schema_store::SchemaStore& OperationSetup::schema_store() {
  if (!store) store = empty_store(*config);
  return *store;
}

// A configuration with no `schema` section counts as switched on.
bool schemas_switched_off(const config::Config& config) {
  return config.schema && config.schema->enabled == false;
}

platform::Expected<std::unique_ptr<schema_store::SchemaStore>, schema_store::SchemaStoreError> open_schema_store(
    const config::Config& config, const std::optional<std::filesystem::path>& config_path) {
  auto store = empty_store(config);
  if (schemas_switched_off(config)) return store;
  // load_config returns a value only on failure, so a true result is the error case, and the
  // partly loaded store is destroyed on return.
  if (auto failed = store->load_config(config, config_path)) return platform::unexpected(std::move(*failed));
  return store;
}

namespace {

// `directive` is the document's "#:schema" comment read without a path.
DocumentSchemaLookup look_up_with_directive(schema_store::SchemaStore& store, const ast::Root& root,
                                            std::string_view file_path, bool report_failure,
                                            std::optional<ast::SchemaDirectiveUrl> directive) {
  using schema_store::DocumentSource;
  // A document without a path has no source: only its own comment can name a schema.
  const std::optional<DocumentSource> source =
      file_path.empty() ? std::nullopt : std::optional<DocumentSource>(std::filesystem::path(file_path));
  auto found = schema_store::resolve_source_schema_from_ast(store, root, source, std::move(directive));
  if (found) return {std::move(*found), std::nullopt};
  // A caller that wants no report gets an empty lookup: neither the warning nor the second attempt
  // by path below.
  if (!report_failure) return {};
  DocumentSchemaLookup lookup;
  // Being a warning, this does not count as an error in lint_document_findings, so the document
  // tree and validation steps can still run.
  lookup.resolution_warning = document::Diagnostic{"schema-resolution", found.error().error.message(), std::nullopt,
                                                   found.error().span, document::DiagnosticLevel::Warning};
  // After a failure the path alone may still give a schema, so a lookup can carry both a warning
  // and a schema. A failure of this second attempt is dropped, and the first one stays the
  // reported one.
  if (source) {
    if (auto by_path = schema_store::resolve_source_schema_from_path(store, *source)) {
      lookup.source_schema = std::move(*by_path);
    }
  }
  return lookup;
}

}  // namespace

DocumentSchemaLookup look_up_document_schema(schema_store::SchemaStore& store, const ast::Root& root,
                                             std::string_view file_path, bool report_failure) {
  return look_up_with_directive(store, root, file_path, report_failure,
                                schema_store::find_schema_directive(root, std::nullopt));
}

DocumentSchemaLookup look_up_document_schema(OperationSetup& setup, const ast::Root& root,
                                             std::string_view file_path, bool report_failure) {
  // True only when a store is already open and has at least one entry. A missing store is not made
  // just to ask.
  const bool has_entries =
      setup.store && !setup.store->visit_schema_entries([](const auto& entries) { return entries.empty(); });
  // The comment is read once, here, and handed on.
  std::optional<ast::SchemaDirectiveUrl> directive = schema_store::find_schema_directive(root, std::nullopt);
  // With no entries and no comment nothing can name a schema, so the run ends here without making
  // a store. With a comment alone, the lookup goes on and makes the store if needed, even when
  // configured schemas are switched off.
  if (!has_entries && !directive) return {};
  return look_up_with_directive(setup.schema_store(), root, file_path, report_failure, std::move(directive));
}

// Leaves `head_directive` to the caller, and leaves all of `sources` as it was when there is no
// schema.
void add_schema_versions(const std::optional<schema_store::SourceSchema>& source_schema,
                         TomlVersionSources& sources) {
  if (!source_schema) return;
  sources.source_schema = source_schema->toml_version;
  if (source_schema->root_schema) sources.document_schema = source_schema->root_schema->toml_version;
}

const config::OverrideItem* choose_override(const config::Config& config,
                                            std::string_view source_path,
                                            const std::optional<std::filesystem::path>& config_path) {
  if (!config.overrides || config.overrides->empty()) return nullptr;
  // The text depends on the path and not on the entry, so it is built once for the whole list.
  const std::string text =
      config::override_match_text(std::filesystem::path(source_path), config_path);
  // The first match wins: if entries 0 and 2 both match, entry 0 is returned and entry 2 is never
  // tried, so the order in the configuration matters.
  for (const config::OverrideItem& entry : *config.overrides) {
    if (config::override_matches_text(text, entry)) return &entry;
  }
  return nullptr;
}

// The sources rank from nearest to the document to most general. If only `document_schema` and the
// configuration give a version, the schema's wins; if nothing does, the result is V1_0_0.
text::TomlVersion toml_version_in_force(const TomlVersionSources& sources,
                                        const config::Config& config) {
  if (sources.head_directive) return *sources.head_directive;
  if (sources.source_schema) return *sources.source_schema;
  if (sources.document_schema) return *sources.document_schema;
  return config.toml_version.value_or(text::TomlVersion::V1_0_0);
}

schema_store::SchemaContext build_schema_context(const std::optional<schema_store::SourceSchema>& source_schema,
                                                 schema_store::SchemaStore& store, text::TomlVersion version,
                                                 const std::optional<comment_directive::VarnoDocumentDirectiveContent>& head,
                                                 std::optional<config::SeverityLevel> deprecation_fallback) {
  schema_store::SchemaContext context;
  if (source_schema) {
    context.root_schema = source_schema->root_schema;
    // The context keeps plain pointers to the caller's schema and store, so both must outlive it.
    context.source_schema = &*source_schema;
    context.deprecation_level = source_schema->deprecated;
  }
  // The schema's own deprecation level wins, and the configured one only fills a gap.
  if (!context.deprecation_level) context.deprecation_level = deprecation_fallback;
  context.store = &store;
  context.toml_version = version;
  if (head && head->schema) context.strict = head->schema->strict;
  // A store that has registered nothing takes its documents from the
  // built-in store alone: the run may then use what earlier runs on this
  // thread resolved in those documents.
  if (context.root_schema) {
    // The test is whether a version is present, not its value, so a version of 0 would still
    // count. Otherwise `resolutions` stays unset.
    if (const std::optional<std::uint64_t> clean = store.empty_registry_version()) {
      context.resolutions = std::make_shared<schema::ResolutionMemo>(
          store, *clean, &schema_store::SchemaStore::is_built_in_definitions);
    }
  }
  return context;
}

// Gives no level when any step down to the rule is missing. Every set value other than Error
// becomes Warn, so a new severity would need its own case here.
std::optional<config::SeverityLevel> configured_deprecation_level(const config::Config& config) {
  if (!config.schema || !config.schema->lint || !config.schema->lint->rules) return std::nullopt;
  const auto& deprecated = config.schema->lint->rules->deprecated;
  if (!deprecated) return std::nullopt;
  return *deprecated == config::SchemaDeprecatedSeverity::Error ? config::SeverityLevel::Error
                                                                 : config::SeverityLevel::Warn;
}

}  // namespace varno::lib
