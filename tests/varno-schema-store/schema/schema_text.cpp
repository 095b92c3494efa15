/*
 * Turns a schema that has been read into a short text, so that tests can compare structure as
 * strings. The two overloads call each other: one writes a reference without following it or steps
 * into a resolved schema, the other writes the kind name and goes through members or properties in
 * order.
 */
#include "schema_text.hpp"

namespace varno::schema::testing {

namespace {

// Indexed by the number of the schema's kind, so names must stand in the order of that enum, one
// for each kind.
constexpr const char* kKindNames[] = {"Boolean", "Integer", "Float", "String", "LocalDate", "LocalDateTime",
                                      "LocalTime", "OffsetDateTime", "Array", "Table", "OneOf", "AnyOf", "AllOf",
                                      "Null", "Always", "Never"};

}  // namespace

std::string describe(const ReferableValueSchema& entry) {
  if (const ReferenceSchema* reference = entry.as_reference()) {
    return std::string(reference_kind_keyword(reference->kind)) + "(" + reference->reference + ")" +
           (reference->sibling_node ? "+siblings" : "");
  }
  return describe(*entry.as_resolved()->value_schema);
}

std::string describe(const ValueSchema& schema) {
  std::string out = kKindNames[static_cast<int>(schema.kind())];
  if (const CombinatorFields* combinator = schema.as_combinator()) {
    out += "[";
    const auto members = combinator->schemas->snapshot();
    for (std::size_t i = 0; i < members.size(); ++i) out += (i ? ", " : "") + describe(members[i]);
    out += "]";
  } else if (const TableSchema* table = schema.as_table()) {
    out += "{";
    const auto properties = table->properties->snapshot();
    for (std::size_t i = 0; i < properties.size(); ++i) {
      out += (i ? ", " : "") + properties[i].first + ": " + describe(properties[i].second.schema);
    }
    out += "}";
  }
  return out;
}

}  // namespace varno::schema::testing
