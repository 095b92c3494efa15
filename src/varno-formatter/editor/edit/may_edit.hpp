#pragma once
// A cheap look at a document before the editor runs on it: whether the edit
// could change anything when no schema is in force. The format operation
// skips the document tree, the schema context and the editor when it cannot.

#include <cstdint>
#include <span>
#include <string_view>

#include "varno-ast-syntax/views.hpp"
#include "varno-parser/parsed.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::editor {

// What `edit_root` run without any schema (no schema found for the
// document, none in its comments) may change in `root` under `version`:
// - Anything where the document holds a "#:" comment (a document directive or
//   a schema comment), a "varno:" comment that may name an order, an array or
//   inline table item whose comma the comma rule adds or whose comment it
//   moves, or keys that grouping them by their first keys would move;
// - HeadersOnly where nothing of that kind stands but the headers order may
//   move headers and the root's own key-value groups among them;
// - Nothing where the edit gives no change.
// A wider reach may also be said where the edit then changes less; a narrower
// one never is.
enum class EditReach { Nothing, HeadersOnly, Anything };
// `parsed` is a parse free of errors; its marks stand for its tape.
EditReach edit_reach_without_schema(const parser::Parsed& parsed, text::TomlVersion version);

// True when no comment of `source` can name a values order or a schema: the
// text holds no "values-order", no "#:" and no escape. The editor then reads
// nothing of the document tree that the paths of a document free of errors
// do not show (which keys hold tables, inline tables and arrays), and runs
// without it. False may also be said where none can.
bool values_unread_without_schema(std::string_view source);

// True when gathering the key-values under their first keys, level by level,
// as the keys order does when it has nothing to sort by, leaves every one
// where it is. Their keys are read as the keys order reads them (decoded, or
// as written where they do not decode; no keys make an empty path). False may
// also be said where they stay. The key-values are the KEY_VALUE nodes of
// `tape` numbered in `key_values`, a document free of errors.
bool key_values_keep_grouping(const parser::SyntaxTape& tape, std::span<const std::uint32_t> key_values,
                              text::TomlVersion version);

}  // namespace varno::editor
