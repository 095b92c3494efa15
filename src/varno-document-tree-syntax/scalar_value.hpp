#pragma once
// The conversion of one scalar literal into its document-tree value. A literal
// that does not convert becomes an Incomplete value spanning the whole value
// node, with the one error that says why; the caller attaches directives to a
// value that converted.

#include <optional>
#include <string_view>

#include "varno-document/document_tree.hpp"
#include "varno-parser/tape.hpp"
#include "varno-text/toml_version.hpp"
#include "varno-toml-text/decoded_text.hpp"

namespace varno::document_tree {

// Where a failed literal's error and Incomplete value go: the value node's
// finding range, worked out only when it is needed (most literals convert).
class NodeRange {
 public:
  NodeRange(text::Span span) : span_(span) {}
  NodeRange(const parser::SyntaxTape& tape, std::uint32_t node) : tape_(&tape), node_(node) {}
  text::Span span() const;

 private:
  const parser::SyntaxTape* tape_ = nullptr;  // none when the span is given
  std::uint32_t node_ = 0;
  text::Span span_;
};

struct ScalarConversion {
  document::DocumentTreeValue value;
  std::optional<document::DocumentTreeError> error;
};

// "true" or "false"; any other text is an internal failure (the lexer makes
// no other BOOLEAN token).
ScalarConversion boolean_value(std::string_view token_text, text::Span token);

ScalarConversion integer_value(std::string_view token_text, document::IntegerKind kind, text::Span token,
                               const NodeRange& node);

ScalarConversion float_value(std::string_view token_text, text::Span token, const NodeRange& node);

// A string token's decoded text (or why it does not decode).
ScalarConversion string_value(const toml_text::DecodedText& decoded, document::StringKind kind, text::Span token,
                              const NodeRange& node);

// One of the four date-time kinds from the raw token text. Under v1.0.0 the
// seconds must be written; later versions read omitted seconds as 0, but a
// fraction still needs its seconds. The parsed shape must fit the kind.
ScalarConversion date_time_value(document::ValueKind kind, std::string_view token_text, text::TomlVersion version,
                                 text::Span token, const NodeRange& node);

}  // namespace varno::document_tree
