/*
 * Decides whether the schema in force for a value stays or gives way to one rebuilt from its node
 * for the value's JSON type. derive_type_schema first asks the run whether this schema, type and
 * own-forms test were already found to leave the schema in place, and otherwise derives the answer
 * anew: first the cases where the schema stays or can never match, then select_type_schema, which
 * asks the run for the rebuilt record. Changes are made on copies, so the schema in force is left
 * as it was.
 */
#include "varno-validator/validate/type_selection.hpp"

#include <memory>

namespace varno::validate {
namespace {

bool all_of_is_joined(const schema::ValueSchema& value_schema) {
  const schema::SchemaCombinators* combinators = value_schema.combinators();
  return combinators && combinators->all_of && combinators->all_of->synthesized;
}

// The node has to be a constant itself: the never schema made in derive_type_schema_anew has no
// node, so it does not count here.
bool is_literal_boolean_schema(const CurrentSchema& schema) {
  const SchemaKind kind = schema.value_schema->kind();
  return (kind == SchemaKind::Always || kind == SchemaKind::Never) && schema.node && schema.node->as_constant();
}

}  // namespace

bool schema_corresponds_to(SchemaKind kind, JsonSchemaType type) {
  switch (kind) {
    case SchemaKind::Boolean: return type == JsonSchemaType::Boolean;
    case SchemaKind::Integer: return type == JsonSchemaType::Integer;
    // This holds one way only: an Integer record does not correspond to Number.
    case SchemaKind::Float: return type == JsonSchemaType::Number || type == JsonSchemaType::Integer;
    case SchemaKind::String:
    case SchemaKind::LocalDate:
    case SchemaKind::LocalDateTime:
    case SchemaKind::LocalTime:
    case SchemaKind::OffsetDateTime: return type == JsonSchemaType::String;
    case SchemaKind::Array: return type == JsonSchemaType::Array;
    case SchemaKind::Table: return type == JsonSchemaType::Object;
    default: return false;
  }
}

bool schema_accepts_value_kind(const schema::ValueSchema& value_schema, const schema::SchemaNode* node,
                               JsonSchemaType type) {
  if (node == nullptr || !node->admits_kind(type)) return false;
  // For type Integer, a String record ends here with true, while a Float record goes on to the
  // checks below.
  if (!schema_corresponds_to(value_schema.kind(), type)) return true;
  if (all_of_is_joined(value_schema)) return false;
  return node->has_semantic_reference_siblings(type, false);
}

std::optional<CurrentSchema> select_type_schema(const CurrentSchema& candidate, JsonSchemaType type,
                                                ValidationRun& run) {
  const schema::SchemaNode* node = candidate.node.get();
  if (node == nullptr || !node->admits_kind(type)) return std::nullopt;
  if (schema_corresponds_to(candidate.value_schema->kind(), type) &&
      !schema_accepts_value_kind(*candidate.value_schema, node, type)) {
    return candidate;
  }
  CurrentSchema selected = candidate;
  // When the run gives no record, the copy keeps the candidate's, so the caller still gets a
  // schema rather than none.
  if (schema::ValueSchemaPtr built = run.kind_schema(candidate.node, type)) selected.value_schema = std::move(built);
  return selected;
}

namespace {

std::optional<CurrentSchema> derive_type_schema_anew(const CurrentSchema* in_force, JsonSchemaType type,
                                                     OwnForms own_forms, ValidationRun& run) {
  const schema::SchemaNode* node = in_force->node.get();
  const SchemaKind kind = in_force->value_schema->kind();
  // This has to come before the own-form branch, which answers none for a node that does not admit
  // the type and would leave the schema in force instead of the never schema.
  if (node && node->has_semantic_reference_siblings(type, true) && !node->admits_kind(type)) {
    CurrentSchema never = *in_force;
    never.node = nullptr;
    never.value_schema = std::make_shared<const schema::ValueSchema>(schema::NeverSchema{node->span()});
    return never;
  }
  if (own_forms(kind) || is_literal_boolean_schema(*in_force)) {
    if (node == nullptr || !node->admits_kind(type)) return std::nullopt;
    if (own_forms(kind) && (all_of_is_joined(*in_force->value_schema) ||
                            !node->has_semantic_reference_siblings(type, false))) {
      return std::nullopt;
    }
  } else if (in_force->value_schema->is_combinator()) {
    const schema::SchemaKeywords* keywords = node ? node->as_keywords() : nullptr;
    if (keywords == nullptr || !(keywords->type || schema::keywords_constrain_type(*keywords, type))) {
      return std::nullopt;
    }
  }
  std::optional<CurrentSchema> selected = select_type_schema(*in_force, type, run);
  // On a restart select_type_schema answers none for a null node, which ends the rebuilding.
  if (selected) selected->node = nullptr;
  return selected;
}

}  // namespace

std::optional<CurrentSchema> derive_type_schema(const CurrentSchema* in_force, JsonSchemaType type,
                                                OwnForms own_forms, ValidationRun& run) {
  if (in_force == nullptr) return std::nullopt;
  // A schema with a node that stays in force once stays for every value of
  // the type: the run remembers it.
  const bool remembered = in_force->node != nullptr;
  if (remembered && run.type_schema_stays(*in_force, type, own_forms)) return std::nullopt;
  std::optional<CurrentSchema> derived = derive_type_schema_anew(in_force, type, own_forms, run);
  // Only the staying outcome is remembered; a replacement is derived again on each call.
  if (!derived && remembered) run.remember_type_schema_stays(*in_force, type, own_forms);
  return derived;
}

}  // namespace varno::validate
