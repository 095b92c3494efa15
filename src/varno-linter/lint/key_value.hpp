#pragma once
// The lint task of a key-value: its value's task. Keys have no rule; a
// key-value left without a value by the parser has nothing to lint. The
// parts of a key-value that the dotted-keys rule and this task read are found
// together, when the scope lists its key-values.

#include <cstdint>

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint/value.hpp"
#include "varno-linter/lint_context.hpp"

namespace varno::linter {

// The first key node among the children of a KEYS node, whichever of the
// three key kinds it has; kNoNode where the KEYS node holds none.
inline std::uint32_t first_key_node(const parser::SyntaxTape& tape, std::uint32_t keys) {
  for (const std::uint32_t key : tape.children(keys)) {
    if (tape.is_token(key)) continue;
    const lexer::SyntaxKind kind = tape.kind(key);
    if (kind == lexer::SyntaxKind::BARE_KEY || kind == lexer::SyntaxKind::BASIC_STRING ||
        kind == lexer::SyntaxKind::LITERAL_STRING) {
      return key;
    }
  }
  return KeyValueParts::kNoNode;
}

// The parts of the KEY_VALUE node `key_value`, read field by field from its
// children up to the value: the first KEYS child gives the first key, the
// first child node of a value kind is the value.
inline KeyValueParts key_value_parts(const parser::SyntaxTape& tape, std::uint32_t key_value) {
  KeyValueParts parts{key_value, KeyValueParts::kNoNode, KeyValueParts::kNoNode};
  bool keys_seen = false;
  for (const std::uint32_t child : tape.children(key_value)) {
    if (tape.is_token(child)) continue;
    const lexer::SyntaxKind kind = tape.kind(child);
    if (kind == lexer::SyntaxKind::KEYS) {
      if (keys_seen) continue;
      keys_seen = true;
      parts.first_key = first_key_node(tape, child);
    } else if (parts.value == KeyValueParts::kNoNode && ast::is_value_kind(kind)) {
      parts.value = child;
    }
    if (keys_seen && parts.value != KeyValueParts::kNoNode) break;
  }
  return parts;
}

inline void lint_key_value(const parser::SyntaxTape& tape, const KeyValueParts& parts, LintContext& context) {
  if (parts.value != KeyValueParts::kNoNode) lint_value_node(tape, parts.value, context);
}

}  // namespace varno::linter
