#include "varno-comment-directive/content_table.hpp"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-document/tree_merge.hpp"
#include "varno-document/tree_to_document.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::comment_directive {
namespace {

// Directive contents are TOML of this version, whatever the document's is.
constexpr text::TomlVersion kContentVersion = text::TomlVersion::V1_0_0;

std::optional<document::DocumentTable> read_merged_table(std::span<const ast::CommentDirectiveText> directives) {
  // The trees view their parses and decoded texts, which must outlive them;
  // the first tree receives the others, whose tables stay in their own arenas.
  std::vector<parser::Parsed> parses;
  std::vector<ast::DecodedTextPool> pools;
  std::vector<document_tree::DocumentTree> trees;
  parses.reserve(directives.size());
  pools.reserve(directives.size());
  trees.reserve(directives.size());
  for (const ast::CommentDirectiveText& directive : directives) {
    const parser::Parsed& parsed = parses.emplace_back(parser::parse(directive.content, lexer::TextStart::Embedded));
    if (!parsed.errors.empty()) return std::nullopt;
    const ast::DecodedTextPool& pool = pools.emplace_back(ast::DecodedTextPool::build(parsed.tape, kContentVersion));
    document_tree::DocumentTree& tree =
        trees.emplace_back(document_tree::into_document_tree(ast::Root(parsed), kContentVersion, pool));
    if (!tree.errors.empty()) return std::nullopt;
    if (trees.size() > 1 &&
        !document::merge_table(*trees.front().arena, *trees.front().root, std::move(*tree.root)).empty()) {
      return std::nullopt;
    }
  }
  return document::into_document_table(*trees.front().root, kContentVersion);
}

// The tables read on this thread while a DirectiveTableScope lives, by the
// texts of their contents (ast::directive_contents_key).
struct KeptTables {
  int scopes = 0;
  std::unordered_map<std::string, std::optional<document::DocumentTable>> tables;
};
thread_local KeptTables kept_tables;

}  // namespace

DirectiveTableScope::DirectiveTableScope() { ++kept_tables.scopes; }

DirectiveTableScope::~DirectiveTableScope() {
  if (--kept_tables.scopes == 0) kept_tables.tables = {};
}

std::optional<document::DocumentTable> merged_directive_table(std::span<const ast::CommentDirectiveText> directives) {
  if (directives.empty()) return std::nullopt;
  if (kept_tables.scopes == 0) return read_merged_table(directives);
  std::string key = ast::directive_contents_key({}, {directives});
  auto found = kept_tables.tables.find(key);
  if (found == kept_tables.tables.end()) {
    found = kept_tables.tables.emplace(std::move(key), read_merged_table(directives)).first;
  }
  return found->second;
}

}  // namespace varno::comment_directive
