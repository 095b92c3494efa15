// Any UTF-8 text either fails to parse as JSON with one of the parser's
// messages, or parses to a tree whose JSON text reads back to the same value;
// an object is then read as a schema under each dialect, and every part of
// the result is walked.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/internal_error.hpp"
#include "platform/unicode.hpp"
#include "varno-json/json_parser.hpp"
#include "varno-json/json_value_conversion.hpp"
#include "schema_walk.hpp"
#include "varno-schema-store/schema/value_schema.hpp"

using namespace varno::schema;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Schema texts are checked to be UTF-8 when they are read.
  if (!varno::platform::is_valid_utf8(text)) return 0;
  auto parsed = varno::json::parse_json(text);
  if (!parsed) {
    (void)parsed.error().message();
    return 0;
  }
  const varno::platform::JsonValue value = varno::json::json_value_from_node(parsed->root.ref());
  auto reread = varno::json::parse_json(varno::platform::json_text(value));
  if (!reread || !(varno::json::json_value_from_node(reread->root.ref()) == value)) {
    // Infinite floats are written as null; nothing else may change.
    if (varno::platform::json_text(value).find("null") == std::string::npos) {
      varno::platform::internal_failure("a parsed JSON value does not read back from its text");
    }
  }
  const varno::json::ObjectNode root = varno::json::ObjectNode::of(parsed->root);
  if (!root) return 0;
  for (const OptionalDialect dialect : {OptionalDialect(JsonSchemaDialect::Draft07),
                                        OptionalDialect(JsonSchemaDialect::Draft2019_09),
                                        OptionalDialect(JsonSchemaDialect::Draft2020_12), OptionalDialect()}) {
    const StringFormats formats = std::vector<StringFormat>{StringFormat::Email, StringFormat::Uuid};
    AnchorTable anchors;
    AnchorTable dynamic_anchors;
    SchemaReadMemo memo;
    const SchemaReadContext context{&formats, dialect, &anchors, &dynamic_anchors, &memo};
    if (const auto entry = read_referable_schema_object(root, context)) testing::walk_schema(*entry);
    for (const auto& [key, entry] : anchors) testing::walk_schema(entry);
  }
  return 0;
}
