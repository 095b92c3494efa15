/*
 * Runs the whole path from two texts to comparable findings. The TOML text is parsed and turned
 * into a document tree, the schema text, if there is one, goes through a real file and a schema
 * store, and the validator's diagnostics are then rewritten as findings that quote the source they
 * cover. Input that cannot be set up throws instead of becoming a finding, so a broken case is not
 * mistaken for a validation result. The table helper runs its cases through this path and compares
 * findings in order.
 */
#include "validation_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include <fstream>
#include "varno-parser/parsed.hpp"
#include "varno-validator/validate/document.hpp"

namespace varno::validate::testing {

LoadedSchema::LoadedSchema(std::string_view text) {
  // mkdtemp needs the six trailing X characters and overwrites them in place, so the pattern is a
  // mutable string that holds the real directory name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "varno-validator-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  directory_ = pattern;
  const platform::Url url = write("schema.json", text);
  store_ = std::make_unique<schema_store::SchemaStore>();
  // Two layers can fail: the result may carry an error, or it may succeed without a document. The
  // exception text tells them apart.
  auto loaded = store_->get_schema_document(url);
  if (!loaded || !*loaded) {
    throw std::logic_error("the schema does not load: " + (loaded ? std::string("no document") : loaded.error().message()));
  }
  document_ = *loaded;
}

LoadedSchema::~LoadedSchema() {
  // The document is released before the store it came from, and the files go last. The error_code
  // overload keeps a failed removal from throwing out of the destructor.
  document_.reset();
  store_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

platform::Url LoadedSchema::write(const std::string& name, std::string_view text) const {
  const std::filesystem::path path = directory_ / name;
  // The stream is a temporary, so the file is flushed and closed at the end of this statement and
  // can be loaded as soon as the URL is returned.
  std::ofstream(path, std::ios::binary) << text;
  return *platform::Url::from_file_path(path.string());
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
  // Declared outside the branch because the context keeps a pointer to its store, which has to
  // stay alive through the validation below.
  std::unique_ptr<LoadedSchema> schema;
  schema_store::SchemaStore plain_store;
  SchemaContext context;
  context.store = &plain_store;
  if (!schema_text.empty()) {
    schema = std::make_unique<LoadedSchema>(schema_text);
    context.root_schema = schema->document_ptr();
    context.store = &schema->store();
  }
  // Runs after the defaults are in place, so it can replace the schema or the store as well as add
  // settings.
  if (configure) configure(context);
  Outcome outcome;
  std::optional<std::vector<document::Diagnostic>> found = validate_document_tree(*tree.root, context);
  // An absent list means valid. A list that holds nothing but warnings still makes this false,
  // although accepted() is then true.
  outcome.valid = !found;
  // Messages name the schema by its file's URL, which is shown as the URL
  // of "/schema.json" so that tables of cases do not depend on the directory.
  const std::string uri = schema ? schema->document().schema_uri->display_text() : std::string();
  if (found) {
    for (const document::Diagnostic& d : *found) {
      std::string message = d.message;
      // An empty search text matches at every position, so without this test the loop below would
      // insert text forever.
      if (!uri.empty()) {
        for (std::size_t at = message.find(uri); at != std::string::npos; at = message.find(uri, at)) {
          message.replace(at, uri.size(), "file:///schema.json");
        }
      }
      // The range is an offset pair into the TOML text: for "v = 11" a range from 4 to 6 quotes
      // "11".
      outcome.findings.push_back(
          {d.code, std::move(message), std::string(toml.substr(d.range.start, d.range.end - d.range.start)), d.level});
    }
  }
  return outcome;
}

void expect_findings(const std::vector<FindingsCase>& cases) {
  for (const FindingsCase& c : cases) {
    const Outcome outcome = validate_text(c.schema, c.toml);
    EXPECT_EQ(outcome.findings, c.findings) << c.name << "\n" << c.toml;
    EXPECT_EQ(outcome.valid, c.findings.empty()) << c.name << "\n" << c.toml;
  }
}

// Plain concatenation: the schema `true` with the extra `, "a": 1` gives `{"additionalProperties":
// true, "a": 1, "properties": {"v": true}}`. Without its leading comma the extra would break the
// JSON.
std::string schema_of_v(std::string_view schema, std::string_view root_extra) {
  return std::string(R"({"additionalProperties": true)") + std::string(root_extra) + R"(, "properties": {"v": )" +
         std::string(schema) + "}}";
}

}  // namespace varno::validate::testing
