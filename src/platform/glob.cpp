/*
 * Compiles a glob into components split at "/", each a list of tokens, and matches it against a
 * path split the same way. Matching runs on two levels: the outer walk pairs components with path
 * segments, and for each pair an inner walk pairs tokens with characters. Both remember only their
 * latest star and resume from it on a mismatch, so neither recurses. Compiling merges neighbouring
 * stars and keeps malformed classes as literal text, so a pattern is never refused.
 */
#include "platform/glob.hpp"

namespace varno::platform {
namespace {

// Empty parts are kept: "/p/a.toml" gives "", "p" and "a.toml", and an empty text gives one empty
// part. A leading or doubled slash therefore has to be matched by the pattern too.
std::vector<std::string_view> split_components(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto slash = text.find('/', start);
    if (slash == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, slash - start));
    start = slash + 1;
  }
}

// One character at `pos`: a UTF-8 sequence, or a single byte where the text is
// not valid UTF-8 there. Gives the code point (or the byte) and its length.
std::pair<char32_t, std::size_t> next_char(std::string_view text, std::size_t pos) {
  // The caller guarantees that `pos` is inside the text. The bytes C3 A9 give 3 from the lead,
  // then (3 << 6) | 0x29 = 0xE9, with length 2.
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 1;
  char32_t value = lead;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return {lead, 1};
  }
  // A sequence cut off by the end of the text counts as one byte, so the walk still advances and
  // never passes the end.
  if (pos + length > text.size()) return {lead, 1};
  for (std::size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[pos + i]);
    if ((c & 0xC0) != 0x80) return {lead, 1};
    value = (value << 6) | (c & 0x3F);
  }
  return {value, length};
}

}  // namespace

PathGlob::Token PathGlob::make_token(TokenKind kind) {
  Token token;
  token.kind = kind;
  return token;
}

PathGlob::Component PathGlob::compile_component(std::string_view text) {
  Component component;
  if (text == "**") {
    component.any_components = true;
    return component;
  }
  // Gives the literal run to append to, starting a new token unless the last one is already a
  // literal; "abc" thus becomes one token rather than three.
  auto literal = [&component]() -> std::string& {
    if (component.tokens.empty() || component.tokens.back().kind != TokenKind::Literal) {
      component.tokens.push_back(make_token(TokenKind::Literal));
    }
    return component.tokens.back().literal;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '*') {
      // Consecutive stars match what one matches.
      if (component.tokens.empty() || component.tokens.back().kind != TokenKind::AnyRun) {
        component.tokens.push_back(make_token(TokenKind::AnyRun));
      }
      ++pos;
    } else if (c == '?') {
      component.tokens.push_back(make_token(TokenKind::AnyChar));
      ++pos;
    } else if (c == '[') {
      Token token = make_token(TokenKind::Class);
      // Scans ahead with `at` and leaves `pos` on the bracket, so that an unclosed class can be
      // given up and its text read again.
      std::size_t at = pos + 1;
      if (at < text.size() && text[at] == '!') {
        token.negated = true;
        ++at;
      }
      bool closed = false;
      bool first = true;
      while (at < text.size()) {
        // A "]" right after the opening, or after "!", is a member: "[]a]" matches "]" or "a".
        if (text[at] == ']' && !first) {
          closed = true;
          ++at;
          break;
        }
        first = false;
        auto [low, low_length] = next_char(text, at);
        at += low_length;
        char32_t high = low;
        // A "-" makes a range only when something other than "]" follows, so "[a-]" holds "a" and
        // "-". A reversed range such as "[z-a]" is kept but contains no character.
        if (at + 1 < text.size() && text[at] == '-' && text[at + 1] != ']') {
          auto [upper, upper_length] = next_char(text, at + 1);
          high = upper;
          at += 1 + upper_length;
        }
        token.ranges.emplace_back(low, high);
      }
      if (closed) {
        component.tokens.push_back(std::move(token));
        pos = at;
      } else {
        // Only the bracket becomes literal and parsing resumes right after it, so in "[a*" the
        // star is still a wildcard.
        literal() += '[';
        ++pos;
      }
    } else {
      literal() += c;
      ++pos;
    }
  }
  return component;
}

PathGlob PathGlob::compile(std::string_view pattern) {
  PathGlob glob;
  for (std::string_view part : split_components(pattern)) {
    Component component = compile_component(part);
    // Repeated "**" components match what one matches.
    if (component.any_components && !glob.components_.empty() &&
        glob.components_.back().any_components) {
      continue;
    }
    glob.components_.push_back(std::move(component));
  }
  return glob;
}

// Tries one token at `pos` and moves `pos` past what it matched; on failure `pos` is unchanged.
bool PathGlob::token_matches(const Token& token, std::string_view segment, std::size_t& pos) {
  switch (token.kind) {
    case TokenKind::Literal:
      if (segment.substr(pos, token.literal.size()) != token.literal) return false;
      pos += token.literal.size();
      return true;
    case TokenKind::AnyChar:
      if (pos >= segment.size()) return false;
      pos += next_char(segment, pos).second;
      return true;
    case TokenKind::Class: {
      if (pos >= segment.size()) return false;
      auto [value, length] = next_char(segment, pos);
      bool inside = false;
      for (auto [low, high] : token.ranges) {
        if (low <= value && value <= high) inside = true;
      }
      // Rejects a character inside a negated class as well as one outside a plain class.
      if (inside == token.negated) return false;
      pos += length;
      return true;
    }
    // Stars are handled by component_matches before it calls here, since one token cannot tell how
    // far a star should reach.
    case TokenKind::AnyRun:
      break;
  }
  return false;
}

// Both levels use the same walk: a star (here "*", over components "**") is
// first tried empty and, on a later mismatch, made one step longer. Only the
// most recent star is ever revisited, which is enough because a star matches
// any run; that keeps the work polynomial instead of exponential.
bool PathGlob::component_matches(const Component& component, std::string_view segment) {
  // For "*ab" on "aab" the star is first empty and "ab" fails at 0; the star then takes one "a"
  // and "ab" matches at 1, which ends both pattern and segment.
  const auto& tokens = component.tokens;
  std::size_t token = 0;
  std::size_t pos = 0;
  std::size_t star_token = tokens.size();  // none yet
  std::size_t star_pos = 0;
  while (true) {
    if (token < tokens.size() && tokens[token].kind == TokenKind::AnyRun) {
      star_token = token++;
      star_pos = pos;
      continue;
    }
    if (token == tokens.size() && pos == segment.size()) return true;
    std::size_t next = pos;
    if (token < tokens.size() && token_matches(tokens[token], segment, next)) {
      pos = next;
      ++token;
      continue;
    }
    // Fails when there is no star to lengthen, or when the star already reaches the end of the
    // segment.
    if (star_token == tokens.size() || star_pos >= segment.size()) return false;
    // The star grows by whole characters, so a following "?" or class is not tried in the middle
    // of a UTF-8 sequence.
    star_pos += next_char(segment, star_pos).second;
    pos = star_pos;
    token = star_token + 1;
  }
}

bool PathGlob::matches(std::string_view path) const {
  const std::vector<std::string_view> segments = split_components(path);
  std::size_t component = 0;
  std::size_t segment = 0;
  std::size_t star_component = components_.size();  // none yet
  std::size_t star_segment = 0;
  while (true) {
    if (component < components_.size() && components_[component].any_components) {
      star_component = component++;
      star_segment = segment;
      continue;
    }
    if (component == components_.size() && segment == segments.size()) return true;
    if (component < components_.size() && segment < segments.size() &&
        component_matches(components_[component], segments[segment])) {
      ++component;
      ++segment;
      continue;
    }
    if (star_component == components_.size() || star_segment >= segments.size()) return false;
    segment = ++star_segment;
    component = star_component + 1;
  }
}

bool path_glob_matches(std::string_view pattern, std::string_view path) {
  return PathGlob::compile(pattern).matches(path);
}

}  // namespace varno::platform
