#pragma once
// Small TOML documents validated against schema texts: the findings with the
// source text each one covers, so that tables of cases can state code,
// message, level and range at a glance.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "varno-document/diagnostic.hpp"
#include "varno-schema-store/schema_store.hpp"
#include "varno-validator/validate/schema_run.hpp"

namespace varno::validate::testing {

// A schema text written to a temporary file and loaded through a store, as a
// document's "#:schema" comment would load it.
class LoadedSchema {
 public:
  explicit LoadedSchema(std::string_view text);
  LoadedSchema(const LoadedSchema&) = delete;
  LoadedSchema& operator=(const LoadedSchema&) = delete;
  ~LoadedSchema();

  schema_store::SchemaStore& store() { return *store_; }
  const DocumentSchema& document() const { return *document_; }
  const schema::DocumentSchemaPtr& document_ptr() const { return document_; }
  // A further schema file beside the first, for references to other documents.
  platform::Url write(const std::string& name, std::string_view text) const;

 private:
  std::filesystem::path directory_;
  std::unique_ptr<schema_store::SchemaStore> store_;
  schema::DocumentSchemaPtr document_;
};

struct Finding {
  std::string code;
  std::string message;
  std::string covers;  // the source text of the finding's range
  document::DiagnosticLevel level = document::DiagnosticLevel::Error;

  friend bool operator==(const Finding&, const Finding&) = default;
};
std::ostream& operator<<(std::ostream& out, const Finding& finding);

Finding error(std::string code, std::string message, std::string covers);
Finding warning(std::string code, std::string message, std::string covers);

struct Outcome {
  bool valid = false;  // validate_document_tree answered "valid"
  std::vector<Finding> findings;

  // No finding at level Error.
  bool accepted() const;
};

// Validates `toml` (which must parse without errors) against the schema
// text, or against no schema when it is empty. `configure` may set up the
// context first. The schema's file is "schema.json" in a fresh directory.
Outcome validate_text(std::string_view schema_text, std::string_view toml,
                      const std::function<void(SchemaContext&)>& configure = {});

// One document against one schema, and the findings it must get in order.
struct FindingsCase {
  std::string name;
  std::string schema;
  std::string toml;
  std::vector<Finding> findings;
};

// Checks each case: its findings, and that the document validates exactly
// when it has none.
void expect_findings(const std::vector<FindingsCase>& cases);

// A root schema whose open table has the property "v" with `schema`, and
// `root_extra` (", "-led keywords) at the root.
std::string schema_of_v(std::string_view schema, std::string_view root_extra = "");

}  // namespace varno::validate::testing
