#pragma once
// The kinds of JSON tokens. Only twelve of them are ever produced; the others
// complete a numbering shared with node and trivia kinds, and the names are
// printed as they stand in the parser's messages.

#include <cstdint>
#include <string_view>

namespace varno::json_lexer {

// X(enumerator, printed name), in numbering order from 0.
#define VARNO_JSON_SYNTAX_KINDS(X)                                         \
  X(TOMBSTONE, "TOMBSTONE")          /* never produced */                  \
  X(EOF_, "EOF")                     /* the end of the text */             \
  X(COMMA, "COMMA")                                                        \
  X(COLON, "COLON")                                                        \
  X(BRACKET_START, "BRACKET_START")                                        \
  X(BRACKET_END, "BRACKET_END")                                            \
  X(BRACE_START, "BRACE_START")                                            \
  X(BRACE_END, "BRACE_END")                                                \
  X(NUMBER, "NUMBER")                                                      \
  X(STRING, "STRING")                /* a well-formed string literal */    \
  X(BOOLEAN, "BOOLEAN")                                                    \
  X(NULL_, "NULL")                                                         \
  X(WHITESPACE, "WHITESPACE")        /* never produced: blanks are skipped */ \
  X(LINE_BREAK, "LINE_BREAK")        /* never produced */                  \
  X(ROOT, "ROOT")                    /* never produced */                  \
  X(ARRAY, "ARRAY")                  /* never produced */                  \
  X(OBJECT, "OBJECT")                /* never produced */                  \
  X(MEMBER, "MEMBER")                /* never produced */                  \
  X(VALUE, "VALUE")                  /* never produced */                  \
  X(INVALID_TOKEN, "INVALID_TOKEN")  /* any stretch of text that is no token */ \
  X(LAST_, "__LAST")                 /* one past the last kind */

// EOF_, NULL_ and LAST_ carry an underscore: EOF and NULL are macros.
enum class JsonSyntaxKind : std::uint16_t {
#define VARNO_JSON_KIND_ENUMERATOR(name, text) name,
  VARNO_JSON_SYNTAX_KINDS(VARNO_JSON_KIND_ENUMERATOR)
#undef VARNO_JSON_KIND_ENUMERATOR
};

std::string_view json_syntax_kind_name(JsonSyntaxKind kind);

}  // namespace varno::json_lexer
