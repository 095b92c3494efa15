#include "validation_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-json/json_parser.hpp"
#include "varno-parser/parsed.hpp"
#include "varno-validator/validate/document.hpp"

namespace varno::validate::testing {

std::unique_ptr<LoadedSchema> load_schema(std::string_view text, std::string_view uri) {
  auto loaded = std::make_unique<LoadedSchema>();
  auto parsed = json::parse_json(text);
  if (!parsed) throw std::logic_error("schema text does not parse: " + parsed.error().message());
  loaded->root = parsed->root;
  auto url = platform::Url::parse(uri);
  if (!url) throw std::logic_error("bad schema URI");
  loaded->document.uri = std::make_shared<const platform::Url>(*url);
  const json::JsonNodeRef root = loaded->root.ref();
  if (std::optional<bool> constant = root.as_bool()) {
    loaded->document.node = std::make_shared<const schema::SchemaNode>(schema::SchemaNode::constant(*constant, root.span()));
    loaded->document.value_schema =
        *constant ? std::make_shared<const schema::ValueSchema>(schema::AlwaysSchema{std::nullopt, std::nullopt, root.span()})
                  : std::make_shared<const schema::ValueSchema>(schema::NeverSchema{root.span()});
    return loaded;
  }
  const json::ObjectNode object = json::ObjectNode::of(loaded->root);
  schema::OptionalDialect dialect;
  const json::JsonNodeRef declared = object->get("$schema");
  if (declared && declared.is_string()) {
    if (auto schema_uri = platform::Url::parse(*declared.as_string())) {
      dialect = schema::json_schema_dialect_of_uri(*schema_uri);
    }
  }
  const json::JsonNodeRef listed_formats = object->get("x-varno-string-formats");
  if (listed_formats && listed_formats.is_array()) {
    const json::JsonArrayRef formats = listed_formats.as_array();
    std::vector<schema::StringFormat> listed;
    for (json::JsonNodeRef name : formats) {
      if (auto text_name = name.is_string() ? name.as_string() : std::nullopt) {
        if (auto format = schema::parse_string_format_name(*text_name)) listed.push_back(*format);
      }
    }
    loaded->document.string_formats = std::move(listed);
  }
  loaded->document.asserts_format = !dialect || *dialect == schema::JsonSchemaDialect::Draft07;
  schema::SchemaReadContext context{&loaded->document.string_formats, dialect, &loaded->anchors,
                                    &loaded->dynamic_anchors, &loaded->memo};
  std::optional<schema::ReferableValueSchema> entry = schema::read_referable_schema_object(object, context);
  if (!entry || !entry->is_resolved()) throw std::logic_error("the root schema is not read in place");
  loaded->document.value_schema = entry->as_resolved()->value_schema;
  loaded->document.node = entry->as_resolved()->node;
  if (!loaded->document.node) {
    loaded->document.node = std::make_shared<const schema::SchemaNode>(
        schema::SchemaNode::keywords(schema::read_schema_node(object, dialect, &loaded->memo.nodes)));
  }
  return loaded;
}

std::ostream& operator<<(std::ostream& out, const Finding& finding) {
  return out << "{" << finding.code << ", \"" << finding.message << "\", `" << finding.covers << "`, "
             << document::diagnostic_level_text(finding.level) << "}";
}

Finding error(std::string code, std::string message, std::string covers) {
  return {std::move(code), std::move(message), std::move(covers), document::DiagnosticLevel::Error};
}

Finding warning(std::string code, std::string message, std::string covers) {
  return {std::move(code), std::move(message), std::move(covers), document::DiagnosticLevel::Warning};
}

bool Outcome::accepted() const {
  return std::none_of(findings.begin(), findings.end(),
                      [](const Finding& f) { return f.level == document::DiagnosticLevel::Error; });
}

Outcome validate_text(std::string_view schema_text, std::string_view toml,
                      const std::function<void(SchemaContext&)>& configure) {
  const text::TomlVersion version = text::TomlVersion::V1_1_0;
  const parser::Parsed parsed = parser::parse(toml);
  if (!parsed.errors.empty()) throw std::logic_error("the TOML text does not parse: " + std::string(toml));
  const ast::DecodedTextPool pool = ast::DecodedTextPool::build(parsed.tape, version);
  document_tree::DocumentTree tree = document_tree::into_document_tree(ast::Root(parsed), version, pool);
  if (!tree.errors.empty()) throw std::logic_error("the TOML text has tree errors: " + std::string(toml));
  std::unique_ptr<LoadedSchema> schema;
  SchemaContext context;
  if (!schema_text.empty()) {
    schema = load_schema(schema_text);
    context.root_schema = &schema->document;
  }
  if (configure) configure(context);
  Outcome outcome;
  std::optional<std::vector<document::Diagnostic>> found = validate_document_tree(*tree.root, context);
  outcome.valid = !found;
  if (found) {
    for (const document::Diagnostic& d : *found) {
      outcome.findings.push_back({d.code, d.message, std::string(toml.substr(d.range.start, d.range.end - d.range.start)),
                                  d.level});
    }
  }
  return outcome;
}

}  // namespace varno::validate::testing
