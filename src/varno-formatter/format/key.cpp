/*
 * Writes the keys of a key-value, quotes converted to the key quote style, and measures them in
 * that same form so that padding matches the text. Plain bare keys are copied from the source in
 * one piece; others go through for_each_key_piece, which the measuring shares. Callers take the
 * widest key_alignment_width first and then pass it to format_keys as the padding target.
 */
#include "varno-formatter/format/key.hpp"

#include "platform/unicode.hpp"
#include "varno-formatter/format/alignment_width.hpp"
#include "varno-formatter/format/string.hpp"

namespace varno::format {

std::string key_text(const ast::SyntaxElement& key, config::StringQuoteStyle style) {
  const std::string_view text = key.text();
  if (key.kind() == lexer::SyntaxKind::BASIC_STRING && style == config::StringQuoteStyle::Single) {
    return requote_string(text, '\'');
  }
  if (key.kind() == lexer::SyntaxKind::LITERAL_STRING && style == config::StringQuoteStyle::Double) {
    return requote_string(text, '"');
  }
  return std::string(text);
}

std::string joined_keys(const ast::Keys& keys, config::StringQuoteStyle style) {
  std::string joined;
  bool first = true;
  for (const ast::SyntaxElement key : keys.key_nodes()) {
    if (!first) joined.push_back('.');
    joined += key_text(key, style);
    first = false;
  }
  return joined;
}

namespace {

// The key texts as written, with the "." between them, piece by piece.
template <class Write>
void for_each_key_piece(const ast::Keys& keys, config::StringQuoteStyle style, Write write) {
  bool first = true;
  for (const ast::SyntaxElement key : keys.key_nodes()) {
    if (!first) write(std::string_view("."));
    first = false;
    if (key.kind() == lexer::SyntaxKind::BARE_KEY) {
      write(key.text());
    } else {
      // The view points into a temporary string that is gone after this statement, so write must
      // use the piece at once and not keep it.
      write(std::string_view(key_text(key, style)));
    }
  }
}

}  // namespace

std::uint64_t key_alignment_width(FormatContext& context, const ast::Keys& keys) {
  const config::StringQuoteStyle style = context.settings().key_quote_style;
  // Counted piece by piece, as the joined text would be; a key holding a line
  // break (which a key that parsed cannot) is measured line by line.
  platform::GraphemeCounter counter;
  // For a.bc the pieces a, the dot and bc add 1, 1 and 2, which makes 4.
  std::uint64_t width = 0;
  bool line_break = false;
  for_each_key_piece(keys, style, [&](std::string_view piece) {
    line_break = line_break || piece.find_first_of("\r\n") != std::string_view::npos;
    width += counter.feed(piece);
  });
  return line_break ? alignment_width(joined_keys(keys, style)) : width;
}

bool plain_bare_keys(const parser::SyntaxTape& tape, std::uint32_t keys) {
  const std::uint32_t end = tape.subtree_end(keys);
  // The span starts at the KEYS entry, so places in it count from 0. For a.b with KEYS at 10, the
  // subtree ends at 16 and the call gets 0 and 6: the node itself, two entries for each key and
  // one for the dot.
  return plain_bare_keys_in(tape.packed_entries(keys, end), 0, end - keys);
}

void format_keys(FormatContext& context, const ast::Keys& keys, std::optional<std::uint64_t> equals_width) {
  // Most keys are plain bare keys, written in one piece.
  const parser::SyntaxTape& tape = keys.tape();
  if (plain_bare_keys(tape, keys.index())) {
    // The entry after KEYS is the first key's node, so the copy begins at its text.
    const std::uint32_t from = tape.start(keys.index() + 1);
    context.write_str(tape.source().substr(from, tape.end(keys.index()) - from));
  } else {
    for_each_key_piece(keys, context.settings().key_quote_style, [&](std::string_view piece) { context.write_str(piece); });
  }
  if (!equals_width) return;
  const std::uint64_t width = key_alignment_width(context, keys);
  // The widths are unsigned, so without this test keys wider than the target would wrap the
  // difference to a huge count. With a target of 4, the key a gets 3 spaces and a key of width 4
  // gets none.
  if (width < *equals_width) context.write_spaces(*equals_width - width);
}

}  // namespace varno::format
