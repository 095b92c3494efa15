#pragma once
// Comments that carry instructions for the toolkit:
// - "#:varno " and TOML text: the document directive, at the head of a document;
// - "#", optional white space, "varno:" and TOML text: a key or value directive;
// - "#:schema " and a URL or a path: the document's schema.
// Here they are only found and cut; their readers parse and check the content.
// The Comment view (views.hpp) offers these on a tape's COMMENT tokens.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/url.hpp"
#include "varno-text/span.hpp"

namespace varno::ast {

// One directive comment.
struct CommentDirectiveText {
  std::string content;        // everything after the marker to the end of the comment, not trimmed
  text::Span directive_span;  // the marker word with its colon, in source offsets
  text::Span content_span;    // where the content lies: from its start until the comment ends

  friend bool operator==(const CommentDirectiveText&, const CommentDirectiveText&) = default;
};

// The contents of the lists of directive comments, in order, as one text
// after `prefix`: each content with its length before it, so that no two
// lists give the same text. A reader that depends on nothing but the contents
// keys what it read by this.
std::string directive_contents_key(std::string_view prefix,
                                   std::initializer_list<std::span<const CommentDirectiveText>> lists);

// The URL of a "#:schema " comment.
struct SchemaDirectiveUrl {
  // The URL, or the trimmed text when it cannot be made into one (the caller
  // reports it).
  std::variant<platform::Url, std::string> url;
  text::Span directive_span;  // ":schema"
  text::Span url_span;        // the trimmed URL text

  const platform::Url* parsed_url() const { return std::get_if<platform::Url>(&url); }
  const std::string* unusable_text() const { return std::get_if<std::string>(&url); }
};

// The recognisers over a comment's text (starting with "#") and the source
// offset where it starts.
std::optional<CommentDirectiveText> match_varno_directive(std::string_view comment, std::uint32_t start);
std::optional<CommentDirectiveText> match_varno_colon_directive(std::string_view comment, std::uint32_t start);
// Whether a text (a document, a comment) may hold a key or value directive:
// false when its marker appears nowhere in it, so that no comment there can
// be one.
bool may_hold_varno_colon_directive(std::string_view source);
// `source_path` is the document's file path, when it has one: relative paths
// and "file://./..." URLs are taken from its directory.
std::optional<SchemaDirectiveUrl> match_schema_directive(std::string_view comment, std::uint32_t start,
                                                         std::optional<std::string_view> source_path);

}  // namespace varno::ast
