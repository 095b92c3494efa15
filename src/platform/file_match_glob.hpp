#pragma once
// Glob patterns of schema entries (`include`, `exclude`) and of catalog
// `fileMatch` lists, matched against whole paths, case-sensitively, with "/" as
// the only separator:
//   ?       any one character, "/" included
//   *       any run of characters, empty and "/" included
//   **      as a whole component: any run of whole components, none included
//           ("**/a.toml" matches "a.toml" and "/p/q/a.toml"; "p/**" matches "p",
//           "p/" and "p/q/r")
//   [abc]   one character of the set; ranges as in [a-z]; "]" first is literal
//   [!abc]  one character outside the set
// A leading "." of a component is matched like any other character. A "**"
// that touches other characters of its component, three or more "*" in a row,
// and an unclosed "[" make a pattern invalid. Matching takes time proportional
// to the pattern's length times the path's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varno::platform {

class FileMatchGlob {
 public:
  // None for an invalid pattern.
  static std::optional<FileMatchGlob> compile(std::string_view pattern);

  const std::string& pattern() const { return pattern_; }
  // A path that is not valid UTF-8 matches nothing.
  bool matches(std::string_view path) const;

 private:
  enum class Op : std::uint8_t {
    Char,
    AnyChar,
    AnyRun,
    Class,
    LeadingComponents,   // "**/": nothing, or any run that ends in "/"
    TrailingComponents,  // "/**" at the end: nothing, or "/" and any run
  };
  struct Token {
    Op op = Op::Char;
    char32_t c = 0;        // for Char
    bool negated = false;  // for Class
    std::vector<std::pair<char32_t, char32_t>> ranges;  // for Class, inclusive
  };

  static bool compile_component(std::u32string_view text, std::vector<Token>& tokens);

  std::string pattern_;
  std::vector<Token> tokens_;
};

}  // namespace varno::platform
