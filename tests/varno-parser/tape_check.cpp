/*
 * Verifies a parsed tape by rebuilding its structure independently and comparing, and renders
 * tapes as text for golden files and failure messages. The check first walks the entries in
 * pre-order, building parents, previous siblings and the list of token indices. Later passes
 * compare the tape's navigation, node spans, lexer tokens, line starts and errors with that model,
 * so they depend on the first walk having finished. Problems are collected as strings instead of
 * being asserted here, which leaves the reporting to the calling test.
 */
#include "tape_check.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "varno-lexer/lexer.hpp"

namespace varno::parser::testing {
namespace {

using lexer::SyntaxKind;

// The last comparison relies on enumerator order: LAST_ and whatever follows it are rejected, so a
// kind that may lie in a tape has to be declared before LAST_.
bool never_in_a_tape(SyntaxKind kind) {
  return kind == SyntaxKind::TOMBSTONE || kind == SyntaxKind::EOF_ || kind == SyntaxKind::KEY ||
         kind == SyntaxKind::VALUE || kind >= SyntaxKind::LAST_;
}

}  // namespace

// Checks the tape against a model built here from the subtree ends alone (each
// entry's parent and previous sibling), and its tokens against the lexer's.
std::vector<std::string> check_tape(const Parsed& parsed, std::string_view text) {
  // An empty result means the tape is sound. Callers print the first problem, so the basic checks
  // run before those that build on them.
  std::vector<std::string> problems;
  const auto fail = [&](std::string problem) { problems.push_back(std::move(problem)); };
  const SyntaxTape& tape = parsed.tape;
  const auto entries = tape.entries();
  const auto count = static_cast<std::uint32_t>(entries.size());

  // Compares the data pointer as well as the size, so the caller must pass the very buffer that
  // was parsed; an equal copy fails.
  if (tape.source().data() != text.data() || tape.source().size() != text.size()) {
    fail("the tape does not view the parsed text");
  }
  // The code below reads entry 0 unconditionally, so an empty tape ends the check here.
  if (count == 0) {
    fail("the tape is empty");
    return problems;
  }
  // 1. The root.
  const TapeEntry& root = entries[0];
  if (root.kind != SyntaxKind::ROOT || root.start != 0 || tape.end(0) != text.size() || root.depth != 0 ||
      root.subtree_end != count || root.is_token()) {
    fail("entry 0 is not a ROOT node over the whole text");
  }

  // 2. Pre-order: the parent of each entry is the innermost node whose subtree
  // holds it; the depth is the parent's plus one.
  std::vector<std::int64_t> parent(count, -1), previous(count, -1);
  std::vector<std::uint32_t> open{0};  // the nodes whose subtrees hold the entry
  // Runs parallel to `open`: the latest child seen of each open node, or -1 before its first. Both
  // stacks must be pushed and popped together.
  std::vector<std::int64_t> last_child{-1};
  std::vector<std::uint32_t> tokens;
  std::uint32_t text_pos = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const TapeEntry& e = entries[i];
    const auto where = [&] {
      return fmt::format("entry {} ({} {}..{})", i, lexer::syntax_kind_name(e.kind), e.start, tape.end(i));
    };
    if (never_in_a_tape(e.kind)) fail(where() + ": a kind that never lies in a tape");
    // A subtree holds at least its own entry, so a leaf at i ends at i + 1. The walk stops on a
    // bad end because the later passes use these ends as index bounds.
    if (e.subtree_end < i + 1 || e.subtree_end > count) {
      fail(where() + ": bad subtree end");
      return problems;
    }
    if (e.is_token() && e.subtree_end != i + 1) fail(where() + ": a token with descendants");
    if (tape.kind(i) != e.kind || tape.is_token(i) != e.is_token() || tape.start(i) != e.start ||
        tape.depth(i) != e.depth || tape.subtree_end(i) != e.subtree_end) {
      fail(where() + ": a field read alone differs from the whole entry");
    }
    if (i > 0) {
      // Closes the nodes that end before this entry: one at 3 with subtree end 6 holds 4 and 5 and
      // is popped at 6. The root is never popped, so `open.back()` stays valid even if the root's
      // end is wrong.
      while (open.size() > 1 && entries[open.back()].subtree_end <= i) {
        open.pop_back();
        last_child.pop_back();
      }
      if (entries[open.back()].subtree_end < e.subtree_end) fail(where() + ": subtree passes its parent's");
      parent[i] = open.back();
      previous[i] = last_child.back();
      last_child.back() = i;
      if (e.depth != entries[open.back()].depth + 1) fail(where() + ": a depth not one below the parent's");
      if (!e.is_token()) {
        open.push_back(i);
        last_child.push_back(-1);
      }
    }
    if (e.start > tape.end(i) || tape.end(i) > text.size()) fail(where() + ": span outside the text");
    if (e.is_token()) {
      // The flag has to be set exactly when one of these two string kinds contains a backslash; a
      // backslash in any other token must leave it unset.
      const bool escapable =
          e.kind == SyntaxKind::BASIC_STRING || e.kind == SyntaxKind::MULTI_LINE_BASIC_STRING;
      const bool backslash = tape.source_text(i).find('\\') != std::string_view::npos;
      const bool escaped = e.flag == ElementFlag::EscapedToken;
      if (escaped != (escapable && backslash)) fail(where() + ": wrong escaped flag");
      // 3. Tokens tile the text.
      if (e.start != text_pos) fail(where() + fmt::format(": token does not start at {}", text_pos));
      // Continues from the token's real end even after a mismatch, so one gap is reported once and
      // not again for every later token.
      text_pos = tape.end(i);
      tokens.push_back(i);
    } else if (e.flag != ElementFlag::Node) {
      fail(where() + ": bad flag");
    }
  }
  if (text_pos != text.size()) fail(fmt::format("tokens end at {}, not at {}", text_pos, text.size()));

  // Navigation agrees with the model.
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::optional<std::uint32_t> expected_parent =
        parent[i] < 0 ? std::nullopt : std::optional<std::uint32_t>(static_cast<std::uint32_t>(parent[i]));
    if (tape.parent(i) != expected_parent) fail(fmt::format("entry {}: wrong parent", i));
    const auto before = tape.prev_sibling(i);
    if ((before ? static_cast<std::int64_t>(before->index) : -1) != previous[i]) {
      fail(fmt::format("entry {}: wrong previous sibling", i));
    }
    // Checks the forward link from the earlier sibling, so both directions are tested against the
    // same pair.
    if (previous[i] >= 0 && tape.next_sibling(static_cast<std::uint32_t>(previous[i])) != i) {
      fail(fmt::format("entry {}: not the next sibling of the one before", i));
    }
  }

  // 4. Node spans, 5. whitespace placement.
  for (std::uint32_t i = 0; i < count; ++i) {
    const TapeEntry& e = entries[i];
    if (e.is_token()) continue;
    const auto where = [&] {
      return fmt::format("node {} ({} {}..{})", i, lexer::syntax_kind_name(e.kind), e.start, tape.end(i));
    };
    // The subtree end stands for "no child", since a real child's index is always below it.
    std::uint32_t first_child = e.subtree_end, last_child_index = e.subtree_end;
    for (const std::uint32_t child : tape.children(i)) {
      if (first_child == e.subtree_end) first_child = child;
      last_child_index = child;
    }
    // The root is exempt: it covers the whole text, so whitespace at either edge of the text can
    // be its direct child.
    if (i > 0 && first_child != e.subtree_end) {
      if (entries[first_child].kind == SyntaxKind::WHITESPACE) fail(where() + ": starts with whitespace");
      if (entries[last_child_index].kind == SyntaxKind::WHITESPACE) fail(where() + ": ends with whitespace");
    }
    // The node's tokens are those of `tokens` inside [i + 1, subtree end).
    const auto first_token = std::lower_bound(tokens.begin(), tokens.end(), i + 1);
    // Binary search works because `tokens` was filled in ascending entry order. For a node at 5
    // with subtree end 9, the range is the tokens among entries 6 to 8.
    const auto past_tokens = std::lower_bound(first_token, tokens.end(), e.subtree_end);
    if (first_token != past_tokens) {
      if (e.start != entries[*first_token].start || tape.end(i) != tape.end(*(past_tokens - 1))) {
        fail(where() + ": does not span its tokens");
      }
    } else {
      // Empty: at the end of the token written just before it.
      const std::uint32_t before = first_token == tokens.begin() ? 0 : tape.end(*(first_token - 1));
      if (e.start != before || tape.end(i) != before) fail(where() + ": an empty node away from its place");
    }
  }

  // 7. The tokens are the lexer's: whitespace fills the gaps between lexer
  // tokens, "[[" and "]]" join two, split pieces cut one, the rest match one.
  const lexer::Lexed lexed = lexer::lex(text);
  std::size_t next = 0;  // the next lexer token to match
  // Lets a cut token count once. If lexer token 4..7 is cut at 5 and 6, piece 4..5 matches it and
  // sets this to 7, and pieces 5..6 and 6..7 are then skipped.
  std::uint32_t pieces_end = 0;  // the end of the lexer token being cut into pieces
  for (const std::uint32_t t : tokens) {
    const text::Span span = tape.span(t);
    const auto where = [&] {
      return fmt::format("token {} ({} {}..{})", t, lexer::syntax_kind_name(entries[t].kind), span.start, span.end);
    };
    if (span.end <= pieces_end) continue;  // a further piece of a cut token
    if (next >= lexed.tokens.size()) {
      fail(where() + ": beyond the lexer's tokens");
      break;
    }
    const lexer::LexedToken& lexer_token = lexed.tokens[next];
    if (entries[t].kind == SyntaxKind::WHITESPACE) {
      // Whitespace has no lexer token of its own, so `next` does not advance. Its start needs no
      // test here because the tiling check already fixes it.
      if (span.end != lexer_token.start) fail(where() + ": whitespace that does not reach the next token");
      continue;
    }
    const bool joined = entries[t].kind == SyntaxKind::DOUBLE_BRACKET_START ||
                        entries[t].kind == SyntaxKind::DOUBLE_BRACKET_END;
    // For a joined bracket the end comes from the second lexer token. The index is clamped so that
    // a bracket at the very end cannot read past the list.
    const lexer::LexedToken& last = lexed.tokens[std::min(next + (joined ? 1 : 0), lexed.tokens.size() - 1)];
    // A token may end short of its lexer token, as a first piece does, but it may not start
    // elsewhere or run past the expected end.
    if (span.start != lexer_token.start || (span.end != last.end && !(span.end < lexer_token.end))) {
      fail(where() + fmt::format(": not the lexer's token {}..{}", lexer_token.start, last.end));
    }
    if (span.end < lexer_token.end) pieces_end = lexer_token.end;
    next += joined ? 2 : 1;
  }
  // Exactly one lexer token stays unmatched, the final one, which also gives trailing whitespace
  // an end to reach.
  if (next + 1 != lexed.tokens.size()) fail("the tape leaves lexer tokens out");

  // Line starts: 0 and the offset after every LF.
  std::vector<std::uint32_t> line_starts{0};
  // A final LF also starts a line: "a\nb\n" gives 0, 2 and 4. A CR alone starts none.
  for (std::uint32_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') line_starts.push_back(i + 1);
  }
  if (line_starts != tape.line_index().line_starts()) fail("the line starts differ from the LFs");
  bool crlf_line_break = false;
  for (const std::uint32_t t : tokens) {
    // A lone LF is one byte, so a two-byte line break is CR LF. One inside a multi-line string
    // belongs to the string token and does not count.
    crlf_line_break |= entries[t].kind == SyntaxKind::LINE_BREAK && tape.end(t) - entries[t].start == 2;
  }
  if (parsed.has_crlf != crlf_line_break) fail("has_crlf does not tell whether a CR LF line break occurs");
  // Errors lie in the text; each lexer error covers exactly one INVALID_TOKEN.
  for (const auto& error : parsed.errors) {
    const auto code = lexer::parse_error_code(error.kind);
    if (error.span.start > error.span.end || error.span.end > text.size()) {
      fail(fmt::format("error {} outside the text", code));
    }
    // Relies on the lexer's kinds being declared up to InvalidToken; a lexer kind added after it
    // would skip the check below.
    if (error.kind > lexer::ParseErrorKind::InvalidToken) continue;  // a grammar error
    // Finds the first token starting at or after the error. The whole span is then compared, so an
    // error over part of a token or over several is reported.
    const auto at = std::lower_bound(tokens.begin(), tokens.end(), error.span.start,
                                     [&](std::uint32_t t, std::uint32_t start) { return entries[t].start < start; });
    if (at == tokens.end() || entries[*at].kind != SyntaxKind::INVALID_TOKEN || tape.span(*at) != error.span) {
      fail(fmt::format("lexer error {} at {}..{} covers no INVALID_TOKEN", code, error.span.start,
                       error.span.end));
    }
  }
  return problems;
}

// Keeps any text on one line, so each tape entry takes one line of a dump.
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
        // Tested on the unsigned byte because plain char may be signed, which would make UTF-8
        // bytes negative and escape them. Bytes from 0x80 up are copied as they are.
        if (byte < 0x20 || byte == 0x7F) {
          out += fmt::format("\\x{:02X}", byte);
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Golden files are compared with this output exactly, so any change of format means rewriting
// them.
std::string dump_tape(const Parsed& parsed) {
  const SyntaxTape& tape = parsed.tape;
  std::string out;
  std::vector<std::uint32_t> open;  // subtree ends of the enclosing nodes
  for (std::uint32_t i = 0; i < tape.size(); ++i) {
    const TapeEntry& e = tape.entry(i);
    while (!open.empty() && open.back() <= i) open.pop_back();
    // Indentation follows the subtree ends, not the stored depth: two spaces for each node still
    // open around the entry.
    out.append(2 * open.size(), ' ');
    out += fmt::format("{} {}..{}", lexer::syntax_kind_name(e.kind), e.start, tape.end(i));
    if (e.is_token()) {
      out += ' ';
      out += quote(tape.source_text(i));
      if (e.flag == ElementFlag::EscapedToken) out += " escaped";
    } else {
      // A childless node is pushed too; its end is i + 1, so it is popped before the next entry is
      // indented.
      open.push_back(e.subtree_end);
    }
    out += '\n';
  }
  // Errors follow the tree in their stored order, so a dump also pins the order in which they are
  // reported.
  for (const auto& error : parsed.errors) {
    out += fmt::format("error {} {}..{}\n", lexer::parse_error_code(error.kind), error.span.start,
                       error.span.end);
  }
  return out;
}

}  // namespace varno::parser::testing
