/*
 * Maps a token kind to its printed name through a table expanded from the enum's own list.
 */
#include "varno-json-lexer/json_syntax_kind.hpp"

#include <array>

namespace varno::json_lexer {

std::string_view json_syntax_kind_name(JsonSyntaxKind kind) {
  static constexpr std::array<std::string_view, static_cast<std::size_t>(JsonSyntaxKind::LAST_) + 1>
      kNames{
#define VARNO_JSON_KIND_NAME(name, text) text,
          VARNO_JSON_SYNTAX_KINDS(VARNO_JSON_KIND_NAME)
#undef VARNO_JSON_KIND_NAME
      };
  // The index is not checked, so `kind` must not exceed LAST_.
  return kNames[static_cast<std::size_t>(kind)];
}

}  // namespace varno::json_lexer
