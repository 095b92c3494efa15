// The TOML grammar: recursive descent over the lexed tokens, emitting node and
// token events. Parsing cannot fail: bad input is wrapped in INVALID_TOKEN and
// ERROR nodes, a parse error is recorded, and the parser picks up again at the
// next place where it can make sense of the text. No TOML version is consulted
// here; version-specific rules are checked by later passes.
//
// Placement of LINE_BREAK and COMMENT tokens, which the formatter, linter and
// syntax views all depend on:
// - An empty line belongs to the body under construction (ROOT, TABLE,
//   ARRAY_OF_TABLE, ARRAY or INLINE_TABLE), as does the line break closing a
//   header line or the final line of a group.
// - Inside a group, the break separating two key/value lines opens the second
//   KEY_VALUE, and so do the comment lines written just above it; a group's
//   first KEY_VALUE therefore never begins with a line break.
// - Comments on the lines just above a header open that header's TABLE or
//   ARRAY_OF_TABLE node.
// - A run of comment lines that ends at an empty line, at the end of input or
//   at a "]" or "}" becomes a DANGLING_COMMENT_GROUP of the surrounding body.
// - In an array, the comments just above an element and the break separating
//   it from the previous element of its group open the element's node.
// - A comment to the right of a value closes the value's node; when the value
//   is missing it closes the KEY_VALUE; to the right of a header it closes the
//   header node; right after "[" or "{" it belongs to the ARRAY or
//   INLINE_TABLE.
//
// Recursion: only arrays and inline tables nest, and `with_depth` stops them at
// 128 levels; everything else loops.

#include "varno-parser/grammar.hpp"

#include <optional>

namespace varno::parser {
namespace {

using lexer::is_scalar;
using text::Span;

constexpr std::uint32_t kMaxNesting = 128;
constexpr std::uint32_t kMaxKeyParts = 128;

bool is_line_end(SyntaxKind kind) { return kind == SyntaxKind::EOF_ || kind == SyntaxKind::LINE_BREAK; }

bool is_trivia(SyntaxKind kind) {
  return kind == SyntaxKind::LINE_BREAK || kind == SyntaxKind::COMMENT;
}

bool is_key_start(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::BARE_KEY:
    case SyntaxKind::BASIC_STRING:
    case SyntaxKind::LITERAL_STRING:
    case SyntaxKind::INTEGER_DEC:
    case SyntaxKind::INTEGER_HEX:
    case SyntaxKind::INTEGER_OCT:
    case SyntaxKind::INTEGER_BIN:
    case SyntaxKind::FLOAT:
    case SyntaxKind::BOOLEAN:
    case SyntaxKind::LOCAL_DATE:
      return true;
    default:
      return false;
  }
}

bool is_value_start(SyntaxKind kind) {
  return is_scalar(kind) || kind == SyntaxKind::BARE_KEY || kind == SyntaxKind::BRACKET_START ||
         kind == SyntaxKind::BRACE_START;
}

// The two bracketed bodies that hold values or key/values with commas.
struct Bracketed {
  SyntaxKind open;
  SyntaxKind close;
  SyntaxKind group;
  SyntaxKind node;
  ParseErrorKind missing_close;
};

constexpr Bracketed kArray{SyntaxKind::BRACKET_START, SyntaxKind::BRACKET_END,
                           SyntaxKind::VALUE_WITH_COMMA_GROUP, SyntaxKind::ARRAY,
                           ParseErrorKind::ExpectedBracketEnd};
constexpr Bracketed kInlineTable{SyntaxKind::BRACE_START, SyntaxKind::BRACE_END,
                                 SyntaxKind::KEY_VALUE_WITH_COMMA_GROUP, SyntaxKind::INLINE_TABLE,
                                 ParseErrorKind::ExpectedBraceEnd};

// The two header forms.
struct Header {
  SyntaxKind open;
  SyntaxKind close;
  ParseErrorKind missing_close;
  SyntaxKind node;
};

constexpr Header kTableHeader{SyntaxKind::BRACKET_START, SyntaxKind::BRACKET_END,
                              ParseErrorKind::ExpectedBracketEnd, SyntaxKind::TABLE};
constexpr Header kArrayOfTablesHeader{SyntaxKind::DOUBLE_BRACKET_START,
                                      SyntaxKind::DOUBLE_BRACKET_END,
                                      ParseErrorKind::ExpectedDoubleBracketEnd,
                                      SyntaxKind::ARRAY_OF_TABLE};

class Grammar {
 public:
  explicit Grammar(Parser& parser) : p_(parser) {}

  void root() {
    Marker root = p_.start();
    // Items before the first header.
    while (true) {
      if (bump_line_break()) continue;
      dangling_comment_groups();
      const std::uint32_t n = trivia_lines();
      if (p_.nth(n + 1) == SyntaxKind::EOF_ || p_.nth(n + 1) == SyntaxKind::BRACKET_START) break;
      key_value_group();
      expect_line_end();
    }
    // Headers.
    while (true) {
      if (bump_line_break()) continue;
      const std::uint32_t n = trivia_lines();
      if (p_.nth(n + 1) == SyntaxKind::EOF_) break;
      if (p_.at_joined(n, SyntaxKind::BRACKET_START, SyntaxKind::BRACKET_START)) {
        header(kArrayOfTablesHeader);
      } else if (p_.nth(n + 1) == SyntaxKind::BRACKET_START) {
        header(kTableHeader);
      } else {
        unknown_line();
      }
    }
    root.complete(SyntaxKind::ROOT);  // the EOF token is never consumed
  }

 private:
  // --- small steps

  bool bump_line_break() {
    if (p_.current() != SyntaxKind::LINE_BREAK) return false;
    p_.bump_any();
    return true;
  }

  void leading_trivia() {
    while (is_trivia(p_.current())) p_.bump_any();
  }

  void trailing_comments() {
    while (p_.current() == SyntaxKind::COMMENT) p_.bump_any();
  }

  // After a group or a header line: the line must end here.
  void expect_line_end() {
    if (!is_line_end(p_.current())) p_.error_and_skip_line(ParseErrorKind::ExpectedLineBreak);
  }

  // Counts the line-break and comment tokens ahead of the next item without
  // consuming them; comments that an empty line separates from the item are
  // left out of the count.
  std::uint32_t trivia_lines() {
    if (!is_trivia(p_.current())) return 0;  // the usual case, and no run to remember
    const std::uint32_t at = p_.position();
    if (at >= trivia_run_.start && at <= trivia_run_.end) return trivia_run_.end - at;
    std::uint32_t n = 0;
    while (true) {
      if (p_.nth(n + 1) == SyntaxKind::LINE_BREAK) {
        n += 1;
      } else if (p_.nth(n + 1) == SyntaxKind::COMMENT && p_.nth(n + 2) == SyntaxKind::LINE_BREAK &&
                 p_.nth(n + 3) != SyntaxKind::LINE_BREAK) {
        n += 2;
      } else {
        break;
      }
    }
    trivia_run_ = {at, at + n};
    return n;
  }

  // The kind of the first token after the trivia that trivia_lines counts,
  // read off directly in the usual cases: no trivia, or one line break
  // before a token that is neither a line break nor a comment.
  [[gnu::always_inline]] SyntaxKind after_trivia() {
    const SyntaxKind kind = p_.current();
    if (!is_trivia(kind)) return kind;
    if (kind == SyntaxKind::LINE_BREAK) {
      const SyntaxKind next = p_.nth(2);
      if (next != SyntaxKind::LINE_BREAK && next != SyntaxKind::COMMENT) return next;
    }
    return p_.nth(trivia_lines() + 1);
  }

  // Comment lines that lead no item: followed by a blank line, the end of the
  // text, or a closing bracket or brace.
  void dangling_comment_groups() {
    while (true) {
      if (bump_line_break()) continue;
      if (p_.current() != SyntaxKind::COMMENT) return;
      const std::optional<std::uint32_t> last = dangling_group_last_comment();
      if (!last) return;  // the comments lead the next item
      Marker group = p_.start();
      for (std::uint32_t k = 0; k <= *last; ++k) p_.bump_any();  // not the last line break
      group.complete(SyntaxKind::DANGLING_COMMENT_GROUP);
    }
  }

  // At a comment: where the comment lines from here form a dangling group, the
  // offset of the group's last comment from here.
  std::optional<std::uint32_t> dangling_group_last_comment() {
    const std::uint32_t at = p_.position();
    if (at >= comment_run_.start && at <= comment_run_.last && (at - comment_run_.start) % 2 == 0) {
      if (!comment_run_.dangling) return std::nullopt;
      return comment_run_.last - at;
    }
    std::uint32_t i = 0;
    bool dangling = false;
    while (is_line_end(p_.nth(i + 2))) {
      const SyntaxKind after = p_.nth(i + 3);
      if (after == SyntaxKind::EOF_ || after == SyntaxKind::LINE_BREAK ||
          after == SyntaxKind::BRACKET_END || after == SyntaxKind::BRACE_END) {
        dangling = true;
        break;
      }
      if (after != SyntaxKind::COMMENT) break;
      i += 2;
    }
    comment_run_ = {at, at + i, dangling};
    if (!dangling) return std::nullopt;
    return i;
  }

  // --- key/values

  void key_value_group() {
    Marker group = p_.start();
    while (true) {
      if (is_line_end(p_.current()) && is_line_end(p_.nth(2))) break;  // a blank line or the end
      key_value();
      // The usual end of a line: its line break, then the first token of the
      // next line, neither trivia nor a comma. The steps below come to the
      // same without counting trivia.
      if (p_.current() == SyntaxKind::LINE_BREAK) {
        const SyntaxKind next = p_.nth(2);
        if (next != SyntaxKind::LINE_BREAK && next != SyntaxKind::COMMENT && next != SyntaxKind::COMMA) {
          if (!is_key_start(next)) break;
          continue;
        }
      }
      // A comma after a key/value line is taken into the group without an error.
      if (after_trivia() == SyntaxKind::COMMA) comma();
      if (p_.current() != SyntaxKind::LINE_BREAK) break;
      if (!is_key_start(after_trivia())) break;
    }
    group.complete(SyntaxKind::KEY_VALUE_GROUP);
  }

  // Inlined into the loops that call it, so that the usual key/value takes
  // no frame of the general rule.
  [[gnu::always_inline]] void key_value() {
    if (!plain_key_value()) general_key_value();
  }

  // The usual key/value, "key =" and a scalar with no comment after it, in
  // one step, with the line break before it after the first of a group.
  [[gnu::always_inline]] bool plain_key_value() {
    if (p_.current() == SyntaxKind::LINE_BREAK) {
      const SyntaxKind key_kind = one_part_key_kind(p_.nth(2));
      if (key_kind != SyntaxKind::TOMBSTONE && p_.nth(3) == SyntaxKind::EQUAL) {
        const SyntaxKind value_kind = p_.nth(4);
        if (is_scalar(value_kind) && p_.nth(5) != SyntaxKind::COMMENT) {
          p_.plain_key_value<true>(key_kind, value_kind);
          return true;
        }
      }
    } else if (const SyntaxKind key_kind = one_part_key_kind(p_.current());
               key_kind != SyntaxKind::TOMBSTONE && p_.nth(2) == SyntaxKind::EQUAL) {
      const SyntaxKind value_kind = p_.nth(3);
      if (is_scalar(value_kind) && p_.nth(4) != SyntaxKind::COMMENT) {
        p_.plain_key_value<false>(key_kind, value_kind);
        return true;
      }
    }
    return false;
  }

  [[gnu::noinline]] void general_key_value() {
    // Its first trivia token, mostly the line break after the line before,
    // is written with the node's start.
    Marker node = is_trivia(p_.current()) ? p_.start_with_current() : p_.start();
    leading_trivia();
    const SyntaxKind key_kind = one_part_key_kind(p_.current());
    if (key_kind != SyntaxKind::TOMBSTONE && p_.nth(2) == SyntaxKind::EQUAL) {
      p_.bump_leaf_in_then(SyntaxKind::KEYS, key_kind, SyntaxKind::EQUAL);  // the usual "key ="
    } else {
      keys_node();
      if (p_.current() == SyntaxKind::EQUAL) {
        p_.bump_any();
      } else {
        p_.error(ParseErrorKind::ExpectedEqual);  // and go on as if it were there
      }
    }
    if (is_line_end(p_.current())) {
      missing_value();
      p_.error(ParseErrorKind::ExpectedValue);  // at the line break or the end
    } else if (p_.current() == SyntaxKind::COMMENT) {
      missing_value();
      p_.error_at(ParseErrorKind::ExpectedValue, p_.previous_token_span());
    } else {
      value_here();
    }
    trailing_comments();
    node.complete(SyntaxKind::KEY_VALUE);
  }

  void missing_value() {
    Marker empty = p_.start();
    empty.complete(SyntaxKind::INVALID_TOKEN);
  }

  // The COMMA node holds the comma together with any line breaks and comment
  // lines in front of it and a comment to its right.
  void comma() {
    if (p_.current() == SyntaxKind::COMMA && p_.nth(2) != SyntaxKind::COMMENT) {
      return p_.bump_leaf(SyntaxKind::COMMA, SyntaxKind::COMMA);  // the comma alone
    }
    Marker node = p_.start();
    leading_trivia();
    if (p_.current() == SyntaxKind::COMMA) p_.bump_any();
    trailing_comments();
    node.complete(SyntaxKind::COMMA);
  }

  // The kind of the key node that a token makes as one part of a key: its own
  // kind for a string or bare word, BARE_KEY for a number, boolean or date
  // taken as a key; TOMBSTONE for any other token (a FLOAT may hold a dot, and
  // goes its own way).
  static SyntaxKind one_part_key_kind(SyntaxKind kind) {
    switch (kind) {
      case SyntaxKind::BASIC_STRING:
      case SyntaxKind::LITERAL_STRING:
      case SyntaxKind::BARE_KEY:
        return kind;
      case SyntaxKind::INTEGER_DEC:
      case SyntaxKind::INTEGER_HEX:
      case SyntaxKind::INTEGER_OCT:
      case SyntaxKind::INTEGER_BIN:
      case SyntaxKind::BOOLEAN:
      case SyntaxKind::LOCAL_DATE:
        return SyntaxKind::BARE_KEY;
      default:
        return SyntaxKind::TOMBSTONE;
    }
  }

  void keys_node() {
    // A key of one part, the usual case: the KEYS node holds its key node alone.
    if (p_.nth(2) != SyntaxKind::DOT) {
      const SyntaxKind kind = one_part_key_kind(p_.current());
      if (kind != SyntaxKind::TOMBSTONE) return p_.bump_leaf_in(SyntaxKind::KEYS, kind, kind);
    }
    Marker node = p_.start();
    p_.note_keys(node);
    const bool ok = keys();
    node.complete(ok ? SyntaxKind::KEYS : SyntaxKind::INVALID_TOKEN);
  }

  // A key or dotted key: key nodes and DOT tokens alternate. More than 128 parts
  // is refused like too deep a nesting, so that no tree built from a key runs
  // deeper than that; the parts stay in the tape.
  bool keys() {
    const std::uint32_t first = p_.current_token().start;
    key_parts_ = 0;
    bool ok = true;
    if (p_.nth(2) != SyntaxKind::DOT) {
      ok = key();
    } else {
      while (true) {
        if (const SyntaxKind kind = one_part_key_kind(p_.current());
            kind != SyntaxKind::TOMBSTONE && p_.nth(2) == SyntaxKind::DOT) {
          p_.bump_leaf_then(kind, SyntaxKind::DOT);  // the usual part and its dot, as key and bump write them
          ++key_parts_;
        } else {
          ok = key() && ok;
          if (p_.current() != SyntaxKind::DOT) break;
          p_.bump_any();
        }
        if (!is_key_start(p_.current())) {
          p_.error(ParseErrorKind::ForbiddenKeysLastPeriod);  // a trailing period keeps `ok`
          break;
        }
      }
    }
    if (key_parts_ > kMaxKeyParts) {
      p_.error_at(ParseErrorKind::RecursionLimitExceeded, {first, p_.previous_token_span().end});
      return false;
    }
    return ok;
  }

  bool key() {
    const SyntaxKind kind = p_.current();
    if (const SyntaxKind key_kind = one_part_key_kind(kind); key_kind != SyntaxKind::TOMBSTONE) {
      p_.bump_leaf(key_kind, key_kind);
      ++key_parts_;
      return true;
    }
    if (kind == SyntaxKind::FLOAT) {
      if (p_.text_of(p_.current_token()).find('.') != std::string_view::npos) {
        split_float_key();
      } else {
        remapped_bare_key();
      }
      return true;
    }
    Marker node = p_.start();
    p_.error(ParseErrorKind::ExpectedKey);
    node.complete(SyntaxKind::INVALID_TOKEN);
    return false;
  }

  // A float without a dot used as a key (say 1e5) becomes a bare key.
  void remapped_bare_key() {
    p_.bump_leaf(SyntaxKind::BARE_KEY, SyntaxKind::BARE_KEY);
    ++key_parts_;
  }

  // A FLOAT token in key position (say 1.5) is split into the dotted key 1 . 5:
  // BARE_KEY, DOT and BARE_KEY nodes, each over its slice of the token.
  void split_float_key() {
    const lexer::LexedToken token = p_.current_token();
    const auto dot =
        token.start + static_cast<std::uint32_t>(p_.text_of(token).find('.'));
    const Span pieces[] = {{token.start, dot}, {dot, dot + 1}, {dot + 1, token.end}};
    const SyntaxKind kinds[] = {SyntaxKind::BARE_KEY, SyntaxKind::DOT, SyntaxKind::BARE_KEY};
    for (int i = 0; i < 3; ++i) {
      Marker node = p_.start();
      p_.bump_split(pieces[i].start, pieces[i].end, kinds[i]);
      node.complete(kinds[i]);
    }
    p_.skip_split_token();
    key_parts_ += 2;
  }

  // --- values

  // The usual value, a scalar with no line or comment around it, written
  // here as its leaf, as `value` would; any other value through `value`.
  [[gnu::always_inline]] void value_here() {
    const SyntaxKind kind = p_.current();
    if (is_scalar(kind) && p_.nth(2) != SyntaxKind::COMMENT) return p_.bump_leaf(kind, kind);
    value();
  }

  void value() {
    const std::uint32_t n = trivia_lines();
    const SyntaxKind kind = p_.nth(n + 1);
    if (kind == SyntaxKind::BRACKET_START) {
      with_depth(kArray);
    } else if (kind == SyntaxKind::BRACE_START) {
      with_depth(kInlineTable);
    } else if (kind == SyntaxKind::BARE_KEY) {
      bare_word_value(n);
    } else if (is_scalar(kind)) {
      // The usual value, with no line or comment around it: the node holds
      // its token alone.
      if (n == 0 && p_.nth(2) != SyntaxKind::COMMENT) return p_.bump_leaf(kind, kind);
      // An array's element on a line of its own: the node holds the line
      // break before it and its token.
      if (n == 1 && p_.nth(3) != SyntaxKind::COMMENT) return p_.bump_leaf_after_break(kind);
      Marker node = p_.start();
      leading_trivia();
      p_.eat(kind);
      trailing_comments();
      node.complete(kind);
    } else {
      invalid_value();
    }
  }

  // A bare word where a value belongs: a KEY_VALUE holding the word as its key,
  // so "a = b" nests a KEY_VALUE with the key b under the pair.
  void bare_word_value(std::uint32_t trivia) {
    p_.error_at(ParseErrorKind::ExpectedValue, p_.nth_span(trivia + 1));
    Marker node = p_.start();
    leading_trivia();
    keys_node();
    trailing_comments();
    node.complete(SyntaxKind::KEY_VALUE);
  }

  // Text that starts no value: the rest of the line, closing brackets included.
  void invalid_value() {
    Marker node = p_.start();
    const Span first = p_.span_at_position();
    Span last = first;
    while (!is_line_end(p_.current()) && p_.current() != SyntaxKind::COMMENT) {
      last = p_.span_at_position();
      p_.bump_any();
    }
    p_.error_at(ParseErrorKind::ExpectedValue, {first.start, last.end});
    trailing_comments();
    node.complete(SyntaxKind::INVALID_TOKEN);
  }

  void with_depth(const Bracketed& form) {
    if (p_.depth < kMaxNesting) {
      ++p_.depth;
      bracketed(form);
      --p_.depth;
    } else {
      swallow_nested_value();
    }
  }

  // A value nested too deep: everything up to its matching closer (brackets
  // and braces counted together) becomes one INVALID_TOKEN node.
  void swallow_nested_value() {
    Marker node = p_.start();
    leading_trivia();
    const Span first = p_.span_at_position();
    Span last = first;
    std::int64_t balance = 0;
    while (true) {
      const SyntaxKind kind = p_.current();
      if (kind == SyntaxKind::EOF_) break;
      last = p_.span_at_position();
      p_.bump_any();
      if (kind == SyntaxKind::BRACKET_START || kind == SyntaxKind::BRACE_START) {
        ++balance;
      } else if (kind == SyntaxKind::BRACKET_END || kind == SyntaxKind::BRACE_END) {
        if (balance == 1) break;
        --balance;
      }
    }
    p_.error_at(ParseErrorKind::RecursionLimitExceeded, {first.start, last.end});
    trailing_comments();
    node.complete(SyntaxKind::INVALID_TOKEN);
  }

  // An array or an inline table. Missing commas, line breaks, comments and a
  // comma after the last item are all accepted here; the linter judges them.
  void bracketed(const Bracketed& form) {
    const bool array = form.node == SyntaxKind::ARRAY;
    // Mostly the bracket comes first, with no comment lines before it: the
    // node and the bracket are then written in one step.
    const bool opens_here = p_.current() == form.open;
    Marker node = opens_here ? p_.start_with_current() : p_.start();
    p_.note_container(node);
    if (!opens_here) {
      leading_trivia();
      p_.eat(form.open);
    }
    trailing_comments();
    // The last item read has no comma after it yet: an item then met is
    // noted as missing one, across the container's groups.
    bool pending = false;
    const auto item_starts = [&]() {
      if (pending) p_.marks().comma_missing = true;
    };
    while (true) {
      while (bump_line_break()) {
      }
      dangling_comment_groups();
      const SyntaxKind next = after_trivia();
      if (next == SyntaxKind::EOF_ || next == form.close) break;
      Marker group = p_.start();
      while (true) {
        if (is_line_end(p_.current()) && is_line_end(p_.nth(2))) break;
        const SyntaxKind kind = p_.current();
        if (array && is_scalar(kind) && p_.nth(2) == SyntaxKind::COMMA && p_.nth(3) != SyntaxKind::COMMENT) {
          // The usual element, a scalar and its comma with no comment around
          // them, in one step: what value_here and comma write for them.
          item_starts();
          p_.bump_leaf_then_leaf(kind, SyntaxKind::COMMA);
          pending = false;
        } else if (array && kind == SyntaxKind::LINE_BREAK && is_scalar(p_.nth(2)) &&
                   p_.nth(3) == SyntaxKind::COMMA && p_.nth(4) != SyntaxKind::COMMENT) {
          // The same on a line of its own: the line break and the scalar as
          // its node, then the comma, as value and comma write them.
          item_starts();
          p_.bump_leaf_after_break_then_leaf(p_.nth(2), SyntaxKind::COMMA);
          pending = false;
        } else {
          item_starts();
          if (array) {
            value_here();
          } else {
            key_value();
          }
          pending = true;
          const SyntaxKind after = after_trivia();
          if (after == SyntaxKind::COMMA) {
            comma();
            pending = false;
          } else if (after == SyntaxKind::EOF_ || after == form.close) {
            break;
          }
        }
        const SyntaxKind following = after_trivia();
        if (!(array ? is_value_start(following) : is_key_start(following))) break;
      }
      group.complete(form.group);
    }
    if (!p_.eat(form.close)) p_.error(form.missing_close);  // nothing is skipped
    trailing_comments();
    node.complete(form.node);
  }

  // --- headers

  void header(const Header& form) {
    // A table's "[" with no comment lines above it opens the node in the same
    // step; "[[" is two lexer tokens and takes the general one.
    const bool opens_here = p_.current() == form.open;
    Marker node = opens_here ? p_.start_with_current() : p_.start();
    if (!opens_here) {
      leading_trivia();  // comment lines directly above the header
      p_.eat(form.open);
    }
    keys_node();
    if (!p_.eat(form.close)) p_.error_and_skip_line(form.missing_close);
    trailing_comments();
    expect_line_end();
    // The body.
    while (true) {
      if (bump_line_break()) continue;
      dangling_comment_groups();
      const std::uint32_t n = trivia_lines();
      if (p_.nth(n + 1) == SyntaxKind::EOF_ || p_.nth(n + 1) == SyntaxKind::BRACKET_START) break;
      key_value_group();
      expect_line_end();
    }
    node.complete(form.node);
  }

  // A line at the top level, past the first header, that does not begin a
  // header.
  void unknown_line() {
    Marker node = p_.start();
    leading_trivia();
    while (!is_line_end(p_.current())) p_.bump_any();
    p_.error(ParseErrorKind::UnknownLine);  // at the line break or the end
    node.complete(SyntaxKind::ERROR);
  }

  // The two lookaheads above scan runs of comment lines. From any position
  // inside a run they scanned they reach the same end, so the last run of each
  // is remembered: error recovery that consumes a run one comment at a time
  // (comment lines in an array that lead no value) then stays linear.
  struct TriviaRun {
    std::uint32_t start = 1;  // empty at first
    std::uint32_t end = 0;
  };
  struct CommentRun {
    std::uint32_t start = 1;  // a comment position; empty at first
    std::uint32_t last = 0;   // the last comment scanned
    bool dangling = false;
  };

  Parser& p_;
  std::uint32_t key_parts_ = 0;  // parts of the key being parsed
  TriviaRun trivia_run_;
  CommentRun comment_run_;
};

}  // namespace

void parse_root(Parser& parser) { Grammar(parser).root(); }

}  // namespace varno::parser
