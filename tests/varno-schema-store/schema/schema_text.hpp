#pragma once
// Schema texts read the way a document's reader reads its root: the parsed
// tree, the anchor tables and the memo kept together with what was read.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "varno-json/json_parser.hpp"
#include "varno-schema-store/schema/value_schema.hpp"

namespace varno::schema::testing {

struct ReadSchema {
  json::ObjectNode root;
  StringFormats formats;
  AnchorTable anchors;
  AnchorTable dynamic_anchors;
  SchemaReadMemo memo;
  std::optional<ReferableValueSchema> entry;

  SchemaReadContext context(OptionalDialect dialect) {
    return SchemaReadContext{&formats, dialect, &anchors, &dynamic_anchors, &memo};
  }
  // The value schema read in place; fails the test for a reference or none.
  const ValueSchema& value() const {
    if (!entry || !entry->is_resolved()) throw std::logic_error("the schema did not read in place");
    return *entry->as_resolved()->value_schema;
  }
};

inline json::ObjectNode parse_object(std::string_view text) {
  auto parsed = json::parse_json(text);
  if (!parsed) throw std::logic_error("schema text does not parse: " + parsed.error().message());
  return json::ObjectNode::of(parsed->root);
}

// Reads the object `text` with `read_referable_schema_object`.
inline std::unique_ptr<ReadSchema> read_schema(std::string_view text, OptionalDialect dialect,
                                               StringFormats formats = std::nullopt) {
  auto read = std::make_unique<ReadSchema>();
  read->root = parse_object(text);
  read->formats = std::move(formats);
  read->entry = read_referable_schema_object(read->root, read->context(dialect));
  return read;
}

// A short form of a schema for comparing structure in tables: kind names,
// combinator members in brackets, table property names in braces, and
// references as "$ref(text)" ("+siblings" when a sibling node is kept).
std::string describe(const ReferableValueSchema& entry);
std::string describe(const ValueSchema& schema);

}  // namespace varno::schema::testing
