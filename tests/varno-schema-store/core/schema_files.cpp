/*
 * Turns schemas and resolution results into short strings a test can compare, and reaches a
 * document's root or one of its properties through a store. property_of fetches the document,
 * takes its root and hands over to property_at, whose result outcome can print by way of describe.
 * A failed fetch stays an error in property_of, while root_of folds it into the same empty
 * optional as an absent document.
 */
#include "schema_files.hpp"

namespace varno::schema_store::testing {

namespace {

// Indexed by the numeric value of the schema's kind, so the names must stand in the order of that
// enumeration; one inserted out of place shifts those after it.
constexpr const char* kKindNames[] = {"Boolean", "Integer", "Float", "String", "LocalDate", "LocalDateTime",
                                      "LocalTime", "OffsetDateTime", "Array", "Table", "OneOf", "AnyOf", "AllOf",
                                      "Null", "Always", "Never"};

std::string annotations(const schema::ValueSchema& schema) {
  std::string out;
  schema.visit([&](const auto& record) {
    // Tested at compile time for each record type, so one lambda can visit records that have no
    // such field.
    if constexpr (requires { record.title; }) {
      if (record.title) out += ":" + *record.title;
    }
    if constexpr (requires { record.description; }) {
      if (record.description) out += "'" + *record.description;
    }
  });
  return out;
}

}  // namespace

std::string describe(const schema::ReferableValueSchema& entry) {
  // A reference is printed as keyword and target without being followed, so the recursion ends
  // here even if the target leads back to the enclosing schema.
  if (const schema::ReferenceSchema* reference = entry.as_reference()) {
    return std::string(schema::reference_kind_keyword(reference->kind)) + "(" + reference->reference + ")";
  }
  return describe(*entry.as_resolved()->value_schema);
}

std::string describe(const schema::ValueSchema& schema) {
  std::string out = kKindNames[static_cast<int>(schema.kind())] + annotations(schema);
  if (const schema::CombinatorFields* combinator = schema.as_combinator()) {
    out += "[";
    const auto members = combinator->schemas->snapshot();
    for (std::size_t i = 0; i < members.size(); ++i) out += (i ? ", " : "") + describe(members[i]);
    out += "]";
  } else if (const schema::TableSchema* table = schema.as_table()) {
    out += "{";
    const auto keys = table->properties->keys();
    for (std::size_t i = 0; i < keys.size(); ++i) out += (i ? ", " : "") + keys[i];
    out += "}";
  }
  return out;
}

std::string outcome(const schema::ResolveResult& result) {
  // Three states are kept apart: an error, a success holding nothing, and a success holding a
  // schema.
  if (!result) return "error: " + result.error().message();
  if (!*result) return "none";
  return describe(*(*result)->value_schema);
}

std::optional<schema::CurrentSchema> root_of(SchemaStore& store, const platform::Url& uri) {
  auto document = store.get_schema_document(uri);
  if (!document || !*document) return std::nullopt;
  return schema::current_schema_of_document(**document);
}

schema::ResolveResult property_at(SchemaStore& store, const schema::CurrentSchema& current, std::string_view key) {
  const schema::TableSchema* table = current.value_schema->as_table();
  // A schema that is not a table has no properties, which counts as nothing found, not as an
  // error.
  if (table == nullptr) return std::optional<schema::CurrentSchema>();
  return schema::resolve_map_entry(table->properties, key, schema::SchemaPlace::of(current), store);
}

schema::ResolveResult property_of(SchemaStore& store, const platform::Url& uri, std::string_view key) {
  auto document = store.get_schema_document(uri);
  if (!document) return platform::unexpected(std::move(document.error()));
  if (!*document) return std::optional<schema::CurrentSchema>();
  const std::optional<schema::CurrentSchema> root = schema::current_schema_of_document(**document);
  if (!root) return std::optional<schema::CurrentSchema>();
  return property_at(store, *root, key);
}

}  // namespace varno::schema_store::testing
