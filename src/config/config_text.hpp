#pragma once
// Reading a configuration from TOML text: configuration texts under TOML v1.1.0,
// pyproject.toml files under v1.0.0.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/config.hpp"
#include "platform/expected.hpp"
#include "varno-document/document_tree_error.hpp"
#include "varno-document/document_value.hpp"
#include "varno-lexer/parse_error.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::config {

// The failure of reading a configuration text.
struct ConfigTextError {
  using ParseErrors = std::vector<lexer::ParseError>;
  using DocumentTreeErrors = std::vector<document::DocumentTreeError>;
  // The reader's message.
  using Message = std::string;

  std::variant<ParseErrors, DocumentTreeErrors, Message> detail;
};

// Parse errors as "{message} in {start}..{end}" joined by ", "; document-tree
// errors by their texts joined by ", "; a message as it is.
std::string format_config_text_error(const ConfigTextError& error);

// "line {L}, column {C}" for a byte offset of `text`, both counted from 1, the
// column in characters; the text before the offset must be well-formed.
std::string position_text(std::string_view text, std::size_t offset);

// The same for a failure in a file's `text`, for its message: each error with
// the line and column of its start (position_text) in place of its byte range.
std::string format_config_text_error_in(const ConfigTextError& error, std::string_view text);

// The text (UTF-8) parsed, built under TOML v1.1.0 whatever its own
// `toml-version` says, and read as `Config`.
platform::Expected<Config, ConfigTextError> parse_config_text(std::string_view text);

// A pyproject.toml text, built under TOML v1.0.0: the `Config` of its
// `tool.varno` table, or nothing when it has none.
platform::Expected<std::optional<Config>, ConfigTextError> load_pyproject_config(
    std::string_view text);

// The root table of the plain document of a parse, or the document-tree errors.
platform::Expected<document::DocumentTable, ConfigTextError> document_table_from_parsed(
    const parser::Parsed& parsed, TomlVersion version);

}  // namespace varno::config
