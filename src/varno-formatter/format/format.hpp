#pragma once
// The formatter's entry: a parsed TOML document laid out as text under the
// format rules. The document must have parsed without errors.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "config/config.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/format/settings.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::format {

// The formatted text: every line break written as the line ending that the
// rules and the source's CR LF flag give (those inside multi-line strings
// stay as written), and one line ending at the end of a text that is not
// empty. A broken invariant of the tree is an internal failure.
std::string format_document(const ast::Root& root, const config::FormatRules& rules, text::TomlVersion version,
                            bool source_has_crlf);
// The same, or none when the text would pass `output_limit` bytes: the layout
// then stops writing as soon as its output passes the limit. `header_order`,
// when not empty, lists every header of the root (its tape indices) in the
// order they are laid out in.
std::optional<std::string> format_document(const ast::Root& root, const config::FormatRules& rules,
                                           text::TomlVersion version, bool source_has_crlf,
                                           std::size_t output_limit,
                                           std::span<const std::uint32_t> header_order = {});

}  // namespace varno::format
