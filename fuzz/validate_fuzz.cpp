// A fuzzed input, split at its first NUL byte into a JSON schema and a TOML
// document, goes through the validator: the schema is loaded from a temporary
// file through a store, the document's tree is validated against it, and every
// finding must lie inside the document's text. Nothing may crash, hang or leak.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "fuzz_directory.hpp"
#include "platform/unicode.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-parser/parsed.hpp"
#include "varno-schema-store/schema_store.hpp"
#include "varno-validator/validate/document.hpp"

using namespace varno;
using fuzzing::fuzz_directory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  if (split == std::string_view::npos) return 0;
  const std::string_view schema_text = input.substr(0, split);
  const std::string toml(input.substr(split + 1));
  if (!platform::is_valid_utf8(schema_text)) return 0;
  std::ofstream(fuzz_directory() / "schema.json", std::ios::binary | std::ios::trunc) << schema_text;

  const text::TomlVersion version = text::TomlVersion::V1_1_0;
  const parser::Parsed parsed = parser::parse(toml);
  if (!parsed.errors.empty()) return 0;
  const ast::DecodedTextPool pool = ast::DecodedTextPool::build(parsed.tape, version);
  document_tree::DocumentTree tree = document_tree::into_document_tree(ast::Root(parsed), version, pool);
  schema_store::SchemaStore store;
  auto document = store.get_schema_document(*platform::Url::from_file_path((fuzz_directory() / "schema.json").string()));
  if (!document || !*document) return 0;
  schema_store::SchemaContext context;
  context.root_schema = *document;
  context.store = &store;
  const auto found = validate::validate_document_tree(*tree.root, context);
  if (found) {
    for (const document::Diagnostic& finding : *found) {
      if (finding.range.start > finding.range.end || finding.range.end > toml.size()) std::abort();
    }
  }
  return 0;
}
