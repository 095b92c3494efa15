// The built-in Cargo manifest and Python project schemas against the
// manifests of tests/data/schemas: each valid one validates without an
// error, each invalid one gets an error on the value its entry names (with
// the code it names, when it names one).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "varno-accessor/pattern_accessor.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-parser/parsed.hpp"
#include "varno-schema-store/schema_store.hpp"
#include "varno-validator/validate/document.hpp"

namespace varno::validate {
namespace {

// Runs the built-in schemas over manifest files kept as test data. An index file lists the cases
// in two groups; cases_of turns each group into plain records, and every manifest is then parsed,
// validated through a schema store and judged by its findings. For an invalid manifest, place_of
// first turns the entry's path into a text range, and an error counts only inside it. Warnings
// never decide a case; they appear just in the listing printed on failure.
std::string data_directory() {
  const char* root = std::getenv("VARNO_TEST_DATA");
  // The fallback is relative, so without the variable the test depends on the working directory.
  // Callers append bare file names, hence the closing slash.
  return std::string(root ? root : "tests/data") + "/schemas/";
}

// Binary mode keeps the bytes as they are, so spans match the file. A file that can't be opened
// reads as an empty string; for the index, the checks for empty groups then fail the test.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A TOML text with its tree, kept together.
struct ParsedDocument {
  // Members are initialized in this order, and each later one is built from earlier ones. The
  // parser must get this member and not the constructor's parameter, which has been moved from by
  // then.
  std::string text;
  parser::Parsed parsed;
  ast::DecodedTextPool pool;
  document_tree::DocumentTree tree;

  explicit ParsedDocument(std::string source)
      : text(std::move(source)),
        parsed(parser::parse(text)),
        pool(ast::DecodedTextPool::build(parsed.tape, text::TomlVersion::V1_0_0)),
        tree(document_tree::into_document_tree(ast::Root(parsed), text::TomlVersion::V1_0_0, pool)) {}
};

struct ManifestCase {
  std::string schema;
  std::string file;
  // Path of the value the error must be on; empty means the whole document.
  std::string at;
  // Empty accepts an error with any code.
  std::string code;
};

// A missing key and a value that is not a string both give an empty string, which is how an entry
// leaves out "at" or "code".
std::string text_of(const document::DocumentTreeTable& table, std::string_view key) {
  const document::DocumentTreeValue* value = table.find(key);
  return value && value->kind() == document::ValueKind::String ? std::string(value->as_string().text) : std::string();
}

std::vector<ManifestCase> cases_of(const ParsedDocument& index, std::string_view group) {
  std::vector<ManifestCase> cases;
  const document::DocumentTreeValue* list = index.tree.root->find(group);
  if (list == nullptr) return cases;
  for (const document::DocumentTreeValue& item : list->as_array().values) {
    const document::DocumentTreeTable& entry = item.as_table();
    cases.push_back({text_of(entry, "schema"), text_of(entry, "file"), text_of(entry, "at"), text_of(entry, "code")});
  }
  return cases;
}

// The range a finding about the value at `at` may cover: the value and its key.
std::optional<text::Span> place_of(const document::DocumentTreeTable& root, std::string_view at) {
  // The root's range lets an error anywhere in that range count.
  if (at.empty()) return root.range;
  const auto path = accessor::parse_pattern_accessor(at);
  if (!path) return std::nullopt;
  const document::DocumentTreeTable* table = &root;
  const document::DocumentTreeValue* value = nullptr;
  std::optional<text::Span> key_range;
  for (const accessor::PatternAccessor& step : *path) {
    if (step.kind() == accessor::PatternAccessor::Kind::Key) {
      if (table == nullptr) return std::nullopt;
      // The path is followed literally: a key step needs a table and an index step an array that
      // is long enough, otherwise there is no place and the test names the path.
      const document::TableEntry* entry = table->entries.find(step.key());
      if (entry == nullptr) return std::nullopt;
      value = &entry->value;
      key_range = entry->key.range;
    } else {
      if (value == nullptr || !value->is_array() || step.index() >= value->as_array().values.size()) return std::nullopt;
      value = &value->as_array().values[step.index()];
      // An array item has no key of its own, so the key of the array must not widen the item's
      // range.
      key_range.reset();
    }
    // Null after a scalar or an array, so that a key step following it ends the search.
    table = value->is_table() ? &value->as_table() : nullptr;
  }
  // With a key at 10 to 14 and its value at 17 to 20, the place is 10 to 20.
  return key_range ? document::cover(*key_range, value->range()) : value->range();
}

std::optional<std::vector<document::Diagnostic>> validate_manifest(const ParsedDocument& manifest,
                                                                   const std::string& schema_uri) {
  schema_store::SchemaStore store;
  auto loaded = store.get_schema_document(*platform::Url::parse(schema_uri));
  if (!loaded || !*loaded) throw std::logic_error("the built-in schema does not load: " + schema_uri);
  SchemaContext context;
  context.root_schema = *loaded;
  // The context points to the local store, so validation has to finish before this function
  // returns.
  context.store = &store;
  return validate_document_tree(*manifest.tree.root, context);
}

std::string listing(const std::optional<std::vector<document::Diagnostic>>& found, const std::string& text) {
  std::string out;
  if (!found) return out;
  for (const document::Diagnostic& d : *found) {
    // Shows at most 60 bytes of the text: a range from 100 to 500 is cut at 160.
    out += "  " + d.code + " " + std::string(document::diagnostic_level_text(d.level)) + " `" +
           text.substr(d.range.start, std::min<std::size_t>(d.range.end - d.range.start, 60)) + "`: " + d.message +
           "\n";
  }
  return out;
}

TEST(BuiltinSchemas, ManifestsOfTheTestData) {
  const ParsedDocument index(read_file(data_directory() + "index.toml"));
  ASSERT_TRUE(index.parsed.errors.empty());
  const std::vector<ManifestCase> valid = cases_of(index, "valid");
  const std::vector<ManifestCase> invalid = cases_of(index, "invalid");
  // Without these two checks a misspelt or missing group would leave its loop with nothing to do
  // and the test would pass.
  ASSERT_FALSE(valid.empty());
  ASSERT_FALSE(invalid.empty());
  for (const ManifestCase& c : valid) {
    const ParsedDocument manifest(read_file(data_directory() + c.file));
    ASSERT_TRUE(manifest.parsed.errors.empty() && manifest.tree.errors.empty()) << c.file;
    const auto found = validate_manifest(manifest, c.schema);
    const bool has_error = found && std::any_of(found->begin(), found->end(), [](const document::Diagnostic& d) {
      return d.level == document::DiagnosticLevel::Error;
    });
    EXPECT_FALSE(has_error) << c.file << "\n" << listing(found, manifest.text);
  }
  for (const ManifestCase& c : invalid) {
    const ParsedDocument manifest(read_file(data_directory() + c.file));
    ASSERT_TRUE(manifest.parsed.errors.empty() && manifest.tree.errors.empty()) << c.file;
    // Resolved before validating, so a wrong path in the index is reported as such and not as a
    // missing error.
    const std::optional<text::Span> place = place_of(*manifest.tree.root, c.at);
    ASSERT_TRUE(place) << c.file << ": no value at " << c.at;
    const auto found = validate_manifest(manifest, c.schema);
    // The finding must lie wholly within the place. With a place of 10 to 20, an error at 17 to 20
    // counts, while one at 5 to 20, on something that encloses the value, does not. Further errors
    // elsewhere do no harm.
    const bool rejected_there = found && std::any_of(found->begin(), found->end(), [&](const document::Diagnostic& d) {
      return d.level == document::DiagnosticLevel::Error && d.range.start >= place->start && d.range.end <= place->end &&
             (c.code.empty() || d.code == c.code);
    });
    EXPECT_TRUE(rejected_there) << c.file << ": expected " << (c.code.empty() ? "an error" : c.code) << " at " << c.at
                                << "\n" << listing(found, manifest.text);
  }
}

}  // namespace
}  // namespace varno::validate
