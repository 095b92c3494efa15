#pragma once
// Validating one value of the document tree: a configured sub-schema for its
// place takes precedence over the schema in force, then the value goes to
// the validation of its kind.

#include <optional>

#include "varno-document/document_tree.hpp"
#include "varno-validator/validate/evaluation.hpp"
#include "varno-validator/validate/schema_run.hpp"
#include "varno-validator/validate/validation_run.hpp"

namespace varno::validate {

ValidationResult validate_value(const document::DocumentTreeValue& value, const ValuePath& path,
                                const CurrentSchema* in_force, ValidationRun& run);

// The validation of a value against the configured sub-schema for its place,
// when there is one that is not in force already: `validate` runs with it
// and its result is the answer. A sub-schema that cannot be loaded is passed
// over without a finding.
template <class Validate>
std::optional<ValidationResult> validate_with_subschema(ValidationRun& run, const ValuePath& path,
                                                        const CurrentSchema* in_force, Validate validate);

// ---- definition ----

class SubschemaSwitch {
 public:
  // The sub-schema to switch to at `path`; none when there is none, it
  // failed to load, or the walk switched to it at this very place already.
  static std::optional<CurrentSchema> find(ValidationRun& run, const ValuePath& path, const CurrentSchema* in_force);

  // Marks the switch at `path` while the value is validated against `schema`.
  SubschemaSwitch(ValidationRun& run, const ValuePath& path, const CurrentSchema& schema);
  SubschemaSwitch(const SubschemaSwitch&) = delete;
  SubschemaSwitch& operator=(const SubschemaSwitch&) = delete;
  ~SubschemaSwitch();

 private:
  ValidationRun& run_;
};

template <class Validate>
std::optional<ValidationResult> validate_with_subschema(ValidationRun& run, const ValuePath& path,
                                                        const CurrentSchema* in_force, Validate validate) {
  if (!has_sub_schemas(run.context())) [[likely]] return std::nullopt;
  std::optional<CurrentSchema> subschema = SubschemaSwitch::find(run, path, in_force);
  if (!subschema) return std::nullopt;
  SubschemaSwitch mark(run, path, *subschema);
  return validate(&*subschema);
}

}  // namespace varno::validate
