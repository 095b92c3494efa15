/*
 * Compiles a glob into a flat token list and runs it over a path by tracking a set of positions
 * instead of backtracking. Both pattern and path are decoded to code points first, so one token
 * consumes one character, not one byte. Compiling splits the pattern at slashes and folds each
 * "**" component together with a neighbouring slash into a single token. Matching then passes the
 * position set through the tokens in order and accepts if the end of the path is in the final set.
 */
#include "platform/file_match_glob.hpp"

#include "platform/unicode.hpp"

namespace varno::platform {
namespace {

// The characters of a text, or none when it is not valid UTF-8.
std::optional<std::u32string> characters(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t offset = 0; offset < text.size();) {
    const auto c = decode_utf8(text, offset);
    if (!c.well_formed) return std::nullopt;
    out += c.code_point;
    offset += c.length;
  }
  return out;
}

// Empty parts are kept: "a/" gives "a" and "", and an empty text gives one empty part, so leading,
// trailing and doubled slashes survive as literal slashes.
std::vector<std::u32string_view> split_components(std::u32string_view text) {
  std::vector<std::u32string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto slash = text.find(U'/', start);
    if (slash == std::u32string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, slash - start));
    start = slash + 1;
  }
}

}  // namespace

bool FileMatchGlob::compile_component(std::u32string_view text, std::vector<Token>& tokens) {
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = text[i];
    if (c == U'*') {
      // A lone "**" component never gets here; a run of two or more is invalid.
      if (i + 1 < text.size() && text[i + 1] == U'*') return false;
      tokens.push_back({Op::AnyRun, 0, false, {}});
      ++i;
    } else if (c == U'?') {
      tokens.push_back({Op::AnyChar, 0, false, {}});
      ++i;
    } else if (c == U'[') {
      Token set{Op::Class, 0, false, {}};
      std::size_t j = i + 1;
      if (j < text.size() && text[j] == U'!') {
        set.negated = true;
        ++j;
      }
      const std::size_t first = j;
      // A "]" right after the opening bracket or the "!" is taken as a member, so "[]a]" holds "]"
      // and "a".
      while (j < text.size() && (text[j] != U']' || j == first)) {
        char32_t low = text[j];
        char32_t high = low;
        // A hyphen makes a range only with a character other than "]" after it: "[a-c]" is one
        // range, while "[a-]" holds "a" and "-".
        if (j + 2 < text.size() && text[j + 1] == U'-' && text[j + 2] != U']') {
          high = text[j + 2];
          j += 2;
        }
        // A reversed range such as "z-a" is stored as it stands and contains no character.
        set.ranges.emplace_back(low, high);
        ++j;
      }
      if (j >= text.size()) return false;  // no closing bracket
      tokens.push_back(std::move(set));
      i = j + 1;
    } else {
      tokens.push_back({Op::Char, c, false, {}});
      ++i;
    }
  }
  return true;
}

std::optional<FileMatchGlob> FileMatchGlob::compile(std::string_view pattern) {
  const auto text = characters(pattern);
  if (!text) return std::nullopt;
  FileMatchGlob glob;
  glob.pattern_ = std::string(pattern);
  // Splitting ignores brackets, so "[a/b]" falls into "[a" and "b]", and the unclosed first part
  // makes the pattern invalid.
  const auto components = split_components(*text);
  bool separator_taken = true;  // no "/" before the first component
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (!separator_taken) glob.tokens_.push_back({Op::Char, U'/', false, {}});
    separator_taken = false;
    if (components[i] != U"**") {
      if (!compile_component(components[i], glob.tokens_)) return std::nullopt;
    } else if (components.size() == 1) {
      glob.tokens_.push_back({Op::AnyRun, 0, false, {}});
    } else if (i + 1 < components.size()) {
      glob.tokens_.push_back({Op::LeadingComponents, 0, false, {}});  // stands for "**/"
      separator_taken = true;
    } else if (glob.tokens_.back().op == Op::Char) {
      glob.tokens_.back() = {Op::TrailingComponents, 0, false, {}};  // in place of the "/"
    } else {
      glob.tokens_.push_back({Op::AnyRun, 0, false, {}});  // "**/**": anything
    }
  }
  return glob;
}

bool FileMatchGlob::matches(std::string_view path) const {
  const auto text = characters(path);
  if (!text) return false;
  // There are n + 1 entries because positions lie between characters; 0 is before the first and n
  // after the last.
  const std::size_t n = text->size();
  // reachable[p]: the tokens so far can match exactly the first p characters.
  std::vector<char> reachable(n + 1, 0);
  std::vector<char> next(n + 1, 0);
  reachable[0] = 1;
  for (const auto& token : tokens_) {
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    std::size_t first = n + 1;  // the first reachable position
    for (std::size_t p = 0; p <= n; ++p) {
      if (reachable[p] && first > n) first = p;
    }
    if (first > n) return false;
    switch (token.op) {
      case Op::Char:
      case Op::AnyChar:
      case Op::Class:
        // Position n is left out, as these tokens must consume a character.
        for (std::size_t p = first; p < n; ++p) {
          if (!reachable[p]) continue;
          const char32_t c = (*text)[p];
          bool ok = token.op == Op::AnyChar || (token.op == Op::Char && c == token.c);
          if (token.op == Op::Class) {
            bool in_set = false;
            for (const auto& [low, high] : token.ranges) in_set = in_set || (c >= low && c <= high);
            ok = in_set != token.negated;
          }
          if (ok) next[p + 1] = any = 1;
        }
        break;
      case Op::AnyRun:
        // The lowest reachable position covers all later ones, so one sweep is enough and the cost
        // per token stays linear.
        for (std::size_t p = first; p <= n; ++p) next[p] = any = 1;
        break;
      case Op::LeadingComponents:
        for (std::size_t p = first; p <= n; ++p) {
          if (reachable[p]) next[p] = any = 1;
          if (p < n && (*text)[p] == U'/') next[p + 1] = any = 1;
        }
        break;
      case Op::TrailingComponents:
        for (std::size_t p = first; p <= n; ++p) {
          if (reachable[p]) next[p] = any = 1;
          if (p < n && reachable[p] && (*text)[p] == U'/') {
            for (std::size_t q = p + 1; q <= n; ++q) next[q] = 1;
            any = true;
            break;
          }
        }
        break;
    }
    if (!any) return false;
    reachable.swap(next);
  }
  // The whole path must be used up; a match that ends earlier does not count. An empty pattern has
  // no tokens and so matches just the empty path.
  return reachable[n] != 0;
}

}  // namespace varno::platform
