/*
 * Reads a merged directive table into a typed record in one pass over its entries, giving up at
 * the first value of the wrong form. The three table-valued keys share read_switch, which looks up
 * one boolean in each.
 */
#include "varno-comment-directive/document.hpp"

#include <string_view>

#include "config/document_reader.hpp"

namespace varno::comment_directive {
namespace {

using document::DocumentValue;
using document::ValueKind;

// The boolean under `key` of a table value, absent when the table lacks it.
struct Switch {
  bool readable = true;  // false when the value is no table or the key holds another kind
  std::optional<bool> value;
};

// Gives three outcomes: for the key `disabled`, an empty table is readable without a value,
// `disabled = true` is readable with one, and `disabled = "yes"` is unreadable.
Switch read_switch(const DocumentValue& value, std::string_view key) {
  if (value.kind() != ValueKind::Table) return {false, std::nullopt};
  const DocumentValue* entry = value.as_table().find(key);
  if (entry == nullptr) return {};
  if (entry->kind() != ValueKind::Boolean) return {false, std::nullopt};
  return {true, entry->as_boolean()};
}

}  // namespace

std::optional<VarnoDocumentDirectiveContent> read_document_directive_content(const document::DocumentTable& content) {
  VarnoDocumentDirectiveContent record;
  for (const auto& [key, value] : content) {
    if (key == "toml-version") {
      if (value.kind() != ValueKind::String) return std::nullopt;
      const auto version = config::deserialize_toml_version(value.as_string().text, nullptr);
      if (!version) return std::nullopt;
      record.toml_version = *version;
      continue;
    }
    const bool is_schema = key == "schema";
    // Unknown keys are passed over before their value is looked at, so its kind cannot spoil the
    // record.
    if (!is_schema && key != "format" && key != "lint") continue;
    const Switch read = read_switch(value, is_schema ? "strict" : "disabled");
    if (!read.readable) return std::nullopt;
    if (is_schema) {
      // Assigned even when the switch has no value, so that an empty table stays distinct from a
      // missing one.
      record.schema = DocumentSchemaOptions{read.value};
    } else if (key == "format") {
      record.format = DocumentFormatOptions{read.value};
    } else {
      record.lint = DocumentLintOptions{read.value};
    }
  }
  return record;
}

}  // namespace varno::comment_directive
