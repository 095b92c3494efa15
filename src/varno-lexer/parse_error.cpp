/*
 * Turns an error kind into its code or message by using its number as an index into a constant
 * table. Both lookups and both stream operators go through that table, and the views returned
 * point at string literals, so they stay valid for the whole run.
 */
#include "varno-lexer/parse_error.hpp"

#include <array>

#include "platform/internal_error.hpp"

namespace varno::lexer {
namespace {

struct ParseErrorText {
  std::string_view code;
  std::string_view message;
};

constexpr std::array<ParseErrorText, kParseErrorKindCount> kTexts{{
#define VARNO_PARSE_ERROR_TEXT(name, code, message) {code, message},
    VARNO_PARSE_ERROR_KINDS(VARNO_PARSE_ERROR_TEXT)
#undef VARNO_PARSE_ERROR_TEXT
}};

const ParseErrorText& texts(ParseErrorKind kind) {
  const auto number = static_cast<std::size_t>(kind);
  // A number cast from elsewhere may lie outside 0 to 21, which must not reach the index below.
  if (number >= kTexts.size()) platform::internal_failure("unknown parse error kind");
  return kTexts[number];
}

}  // namespace

std::string_view parse_error_code(ParseErrorKind kind) { return texts(kind).code; }

std::string_view parse_error_message(ParseErrorKind kind) { return texts(kind).message; }

std::ostream& operator<<(std::ostream& out, ParseErrorKind kind) {
  return out << parse_error_message(kind);
}

std::ostream& operator<<(std::ostream& out, const ParseError& error) {
  return out << "ParseError { span: " << error.span << ", kind: " << parse_error_code(error.kind)
             << " }";
}

}  // namespace varno::lexer
