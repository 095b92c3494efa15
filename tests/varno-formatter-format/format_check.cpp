/*
 * Parses a text, formats it, parses the result and compares both sides as flat lists of data and
 * comments read from their token tapes, then formats the result again to see that it stays put.
 * `data_of` and `comment_form` call each other, because a directive comment holds a document of
 * its own, and a depth argument ends that recursion. The rest supplies rules to run the check
 * under: a fixed named list and a generator that gives the same rules for the same seed.
 */
#include "format_check.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "platform/unicode.hpp"
#include "varno-ast-syntax/comment_directive.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-formatter/format/format.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::format::testing {
namespace {

using lexer::SyntaxKind;

// These are the characters with the Unicode White_Space property. U+200B and U+FEFF are not among
// them, so gaining or losing one counts as a change to a comment.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string without_white_space(std::string_view text) {
  std::string kept;
  for (std::size_t at = 0; at < text.size();) {
    const platform::DecodedCharacter c = platform::decode_utf8(text, at);
    // Ill-formed bytes are kept as they are, so a comment whose broken bytes were altered still
    // compares as different.
    if (!c.well_formed || !is_white_space(c.code_point)) kept.append(text.substr(at, c.length));
    at += c.length;
  }
  return kept;
}

// The separator after each item keeps the boundaries: without it, "ab", "c" and "a", "bc" would
// join to the same text.
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + "\x1F";
  return text;
}

CommentForm comment_form(std::string_view comment, text::TomlVersion version, int depth);

// Walks the tape in order and skips the nodes, since their tokens carry the text. Dropping commas
// lets a trailing comma come or go, while brackets reach the default case and keep the nesting
// comparable. Comments go to a list of their own, so their order is checked among themselves but
// not their position between values.
DocumentData data_of(const parser::Parsed& parsed, text::TomlVersion version, int depth) {
  const parser::SyntaxTape& tape = parsed.tape;
  DocumentData data;
  for (std::uint32_t index = 0; index < tape.size(); ++index) {
    if (!tape.entry(index).is_token()) continue;
    const SyntaxKind kind = tape.kind(index);
    const std::string_view text = tape.source_text(index);
    switch (kind) {
      case SyntaxKind::WHITESPACE:
      case SyntaxKind::LINE_BREAK:
      case SyntaxKind::COMMA:
        break;
      case SyntaxKind::COMMENT:
        data.comments.push_back(comment_form(text, version, depth));
        break;
      case SyntaxKind::BARE_KEY:
      case SyntaxKind::BASIC_STRING:
      case SyntaxKind::LITERAL_STRING:
      case SyntaxKind::MULTI_LINE_BASIC_STRING:
      case SyntaxKind::MULTI_LINE_LITERAL_STRING: {
        const auto node = tape.parent(index);
        // A quoted token is a key when the parent of its parent is a KEYS node. A bare `a` and a
        // quoted `"a"` in key position both become `key:a`, so changing a key's quotes is no
        // difference, yet a key never equals a string value with the same text.
        const bool is_key = kind == SyntaxKind::BARE_KEY ||
                            (node && tape.parent(*node) && tape.kind(*tape.parent(*node)) == SyntaxKind::KEYS);
        const toml_text::DecodedText decoded = ast::decode_token_text(tape, index, version);
        data.values.push_back(fmt::format("{}:{}", is_key ? "key" : "string",
                                          decoded ? decoded.text() : std::string_view("<undecodable>")));
        break;
      }
      case SyntaxKind::OFFSET_DATE_TIME:
      case SyntaxKind::LOCAL_DATE_TIME: {
        std::string canonical(text);
        // The date `YYYY-MM-DD` fills indexes 0 to 9, so index 10 is the delimiter. `1979-05-27
        // 07:32:00` and `1979-05-27T07:32:00` thus become equal, while the rest is compared as
        // written.
        canonical[10] = 'T';
        data.values.push_back("date-time:" + canonical);
        break;
      }
      default:
        // Compared by kind and exact source text, so `0xFF` rewritten as `255` would be reported
        // as changed data.
        data.values.push_back(fmt::format("{}:{}", lexer::syntax_kind_name(kind), text));
        break;
    }
  }
  return data;
}

// The text is filled in for every comment. The directive data stays unset for an ordinary comment,
// for content with parse errors and below depth 0, and the comparison then falls back to the text.
CommentForm comment_form(std::string_view comment, text::TomlVersion version, int depth) {
  CommentForm form{without_white_space(comment), std::nullopt};
  std::optional<ast::CommentDirectiveText> directive = ast::match_varno_directive(comment, 0);
  std::string_view marker = "#:varno";
  if (!directive) {
    directive = ast::match_varno_colon_directive(comment, 0);
    // The marker becomes part of the compared data, so a directive that turned from one spelling
    // into the other would show up as a change.
    marker = "#varno:";
  }
  // Comments inside directive content are kept as they stand. The content is
  // read as the directive readers read it: a U+FEFF at its start is a
  // character of the content, not a byte-order mark.
  if (directive && depth == 0) {
    const parser::Parsed content = parser::parse(directive->content, lexer::TextStart::Embedded);
    if (content.errors.empty()) {
      // At depth 1 the comments found here skip this branch, which ends the recursion after one
      // level and leaves their text as the thing to compare.
      const DocumentData data = data_of(content, version, depth + 1);
      std::string comments;
      for (const CommentForm& inner : data.comments) comments += inner.text + "\x1F";
      form.directive_data = fmt::format("{}{}|{}", marker, joined(data.values), comments);
    }
  }
  return form;
}

std::string shown(const std::string& item) { return item; }
std::string shown(const CommentForm& comment) { return comment.directive_data.value_or(comment.text); }

// Passing both ends to `mismatch` stops it at the shorter list. For a, b becoming a, the result is
// "item 1: b became <end>". The callers have already found the lists unequal; equal ones would
// give `<end>` on both sides.
template <class Item>
std::string first_difference(const std::vector<Item>& before, const std::vector<Item>& after) {
  const auto [a, b] = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
  const std::size_t at = static_cast<std::size_t>(a - before.begin());
  return fmt::format("item {}: {} became {}", at, a == before.end() ? "<end>" : shown(*a),
                     b == after.end() ? "<end>" : shown(*b));
}

}  // namespace

DocumentData document_data(std::string_view text, text::TomlVersion version) {
  return data_of(parser::parse(text), version, 0);
}

std::string format_text(std::string_view text, const config::FormatRules& rules, text::TomlVersion version) {
  const parser::Parsed parsed = parser::parse(text);
  return format_document(ast::Root(parsed), rules, version, parsed.has_crlf);
}

// A parse failure on either side returns at once, as the comparisons need two sound trees. The
// later checks each add to the list instead, so one run can report changed data, changed comments
// and unstable output together.
FormatCheck check_formatting(std::string_view text, const config::FormatRules& rules, text::TomlVersion version) {
  FormatCheck check;
  const parser::Parsed parsed = parser::parse(text);
  if (!parsed.errors.empty()) {
    check.problems.push_back("the input does not parse");
    return check;
  }
  check.formatted = format_document(ast::Root(parsed), rules, version, parsed.has_crlf);

  const parser::Parsed output = parser::parse(check.formatted);
  if (!output.errors.empty()) {
    check.problems.push_back(fmt::format("the output does not parse: {} at {}", lexer::parse_error_code(output.errors[0].kind),
                                         output.errors[0].span.start));
    return check;
  }
  const DocumentData before = data_of(parsed, version, 0);
  const DocumentData after = data_of(output, version, 0);
  if (before.values != after.values) check.problems.push_back("data changed: " + first_difference(before.values, after.values));
  if (before.comments != after.comments) {
    check.problems.push_back("comments changed: " + first_difference(before.comments, after.comments));
  }
  // The second run gets the output's own tree and CRLF flag, not the input's, just as a new run
  // over the written text would.
  const std::string again = format_document(ast::Root(output), rules, version, output.has_crlf);
  if (again != check.formatted) {
    const auto [a, b] = std::mismatch(check.formatted.begin(), check.formatted.end(), again.begin(), again.end());
    // When one text is a prefix of the other, this offset equals the shorter length, for which
    // `substr` gives an empty string rather than throwing.
    const std::size_t at = static_cast<std::size_t>(a - check.formatted.begin());
    check.problems.push_back(fmt::format("formatting again changes the text at byte {}: {:?} became {:?}", at,
                                         check.formatted.substr(at, 40), again.substr(at, 40)));
  }
  return check;
}

// Each set starts from default rules and changes a group of fields together, so the name tells
// which combination a failure belongs to.
std::vector<std::pair<std::string, config::FormatRules>> rule_sets() {
  std::vector<std::pair<std::string, config::FormatRules>> sets;
  sets.emplace_back("defaults", config::FormatRules{});

  config::FormatRules aligned;
  aligned.key_value_equals_sign_alignment = true;
  aligned.trailing_comment_alignment = true;
  aligned.line_width = 40;
  sets.emplace_back("aligned", aligned);

  config::FormatRules tabs;
  tabs.indent_style = config::IndentStyle::Tab;
  tabs.indent_sub_tables = true;
  tabs.indent_table_key_value_pairs = true;
  tabs.line_width = 20;
  sets.emplace_back("tabs", tabs);

  config::FormatRules preserved;
  preserved.comment_style = config::CommentStyle::Preserve;
  preserved.string_quote_style = config::StringQuoteStyle::Single;
  preserved.key_quote_style = config::StringQuoteStyle::Double;
  preserved.date_time_delimiter = config::DateTimeDelimiter::Space;
  preserved.line_ending = config::LineEnding::Crlf;
  sets.emplace_back("preserved", preserved);

  // Zero spacing brings tokens as close together as the rules allow, and a width of 1 puts line
  // breaking under the greatest pressure. The "wide" set goes to the other end.
  config::FormatRules tight;
  tight.array_bracket_space_width = 0;
  tight.array_comma_space_width = 0;
  tight.inline_table_brace_space_width = 0;
  tight.inline_table_comma_space_width = 0;
  tight.key_value_equals_sign_space_width = 0;
  tight.trailing_comment_space_width = 0;
  tight.table_blank_lines = 0;
  tight.group_blank_lines_limit = 3;
  tight.indent_width = 0;
  tight.line_width = 1;
  tight.key_value_equals_sign_alignment = true;
  sets.emplace_back("tight", tight);

  config::FormatRules wide;
  wide.array_bracket_space_width = 4;
  wide.array_comma_space_width = 4;
  wide.inline_table_brace_space_width = 4;
  wide.inline_table_comma_space_width = 4;
  wide.key_value_equals_sign_space_width = 4;
  wide.trailing_comment_space_width = 6;
  wide.table_blank_lines = 2;
  wide.indent_width = 8;
  wide.line_width = 255;
  wide.trailing_comment_alignment = true;
  wide.indent_sub_tables = true;
  wide.date_time_delimiter = config::DateTimeDelimiter::Preserve;
  wide.string_quote_style = config::StringQuoteStyle::Preserve;
  sets.emplace_back("wide", wide);
  return sets;
}


// The fields share one stream of draws, so adding, removing or moving a statement changes what a
// given seed yields for the fields after it. An unset outcome still uses up its draw.
config::FormatRules rules_from_seed(std::uint64_t seed) {
  // SplitMix64 steps: one draw per field.
  const auto draw = [&seed](std::uint64_t choices) {
    seed += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = seed;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return (z ^ (z >> 31)) % choices;
  };
  const auto width = [&](std::optional<std::uint8_t>& field) {
    static constexpr std::uint8_t kWidths[] = {0, 1, 2, 4};
    // Picks 0 to 3 choose a width and 4 leaves the field unset, so the default is covered too. The
    // other helpers also reserve their last pick for this.
    if (const std::uint64_t pick = draw(5); pick < 4) field = kWidths[pick];
  };
  const auto flag = [&](std::optional<bool>& field) {
    if (const std::uint64_t pick = draw(3); pick < 2) field = pick == 1;
  };
  const auto choice = [&](auto& field, std::uint64_t count) {
    using Enum = typename std::remove_reference_t<decltype(field)>::value_type;
    // The pick is cast straight to the enum, so `count` must match enumerators numbered from 0
    // without gaps. With a count of 3, picks 0 to 2 are values and 3 means unset.
    if (const std::uint64_t pick = draw(count + 1); pick < count) field = static_cast<Enum>(pick);
  };
  config::FormatRules rules;
  width(rules.array_bracket_space_width);
  width(rules.array_comma_space_width);
  choice(rules.comment_style, 2);
  choice(rules.date_time_delimiter, 3);
  if (const std::uint64_t pick = draw(3); pick < 2) rules.group_blank_lines_limit = pick == 0 ? 1 : 3;
  choice(rules.indent_style, 2);
  flag(rules.indent_sub_tables);
  flag(rules.indent_table_key_value_pairs);
  width(rules.indent_width);
  width(rules.inline_table_brace_space_width);
  width(rules.inline_table_comma_space_width);
  flag(rules.key_value_equals_sign_alignment);
  choice(rules.key_quote_style, 3);
  choice(rules.string_quote_style, 3);
  flag(rules.trailing_comment_alignment);
  width(rules.key_value_equals_sign_space_width);
  choice(rules.line_ending, 3);
  static constexpr std::uint8_t kLineWidths[] = {1, 10, 20, 40, 80, 255};
  if (const std::uint64_t pick = draw(7); pick < 6) rules.line_width = kLineWidths[pick];
  width(rules.table_blank_lines);
  width(rules.trailing_comment_space_width);
  return rules;
}

}  // namespace varno::format::testing
