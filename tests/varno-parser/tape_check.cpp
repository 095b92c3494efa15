#include "tape_check.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace varno::parser::testing {
namespace {

using lexer::SyntaxKind;

bool never_in_a_tape(SyntaxKind kind) {
  return kind == SyntaxKind::TOMBSTONE || kind == SyntaxKind::EOF_ || kind == SyntaxKind::KEY ||
         kind == SyntaxKind::VALUE || kind >= SyntaxKind::LAST_;
}

}  // namespace

std::vector<std::string> check_tape(const Parsed& parsed, std::string_view text) {
  std::vector<std::string> problems;
  const auto fail = [&](std::string problem) { problems.push_back(std::move(problem)); };
  const SyntaxTape& tape = parsed.tape;
  const auto entries = tape.entries();
  const auto count = static_cast<std::uint32_t>(entries.size());

  if (tape.source().data() != text.data() || tape.source().size() != text.size()) {
    fail("the tape does not view the parsed text");
  }
  if (count == 0) {
    fail("the tape is empty");
    return problems;
  }
  // 1. The root.
  const TapeEntry& root = entries[0];
  if (root.kind != SyntaxKind::ROOT || root.start != 0 || root.end != text.size() ||
      root.parent != -1 || root.prev_sibling != -1 || root.subtree_end != count ||
      root.is_token()) {
    fail("entry 0 is not a ROOT node over the whole text");
  }

  std::vector<std::uint32_t> tokens;
  std::uint32_t text_pos = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const TapeEntry& e = entries[i];
    const auto where = [&] {
      return fmt::format("entry {} ({} {}..{})", i, lexer::syntax_kind_name(e.kind), e.start, e.end);
    };
    if (never_in_a_tape(e.kind)) fail(where() + ": a kind that never lies in a tape");
    if (e.start > e.end || e.end > text.size()) fail(where() + ": span outside the text");
    // 2. Pre-order.
    if (i > 0) {
      if (e.parent < 0 || static_cast<std::uint32_t>(e.parent) >= i) {
        fail(where() + ": parent not before the entry");
        continue;
      }
      const TapeEntry& parent = entries[static_cast<std::uint32_t>(e.parent)];
      if (parent.is_token()) fail(where() + ": the parent is a token");
      if (i >= parent.subtree_end) fail(where() + ": outside its parent's subtree");
      if (e.subtree_end > parent.subtree_end) fail(where() + ": subtree passes its parent's");
    }
    if (e.subtree_end < i + 1 || e.subtree_end > count) fail(where() + ": bad subtree end");
    if (e.is_token() && e.subtree_end != i + 1) fail(where() + ": a token with descendants");
    // Flags.
    if (e.is_token()) {
      const bool escapable =
          e.kind == SyntaxKind::BASIC_STRING || e.kind == SyntaxKind::MULTI_LINE_BASIC_STRING;
      const bool backslash = text.substr(e.start, e.end - e.start).find('\\') != std::string_view::npos;
      const bool escaped = e.flag == ElementFlag::EscapedToken;
      if (escaped != (escapable && backslash)) fail(where() + ": wrong escaped flag");
      // 4. Tokens tile the text.
      if (e.start != text_pos) fail(where() + fmt::format(": token does not start at {}", text_pos));
      text_pos = e.end;
      tokens.push_back(i);
    } else if (e.flag != ElementFlag::Node) {
      fail(where() + ": bad flag");
    }
  }
  if (text_pos != text.size()) fail(fmt::format("tokens end at {}, not at {}", text_pos, text.size()));

  // 3. Sibling chains, 5. node spans, 6. whitespace placement.
  for (std::uint32_t i = 0; i < count; ++i) {
    const TapeEntry& e = entries[i];
    if (e.is_token()) continue;
    const auto where = [&] {
      return fmt::format("node {} ({} {}..{})", i, lexer::syntax_kind_name(e.kind), e.start, e.end);
    };
    std::int32_t previous = -1;
    std::uint32_t child = i + 1;
    std::uint32_t first_child = e.subtree_end, last_child = e.subtree_end;
    while (child < e.subtree_end) {
      const TapeEntry& c = entries[child];
      if (c.parent != static_cast<std::int32_t>(i)) fail(where() + fmt::format(": child {} has another parent", child));
      if (c.prev_sibling != previous) fail(where() + fmt::format(": child {} has a wrong previous sibling", child));
      if (first_child == e.subtree_end) first_child = child;
      last_child = child;
      previous = static_cast<std::int32_t>(child);
      if (c.subtree_end <= child) break;
      child = c.subtree_end;
    }
    if (child != e.subtree_end) fail(where() + ": the sibling chain misses the subtree end");
    if (i > 0 && first_child != e.subtree_end) {
      if (entries[first_child].kind == SyntaxKind::WHITESPACE) fail(where() + ": starts with whitespace");
      if (entries[last_child].kind == SyntaxKind::WHITESPACE) fail(where() + ": ends with whitespace");
    }
    // The node's tokens are those of `tokens` inside [i + 1, subtree end).
    const auto first_token = std::lower_bound(tokens.begin(), tokens.end(), i + 1);
    const auto past_tokens = std::lower_bound(first_token, tokens.end(), e.subtree_end);
    if (first_token != past_tokens) {
      if (e.start != entries[*first_token].start || e.end != entries[*(past_tokens - 1)].end) {
        fail(where() + ": does not span its tokens");
      }
    } else {
      // Empty: at the end of the token written just before it.
      const std::uint32_t before = first_token == tokens.begin() ? 0 : entries[*(first_token - 1)].end;
      if (e.start != before || e.end != before) fail(where() + ": an empty node away from its place");
    }
  }

  // 9. The token index.
  const auto token_entries = tape.token_entries();
  if (!std::equal(tokens.begin(), tokens.end(), token_entries.begin(), token_entries.end())) {
    fail("token_entries does not list the token entries");
  }
  // Line starts: 0 and the offset after every LF.
  std::vector<std::uint32_t> line_starts{0};
  for (std::uint32_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') line_starts.push_back(i + 1);
  }
  if (line_starts != tape.line_index().line_starts()) fail("the line starts differ from the LFs");
  bool crlf_line_break = false;
  for (const std::uint32_t t : tokens) {
    crlf_line_break |= entries[t].kind == SyntaxKind::LINE_BREAK && entries[t].end - entries[t].start == 2;
  }
  if (parsed.has_crlf != crlf_line_break) fail("has_crlf does not tell whether a CR LF line break occurs");
  // Errors lie in the text; each lexer error covers exactly one INVALID_TOKEN.
  for (const auto& error : parsed.errors) {
    const auto code = lexer::parse_error_code(error.kind);
    if (error.span.start > error.span.end || error.span.end > text.size()) {
      fail(fmt::format("error {} outside the text", code));
    }
    if (error.kind > lexer::ParseErrorKind::InvalidToken) continue;  // a grammar error
    const auto at = std::lower_bound(tokens.begin(), tokens.end(), error.span.start,
                                     [&](std::uint32_t t, std::uint32_t start) { return entries[t].start < start; });
    if (at == tokens.end() || entries[*at].kind != SyntaxKind::INVALID_TOKEN ||
        entries[*at].span() != error.span) {
      fail(fmt::format("lexer error {} at {}..{} covers no INVALID_TOKEN", code, error.span.start,
                       error.span.end));
    }
  }
  return problems;
}

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += fmt::format("\\x{:02X}", byte);
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string dump_tape(const Parsed& parsed) {
  const SyntaxTape& tape = parsed.tape;
  std::string out;
  std::vector<std::uint32_t> open;  // subtree ends of the enclosing nodes
  for (std::uint32_t i = 0; i < tape.size(); ++i) {
    const TapeEntry& e = tape.entry(i);
    while (!open.empty() && open.back() <= i) open.pop_back();
    out.append(2 * open.size(), ' ');
    out += fmt::format("{} {}..{}", lexer::syntax_kind_name(e.kind), e.start, e.end);
    if (e.is_token()) {
      out += ' ';
      out += quote(tape.source_text(i));
      if (e.flag == ElementFlag::EscapedToken) out += " escaped";
    } else {
      open.push_back(e.subtree_end);
    }
    out += '\n';
  }
  for (const auto& error : parsed.errors) {
    out += fmt::format("error {} {}..{}\n", lexer::parse_error_code(error.kind), error.span.start,
                       error.span.end);
  }
  return out;
}

}  // namespace varno::parser::testing
