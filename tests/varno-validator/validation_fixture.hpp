#pragma once
// Small TOML documents validated against schema texts: the findings with the
// source text each one covers, so that tables of cases can state code,
// message, level and range at a glance.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "varno-document/diagnostic.hpp"
#include "varno-json/json_node.hpp"
#include "varno-validator/validate/schema_run.hpp"

namespace varno::validate::testing {

// A schema document read from its text, with what it was read from.
struct LoadedSchema {
  json::JsonValueNode root;
  schema::SchemaReadMemo memo;
  schema::AnchorTable anchors;
  schema::AnchorTable dynamic_anchors;
  DocumentSchema document;
};

std::unique_ptr<LoadedSchema> load_schema(std::string_view text, std::string_view uri = "file:///schema.json");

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
// context first.
Outcome validate_text(std::string_view schema_text, std::string_view toml,
                      const std::function<void(SchemaContext&)>& configure = {});

}  // namespace varno::validate::testing
