// Every validation keyword, per dialect, against TOML documents: the cases
// of tests/data/validator/conformance, written from the JSON Schema
// specification. "common.json" runs under each of the three dialects, the
// file of a dialect under that dialect alone. A case holds when the document
// gets no error exactly when it is valid (warnings, such as strict-mode
// findings, do not count).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/json_value.hpp"
#include "varno-json/json_parser.hpp"
#include "validation_fixture.hpp"

namespace varno::validate {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string data_path(const std::string& name) {
  const char* root = std::getenv("VARNO_TEST_DATA");
  return std::string(root ? root : "tests/data") + "/validator/conformance/" + name;
}

// The schema text with "$schema" naming the dialect, for an object schema.
std::string with_dialect(std::string_view schema_text, std::string_view dialect_uri) {
  if (schema_text.empty() || schema_text.front() != '{') return std::string(schema_text);
  std::string text = "{\"$schema\": \"" + std::string(dialect_uri) + "\"";
  const std::string_view rest = schema_text.substr(1);
  if (rest.find_first_not_of(" \n}") != std::string_view::npos) text += ", ";
  text += rest;
  return text;
}

struct Dialect {
  const char* name;
  const char* uri;
  const char* file;
};

constexpr Dialect kDialects[] = {
    {"draft-07", "http://json-schema.org/draft-07/schema#", "draft-07.json"},
    {"2019-09", "https://json-schema.org/draft/2019-09/schema", "2019-09.json"},
    {"2020-12", "https://json-schema.org/draft/2020-12/schema", "2020-12.json"},
};

void run_file(const std::string& file, const Dialect& dialect) {
  const std::string text = read_file(data_path(file));
  ASSERT_FALSE(text.empty()) << file;
  auto parsed = json::parse_json(text);
  ASSERT_TRUE(parsed) << file;
  for (json::JsonNodeRef group : parsed->root->as_array()) {
    const json::JsonObjectRef object = group.as_object();
    const std::string description(*object.get("description").as_string());
    const json::JsonNodeRef schema_node = object.get("schema");
    const std::string schema_text(text.substr(schema_node.span().start, schema_node.span().end - schema_node.span().start));
    const std::string schema = with_dialect(schema_text, dialect.uri);
    for (json::JsonNodeRef test : object.get("tests").as_array()) {
      const std::string toml(*test.as_array()[0].as_string());
      const bool valid = *test.as_array()[1].as_bool();
      const testing::Outcome outcome = testing::validate_text(schema, toml);
      EXPECT_EQ(outcome.accepted(), valid) << dialect.name << ": " << description << "\n" << toml << "\nfindings:"
                                           << ::testing::PrintToString(outcome.findings);
    }
  }
}

TEST(Conformance, CommonKeywordsInEveryDialect) {
  for (const Dialect& dialect : kDialects) run_file("common.json", dialect);
}

TEST(Conformance, Draft07) { run_file(kDialects[0].file, kDialects[0]); }
TEST(Conformance, Draft2019_09) { run_file(kDialects[1].file, kDialects[1]); }
TEST(Conformance, Draft2020_12) { run_file(kDialects[2].file, kDialects[2]); }

}  // namespace
}  // namespace varno::validate
