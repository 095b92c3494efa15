#include "varno-comment-directive/content_table.hpp"

#include <vector>

#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/directive_contents_memo.hpp"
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

// The tables read on this thread while a DirectiveTableScope lives.
using KeptTables = ast::DirectiveContentsMemo<struct MergedTablesTag, std::optional<document::DocumentTable>>;

}  // namespace

DirectiveTableScope::DirectiveTableScope() { KeptTables::enter(); }

DirectiveTableScope::~DirectiveTableScope() { KeptTables::leave(); }

std::optional<document::DocumentTable> merged_directive_table(std::span<const ast::CommentDirectiveText> directives) {
  if (directives.empty()) return std::nullopt;
  if (!KeptTables::keeps()) return read_merged_table(directives);
  return KeptTables::find_or_read(ast::directive_contents_key({}, {directives}),
                                  [&] { return read_merged_table(directives); });
}

}  // namespace varno::comment_directive
