/*
 * Takes TOML text to a Config in stages: parse it, build the document tree, turn that into a plain
 * table, and read the table as records. The first stage that fails ends the work, so a
 * ConfigTextError holds the faults of one stage only. The formatting functions make a message of
 * it, with byte ranges or, given the text, with lines and columns.
 */
#include "config/config_text.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "config/document_reader.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-document/tree_to_document.hpp"
#include "varno-text/line_index.hpp"

namespace varno::config {
namespace {

// The separator depends on what is joined so far, not on the index: the texts "a" and "b" give "a,
// b", and no errors give an empty string.
template <class Error, class Text>
std::string join_texts(const std::vector<Error>& errors, Text&& text) {
  std::string joined;
  for (const auto& error : errors) {
    if (!joined.empty()) joined += ", ";
    joined += text(error);
  }
  return joined;
}

platform::Expected<document::DocumentTable, ConfigTextError> document_table_from_text(
    std::string_view text, TomlVersion version) {
  const auto parsed = parser::parse(text);
  // A parse with any error stops here, so no tree is built from a damaged tape.
  if (!parsed.errors.empty()) return platform::unexpected(ConfigTextError{parsed.errors});
  return document_table_from_parsed(parsed, version);
}

}  // namespace

std::string format_config_text_error(const ConfigTextError& error) {
  if (const auto* parse_errors = std::get_if<ConfigTextError::ParseErrors>(&error.detail)) {
    return join_texts(*parse_errors, [](const lexer::ParseError& parse_error) {
      return fmt::format("{} in {}..{}", lexer::parse_error_message(parse_error.kind),
                         parse_error.span.start, parse_error.span.end);
    });
  }
  if (const auto* tree_errors = std::get_if<ConfigTextError::DocumentTreeErrors>(&error.detail)) {
    return join_texts(*tree_errors, document::document_tree_error_message);
  }
  // The two checks above leave only the message; a further alternative in the variant would make
  // this std::get throw.
  return std::get<ConfigTextError::Message>(error.detail);
}

std::string position_text(std::string_view text, std::size_t offset) {
  // An offset past the end counts as the end of the text.
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  const std::size_t last_break = before.rfind('\n');
  const std::size_t line_start = last_break == std::string_view::npos ? 0 : last_break + 1;
  const auto line = std::count(before.begin(), before.end(), '\n') + 1;
  const auto column =
      text::count_columns(text::ColumnEncoding::Characters, before.substr(line_start)) + 1;
  return fmt::format("line {}, column {}", line, column);
}

std::string format_config_text_error_in(const ConfigTextError& error, std::string_view text) {
  if (const auto* parse_errors = std::get_if<ConfigTextError::ParseErrors>(&error.detail)) {
    return join_texts(*parse_errors, [&](const lexer::ParseError& parse_error) {
      // The text must be the one that was parsed, since the spans are offsets into it.
      return fmt::format("{} at {}", lexer::parse_error_message(parse_error.kind),
                         position_text(text, parse_error.span.start));
    });
  }
  if (const auto* tree_errors = std::get_if<ConfigTextError::DocumentTreeErrors>(&error.detail)) {
    return join_texts(*tree_errors, [&](const document::DocumentTreeError& tree_error) {
      return fmt::format("{} at {}", document::document_tree_error_message(tree_error),
                         position_text(text, tree_error.range.start));
    });
  }
  return std::get<ConfigTextError::Message>(error.detail);
}

platform::Expected<document::DocumentTable, ConfigTextError> document_table_from_parsed(
    const parser::Parsed& parsed, TomlVersion version) {
  const auto pool = ast::DecodedTextPool::build(parsed.tape, version);
  auto tree = document_tree::into_document_tree(ast::Root(parsed), version, pool);
  // The root is dereferenced only past this check.
  if (!tree.errors.empty()) return platform::unexpected(ConfigTextError{std::move(tree.errors)});
  return document::into_document_table(*tree.root, version);
}

platform::Expected<Config, ConfigTextError> parse_config_text(std::string_view text) {
  auto table = document_table_from_text(text, TomlVersion::V1_1_0);
  if (!table) return platform::unexpected(std::move(table).error());
  auto config = read_config_table(std::move(*table));
  if (!config) return platform::unexpected(ConfigTextError{std::move(config).error()});
  return std::move(*config);
}

platform::Expected<std::optional<Config>, ConfigTextError> load_pyproject_config(
    std::string_view text) {
  auto table = document_table_from_text(text, TomlVersion::V1_0_0);
  if (!table) return platform::unexpected(std::move(table).error());
  // Having no configuration is a success here: the empty optional passes through as it is.
  auto config = read_pyproject_table(*table);
  if (!config) return platform::unexpected(ConfigTextError{std::move(config).error()});
  return std::move(*config);
}

}  // namespace varno::config
