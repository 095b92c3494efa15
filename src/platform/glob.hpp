#pragma once
// Glob patterns over path texts, as the configuration's `files` and `overrides`
// entries write them. A pattern matches only the whole text, compared byte for
// byte with "/" as the separator:
//   *       any run of characters within one path component (never "/")
//   ?       one character other than "/"
//   [abc]   one character of the class; ranges as in [a-z]; "]" first is literal
//   [!abc]  one character outside the class
//   **      as a whole component: zero or more components ("**/*.toml" matches
//           "a.toml" and "/p/a.toml"; "a/**" matches "a" and "a/b/c");
//           anywhere else it is two "*"
// Any other character, an unclosed "[" included, stands for itself. Matching
// takes at most time proportional to pattern length times text length.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varno::platform {

class PathGlob {
 public:
  // Never fails: every text is a pattern.
  static PathGlob compile(std::string_view pattern);

  bool matches(std::string_view path) const;

 private:
  enum class TokenKind : std::uint8_t { Literal, AnyRun, AnyChar, Class };
  struct Token {
    TokenKind kind = TokenKind::Literal;
    bool negated = false;  // for a class written [!...]
    std::string literal;   // for a literal run
    std::vector<std::pair<char32_t, char32_t>> ranges;  // for a class, inclusive
  };
  struct Component {
    bool any_components = false;  // the component is exactly "**"
    std::vector<Token> tokens;
  };

  static Token make_token(TokenKind kind);
  static Component compile_component(std::string_view text);
  static bool component_matches(const Component& component, std::string_view segment);
  static bool token_matches(const Token& token, std::string_view segment, std::size_t& pos);

  std::vector<Component> components_;
};

// One-off match of a pattern text against a path text.
bool path_glob_matches(std::string_view pattern, std::string_view path);

}  // namespace varno::platform
