#pragma once
// The schema sources of one run: the registry of the schema documents loaded
// through the store (each with a stamp of its source, so that a document loads
// once and again only when its source changes), the registry of the schema
// resources those documents declare, and the loading of source texts.
//
// A store may be shared between threads (the process-wide store of directive
// schemas is): both registries sit behind their own lock, held only for one
// lookup, copy or update and never while anything else is called, and never
// together. What one call loads and builds inside another (references
// resolved while a document is built) is tracked per thread and per store.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "varno-schema-store/schema/document_schema.hpp"
#include "varno-schema-store/schema/schema_source.hpp"
#include "varno-schema-store/schema/write_back_log.hpp"
#include "varno-schema-store/schema_entry.hpp"
#include "varno-schema-store/store_error.hpp"
#include "varno-schema-store/store_options.hpp"

namespace varno::schema_store {

namespace detail {
struct StoreCallScope;
}  // namespace detail

// The modification time (nanoseconds since the Unix epoch, saturating) and
// size of a document's source.
struct SourceStamp {
  std::uint64_t modified = 0;
  std::uint64_t size = 0;

  friend bool operator==(const SourceStamp&, const SourceStamp&) = default;
};

// The stamp of a file; none when its metadata cannot be read, or its time lies
// before the epoch.
std::optional<SourceStamp> file_stamp(const std::string& path);

// What the document registry keeps under a document URI: the document schema,
// or the error a reload of a document that had loaded gave.
struct SchemaDocumentEntry {
  std::optional<SourceStamp> source_stamp;
  std::variant<schema::DocumentSchemaPtr, SchemaStoreError> result;
};

class SchemaStore final : public schema::SchemaSource {
 public:
  // An empty store: no documents, no resources.
  explicit SchemaStore(SchemaSources sources);
  explicit SchemaStore(SchemaStoreOptions options = {});
  SchemaStore(const SchemaStore&) = delete;
  SchemaStore& operator=(const SchemaStore&) = delete;
  // Puts back the references this store resolved into shared slots, which
  // frees the schemas that came to hold themselves.
  ~SchemaStore() override;

  // The document schema the URI names (a fragment selects a part of it),
  // loading the document when the store does not hold it fresh; null when
  // there is no such document.
  schema::StoreResult<schema::DocumentSchemaPtr> get_schema_document(const platform::Url& uri) override;

  // Loads, registers and builds the document requested under `document_uri`
  // (no fragment); null when the store has no source for it.
  schema::StoreResult<schema::DocumentSchemaPtr> load_schema_document(const platform::Url& document_uri);

  schema::StoreResult<std::optional<schema::LoadedSource>> load_source(const platform::Url& uri) override;

  std::optional<schema::SchemaResourceEntry> find_resource_entry(const platform::Url& uri) const override;
  std::uint64_t resource_registry_version() const override;
  void publish_under_construction(const platform::Url& uri, schema::DocumentSchemaPtr document) override;
  void withdraw_under_construction(const platform::Url& uri) override;
  schema::WriteBackLog& write_back_log() override { return write_back_log_; }
  // True for resolutions at a place whose definitions are those of a
  // document of the built-in store, to schemas of built-in documents or read
  // in place: those documents are never released and refer only to one
  // another, so what such a slot resolves to is the same for every store.
  bool keeps_resolution(const schema::SchemaPlace& place, const schema::ReferableValueSchema& resolved) const override;

  // The registry's version when the registry holds no resources; none when
  // it holds some.
  std::optional<std::uint64_t> empty_registry_version() const;
  // Whether `definitions` are those of a document of the built-in store,
  // which lives as long as the process.
  static bool is_built_in_definitions(const schema::SchemaTable* definitions);

  // Stores the entry under `uri`, replacing an earlier one.
  void insert_schema_document(const platform::Url& uri, std::optional<SourceStamp> stamp,
                              std::variant<schema::DocumentSchemaPtr, SchemaStoreError> result);

  // The stamp of the URI's source: a file's, or that of an http(s) URI's cache
  // file; none for any other source and for any failure.
  std::optional<SourceStamp> compute_source_stamp(const platform::Url& uri) const;

  const SchemaSources& sources() const { return sources_; }
  const SchemaStoreOptions& options() const { return sources_.options; }

  // The one store of the built-in documents (`varno` URIs) in the process,
  // never released: every other store takes those documents from it, so each
  // built-in text is parsed and built once.
  static SchemaStore& built_in_documents();

  // Takes the configuration's directory (that of `config_path`) and, unless the
  // configuration switches schemas off, its `schemas` items and its catalogs'
  // entries. A catalog that cannot be loaded is the error; the entries before
  // it stay.
  std::optional<SchemaStoreError> load_config(const config::Config& config,
                                              const std::optional<std::filesystem::path>& config_path);
  std::optional<std::filesystem::path> config_dir() const;
  // Calls `visit` with the schema entries, which no configuration changes
  // while it runs.
  template <class Visit>
  decltype(auto) visit_schema_entries(Visit&& visit) const {
    std::shared_lock lock(schemas_mutex_);
    return visit(static_cast<const std::vector<SchemaEntry>&>(schemas_));
  }

 private:
  using CallScope = detail::StoreCallScope;

  schema::StoreResult<schema::DocumentSchemaPtr> find_or_load(const platform::Url& document_uri, CallScope& scope);
  schema::StoreResult<schema::DocumentSchemaPtr> load_into_registry(const platform::Url& document_uri,
                                                                    CallScope& scope);
  schema::StoreResult<schema::DocumentSchemaPtr> resource_of_other_document(const platform::Url& document_uri,
                                                                            const schema::SchemaResourceEntry& entry,
                                                                            const std::optional<SchemaDocumentEntry>& known,
                                                                            CallScope& scope);
  schema::StoreResult<schema::DocumentSchemaPtr> apply_fragment(const schema::DocumentSchemaPtr& document,
                                                                const platform::Url& document_uri,
                                                                const std::string& fragment);
  // Resolves the members of a root one-of, any-of or all-of.
  schema::StoreResult<bool> resolve_root_member_references(const schema::DocumentSchema& document);
  void register_resources(const schema::LoadedSchemaDocumentPtr& document);

  std::optional<SchemaDocumentEntry> find_document_entry(const platform::Url& document_uri) const;
  // The registry's entry under `document_uri` (no fragment) when a document
  // other than the one of that URI registered it; none otherwise.
  std::optional<schema::SchemaResourceEntry> resource_held_elsewhere(const platform::Url& document_uri) const;
  void remove_resource_entry(const std::string& key);

  // The roads of `load_source` by scheme.
  schema::StoreResult<std::optional<schema::LoadedSource>> load_registered_resource(const platform::Url& uri, bool& handled);
  schema::StoreResult<std::optional<schema::LoadedSource>> load_embedded_source(const platform::Url& uri) const;
  schema::StoreResult<std::optional<schema::LoadedSource>> load_file_source(const platform::Url& uri) const;
  // http and https: the trust policy, the cache and the HTTP client.
  schema::StoreResult<std::optional<schema::LoadedSource>> load_remote_source(const platform::Url& uri);
  std::optional<SourceStamp> remote_source_stamp(const platform::Url& uri) const;

  SchemaSources sources_;
  mutable std::shared_mutex documents_mutex_;
  std::unordered_map<std::string, SchemaDocumentEntry> documents_;
  mutable std::shared_mutex resources_mutex_;
  std::unordered_map<std::string, schema::SchemaResourceEntry> resources_;
  // Renewed under the registry's lock by every change to it.
  std::atomic<std::uint64_t> resources_version_ = next_registry_version();
  static std::uint64_t next_registry_version();
  schema::WriteBackLog write_back_log_;
  // In the built-in store only: the definitions tables of the documents it
  // registered, each kept alive so that its address names it alone.
  mutable std::shared_mutex kept_definitions_mutex_;
  std::vector<schema::SchemaTablePtr> kept_definitions_;
  mutable std::shared_mutex schemas_mutex_;
  std::vector<SchemaEntry> schemas_;
  mutable std::shared_mutex config_dir_mutex_;
  std::optional<std::filesystem::path> config_dir_;
};

}  // namespace varno::schema_store
