/*
 * Prints syntax kinds by indexing a table expanded from the same macro list as the enum, so names
 * and numbers stay aligned.
 */
#include "varno-lexer/syntax_kind.hpp"

#include <array>

namespace varno::lexer {
namespace {

constexpr std::array<std::string_view, kSyntaxKindCount> kNames{{
#define VARNO_SYNTAX_KIND_NAME(name, text) text,
    VARNO_SYNTAX_KINDS(VARNO_SYNTAX_KIND_NAME)
#undef VARNO_SYNTAX_KIND_NAME
}};

}  // namespace

std::string_view syntax_kind_name(SyntaxKind kind) {
  const auto number = static_cast<std::size_t>(kind);
  // LAST_, number 44, still has a name; a cast value of 45 or more gets the fallback.
  return number < kNames.size() ? kNames[number] : std::string_view("<invalid syntax kind>");
}

std::ostream& operator<<(std::ostream& out, SyntaxKind kind) {
  return out << syntax_kind_name(kind);
}

}  // namespace varno::lexer
