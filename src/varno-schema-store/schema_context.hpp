#pragma once
// What the schema-driven work of one run (a lint's validation, a format's
// schema edits, the validation of comment directives) shares: the schemas the
// store chose for the document, the store itself, the guard against work that
// leads back to itself, and the settings that hold for the whole run.

#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "config/enums.hpp"
#include "varno-accessor/accessor.hpp"
#include "varno-schema-store/schema/current_schema.hpp"
#include "varno-schema-store/schema/in_progress_set.hpp"
#include "varno-schema-store/schema/resolution_memo.hpp"
#include "varno-schema-store/schema_store.hpp"
#include "varno-schema-store/source_schema.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::schema_store {

struct SchemaContext {
  schema::DocumentSchemaPtr root_schema;  // the document's schema as a whole
  // The store's choice for the document: its sub-schemas and per-schema rules.
  const SourceSchema* source_schema = nullptr;
  std::shared_ptr<schema::InProgressSet> in_progress = schema::InProgressSet::create();
  SchemaStore* store = nullptr;
  // The level of findings on deprecated values when per-schema rules set none.
  std::optional<config::SeverityLevel> deprecation_level;
  text::TomlVersion toml_version = text::kDefaultTomlVersion;
  std::optional<bool> strict;  // the document directive's; overrides every current schema's
  // What the run's entries resolved to, made on first use.
  std::shared_ptr<schema::ResolutionMemo> resolutions;

  // The configured sub-schema that fits the path best (see
  // `schema::find_accessor_pattern_entry`), as a current schema; none to keep
  // `current`, which is already that sub-schema when its document and a set
  // strict setting are the same.
  schema::StoreResult<std::optional<schema::CurrentSchema>> get_subschema(std::span<const accessor::Accessor> path,
                                                                          const schema::CurrentSchema* current) const;
};

}  // namespace varno::schema_store
