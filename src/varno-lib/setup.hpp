#pragma once
// The steps both library operations begin with: the configuration, the
// request's schema sources, and the `overrides` entry that applies to the
// document; and the TOML version in force.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "config/config.hpp"
#include "config/library_config.hpp"
#include "platform/expected.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-document/diagnostic.hpp"
#include "varno-comment-directive/document.hpp"
#include "varno-lib/entry_error.hpp"
#include "varno-schema-store/schema_context.hpp"
#include "varno-schema-store/schema_store.hpp"
#include "varno-schema-store/source_schema.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::lib {

struct OperationSetup {
  // Shared with the binding's cache, which may hand the same configuration to
  // other requests at once: never changed.
  std::shared_ptr<const config::Config> config;
  std::optional<std::filesystem::path> config_path;
  // The first `overrides` entry matching the document, if any; points into
  // `*config`, so the setup is never copied.
  const config::OverrideItem* chosen_override = nullptr;
  // The request's schema store, with the configured schema sources loaded.
  // A configuration that switches schemas off gives the store nothing to
  // load: it is then made on first use, as schema_store() is called, and a
  // request that never needs it (a format without a schema, a lint that
  // finds an error) never makes it.
  std::unique_ptr<schema_store::SchemaStore> store;

  schema_store::SchemaStore& schema_store();

  OperationSetup() = default;
  OperationSetup(const OperationSetup&) = delete;
  OperationSetup& operator=(const OperationSetup&) = delete;
};

// Reads the configuration from `source`, opens the request's schema store and
// chooses the override entry for `file_path` (as the caller gave it). A
// configuration that cannot be found, read or parsed is the configuration
// error; a configured schema source that cannot be loaded, the schema-store
// error.
platform::Expected<void, EntryError> set_up_operation(config::ConfigSource source,
                                                      std::string_view file_path,
                                                      OperationSetup& setup);

// Whether the configuration switches schemas off (`schema.enabled = false`):
// a store then loads no configured schema, no catalog and not even the
// configuration's directory, so that loading it can neither fail nor change it.
bool schemas_switched_off(const config::Config& config);

// A store made with the configuration's `schema` options, its configured
// schemas and catalogs loaded.
platform::Expected<std::unique_ptr<schema_store::SchemaStore>, schema_store::SchemaStoreError> open_schema_store(
    const config::Config& config, const std::optional<std::filesystem::path>& config_path);

// The schema of the document: named by its "#:schema" comment, else by the
// entries matching `file_path`. Only the lint reports a comment whose schema
// cannot be used: a "schema-resolution" warning over the comment's URL, after
// which the schema is looked up by the path alone.
struct DocumentSchemaLookup {
  std::optional<schema_store::SourceSchema> source_schema;
  std::optional<document::Diagnostic> resolution_warning;
};
DocumentSchemaLookup look_up_document_schema(schema_store::SchemaStore& store, const ast::Root& root,
                                             std::string_view file_path, bool report_failure);
// The same through the setup's store, which is made only when the document has
// a "#:schema" comment or the store can hold entries: without either the
// lookup finds nothing.
DocumentSchemaLookup look_up_document_schema(OperationSetup& setup, const ast::Root& root,
                                             std::string_view file_path, bool report_failure);

// The first entry, in list order, whose file patterns match the document.
const config::OverrideItem* choose_override(const config::Config& config,
                                            std::string_view source_path,
                                            const std::optional<std::filesystem::path>& config_path);

// What can decide the TOML version, strongest first.
struct TomlVersionSources {
  std::optional<text::TomlVersion> head_directive;     // `toml-version` of the head directive
  std::optional<text::TomlVersion> source_schema;      // the source schema's own version
  std::optional<text::TomlVersion> document_schema;    // `x-varno-toml-version` of its root document
};

// The versions a source schema gives: its entry's, and its root document's.
void add_schema_versions(const std::optional<schema_store::SourceSchema>& source_schema,
                         TomlVersionSources& sources);

// The first version the sources give, else the configuration's, else v1.0.0.
text::TomlVersion toml_version_in_force(const TomlVersionSources& sources,
                                        const config::Config& config);

// The schema context of a run over the document whose schemas are
// `source_schema` (kept alive by the caller while the context is used): the
// deprecation level of the document's schema entry, else `deprecation_fallback`;
// the strict switch of the head directive.
schema_store::SchemaContext build_schema_context(const std::optional<schema_store::SourceSchema>& source_schema,
                                                 schema_store::SchemaStore& store, text::TomlVersion version,
                                                 const std::optional<comment_directive::VarnoDocumentDirectiveContent>& head,
                                                 std::optional<config::SeverityLevel> deprecation_fallback);

// The level the lint operation gives findings on deprecated values when the
// document's schema entry sets none: `schema.lint.rules.deprecated` of the configuration.
std::optional<config::SeverityLevel> configured_deprecation_level(const config::Config& config);

}  // namespace varno::lib
