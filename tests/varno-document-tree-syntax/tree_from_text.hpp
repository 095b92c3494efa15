/*
 * Runs the parser, the text decoding and the tree builder in that order, each stage reading what
 * an earlier one left in the same struct.
 */
#pragma once
// A TOML text parsed and built into its document tree, keeping alive what the
// tree's texts point into.

#include <memory>
#include <string>
#include <vector>

#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::document_tree::testing {

// Members are destroyed in reverse order, so the tree goes before the pool, the parse result and
// the source.
struct Built {
  std::unique_ptr<std::string> source;
  std::unique_ptr<parser::Parsed> parsed;
  std::unique_ptr<ast::DecodedTextPool> pool;
  DocumentTree tree;

  std::vector<std::string> error_codes() const {
    std::vector<std::string> codes;
    for (const auto& error : tree.errors) codes.emplace_back(document::document_tree_error_code(error.kind));
    return codes;
  }
};

inline Built build(std::string_view text, text::TomlVersion version, TreeUse use = TreeUse::Values) {
  Built built;
  // Parsing reads this heap copy and not the caller's text, so the addresses stay valid when the
  // struct is moved.
  built.source = std::make_unique<std::string>(text);
  built.parsed = std::make_unique<parser::Parsed>(parser::parse(*built.source));
  built.pool = std::make_unique<ast::DecodedTextPool>(ast::DecodedTextPool::build(built.parsed->tape, version));
  built.tree = into_document_tree(ast::Root(*built.parsed), version, *built.pool, use);
  return built;
}

}  // namespace varno::document_tree::testing
