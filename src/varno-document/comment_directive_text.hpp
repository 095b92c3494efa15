#pragma once
// One key or value directive comment ("#", optional white space, "varno:"):
// the text after the marker and where marker and text stand in the source.

#include <string>

#include "varno-text/span.hpp"

namespace varno::document {

struct CommentDirectiveText {
  std::string content;       // everything after the marker to the end of the comment, not trimmed
  text::Span directive_span; // the marker word with its colon
  text::Span content_span;   // the content, from its first byte to the end of the comment

  friend bool operator==(const CommentDirectiveText&, const CommentDirectiveText&) = default;
};

}  // namespace varno::document
