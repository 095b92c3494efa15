#pragma once
// What every conversion of the document-tree builder reads: the tape, the
// decoded texts of its string and key tokens, and the TOML version in force;
// and the arena that holds the tree being built.

#include <cstdint>
#include <iterator>
#include <vector>

#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-document/document_tree_error.hpp"
#include "varno-document/tree_arena.hpp"
#include "varno-parser/tape.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::document_tree {

using lexer::SyntaxKind;
using parser::SyntaxTape;

// What a tree is built for. A tree that only its errors and keys are read
// from (no schema and no value directive will look at its values) keeps of
// an array's elements only the tables with entries and the arrays that kept
// one, and of an inline table's entries only those of a document that holds
// an empty key: every element and entry is still converted and checked, so
// the errors stay the same, but long arrays and many inline tables cost the
// tree little memory. Both trees that keep no scalars (the format's where
// only the headers may move, which reads the errors alone, and a lint's
// without a schema, which reads the empty keys too) also let go of what an
// element of an array of tables holds once a later element closes it, and of
// a root table once no later header reaches it, while the document has shown
// no empty key or directive list.
enum class TreeUse : std::uint8_t { Values, ErrorsAndKeys, ErrorsAndEmptyKeys };

struct BuildContext {
  const SyntaxTape& tape;
  const ast::DecodedTextPool& pool;  // built from `tape`, under `version`
  text::TomlVersion version;
  document::TreeArena& arena;
  TreeUse use = TreeUse::Values;
};

// The errors of one conversion, in the order they were met.
using Errors = std::vector<document::DocumentTreeError>;

inline void append_errors(Errors& into, Errors more) {
  if (into.empty()) {
    into = std::move(more);
  } else {
    into.insert(into.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
}

}  // namespace varno::document_tree
