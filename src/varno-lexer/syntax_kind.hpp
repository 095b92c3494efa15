#pragma once
// Kinds of lexer tokens and of syntax tape entries. Each kind keeps its number
// for good, since every stage from lexing to editing compares and stores them.

#include <cstdint>
#include <ostream>
#include <string_view>

namespace varno::lexer {

// X(enumerator, debug name), in numbering order from 0.
#define VARNO_SYNTAX_KINDS(X)                                                          \
  X(TOMBSTONE, "TOMBSTONE")        /* a started node not yet given its kind; never in a tape */ \
  X(EOF_, "EOF")                   /* the lexer's last, empty token; never in a tape */ \
  X(COMMA, "COMMA")                /* ","; also a node: a comma with its line breaks and comments */ \
  X(DOT, "DOT")                    /* "."; also a node: the dot of a split numeric key */ \
  X(EQUAL, "EQUAL")                                                                    \
  X(BRACKET_START, "BRACKET_START")                                                    \
  X(BRACKET_END, "BRACKET_END")                                                        \
  X(BRACE_START, "BRACE_START")                                                        \
  X(BRACE_END, "BRACE_END")                                                            \
  X(DOUBLE_BRACKET_START, "DOUBLE_BRACKET_START") /* "[[" joined by the parser */       \
  X(DOUBLE_BRACKET_END, "DOUBLE_BRACKET_END")     /* "]]" joined by the parser */       \
  X(BASIC_STRING, "BASIC_STRING")  /* token; also the node of a value or key */        \
  X(MULTI_LINE_BASIC_STRING, "MULTI_LINE_BASIC_STRING")                                \
  X(LITERAL_STRING, "LITERAL_STRING")                                                  \
  X(MULTI_LINE_LITERAL_STRING, "MULTI_LINE_LITERAL_STRING")                            \
  X(INTEGER_DEC, "INTEGER_DEC")                                                        \
  X(INTEGER_HEX, "INTEGER_HEX")                                                        \
  X(INTEGER_OCT, "INTEGER_OCT")                                                        \
  X(INTEGER_BIN, "INTEGER_BIN")                                                        \
  X(FLOAT, "FLOAT")                /* including inf and nan */                          \
  X(BOOLEAN, "BOOLEAN")                                                                \
  X(OFFSET_DATE_TIME, "OFFSET_DATE_TIME")                                              \
  X(LOCAL_DATE_TIME, "LOCAL_DATE_TIME")                                                \
  X(LOCAL_DATE, "LOCAL_DATE")                                                          \
  X(LOCAL_TIME, "LOCAL_TIME")                                                          \
  X(WHITESPACE, "WHITESPACE")      /* spaces and tabs; a file's first run may open with a byte-order mark */ \
  X(LINE_BREAK, "LINE_BREAK")      /* LF or CR LF */                                    \
  X(COMMENT, "COMMENT")            /* "#" to the end of its line, without the line break */ \
  X(ERROR, "ERROR")                /* node: a top-level line the grammar cannot read */ \
  X(ROOT, "ROOT")                  /* node: the whole document, always entry 0 */        \
  X(KEYS, "KEYS")                  /* node: a key or dotted key */                       \
  X(KEY, "KEY")                    /* reserved; never produced */                        \
  X(VALUE, "VALUE")                /* reserved; never produced */                        \
  X(KEY_VALUE, "KEY_VALUE")                                                            \
  X(BARE_KEY, "BARE_KEY")          /* token: bare word; node: a key written bare */ \
  X(ARRAY, "ARRAY")                                                                    \
  X(TABLE, "TABLE")                /* node: a "[...]" header with its body */            \
  X(INLINE_TABLE, "INLINE_TABLE")                                                      \
  X(ARRAY_OF_TABLE, "ARRAY_OF_TABLE") /* node: a "[[...]]" header with its body */      \
  X(DANGLING_COMMENT_GROUP, "DANGLING_COMMENT_GROUP") /* comment lines of no item */    \
  X(KEY_VALUE_GROUP, "KEY_VALUE_GROUP") /* key/value lines without a blank line between */ \
  X(KEY_VALUE_WITH_COMMA_GROUP, "KEY_VALUE_WITH_COMMA_GROUP") /* inside an inline table */ \
  X(VALUE_WITH_COMMA_GROUP, "VALUE_WITH_COMMA_GROUP")         /* inside an array */     \
  X(INVALID_TOKEN, "INVALID_TOKEN") /* rejected text; also a node for a missing key or value */ \
  X(LAST_, "__LAST")               /* count marker after the real kinds; tapes never hold it */

// EOF_ and LAST_ carry a trailing underscore: EOF is a macro of <cstdio>, and names
// beginning with two underscores are reserved.
enum class SyntaxKind : std::uint8_t {
#define VARNO_SYNTAX_KIND_ENUMERATOR(name, text) name,
  VARNO_SYNTAX_KINDS(VARNO_SYNTAX_KIND_ENUMERATOR)
#undef VARNO_SYNTAX_KIND_ENUMERATOR
};

inline constexpr std::uint16_t kSyntaxKindCount = static_cast<std::uint16_t>(SyntaxKind::LAST_) + 1;
static_assert(kSyntaxKindCount == 45);

// The SCREAMING_CASE name: "KEY_VALUE", "EOF", "__LAST".
std::string_view syntax_kind_name(SyntaxKind kind);

std::ostream& operator<<(std::ostream& out, SyntaxKind kind);

// Tokens that by themselves make a complete scalar value: every string,
// integer and date-time kind, plus FLOAT and BOOLEAN.
constexpr bool is_scalar(SyntaxKind kind) {
  return kind >= SyntaxKind::BASIC_STRING && kind <= SyntaxKind::LOCAL_TIME;
}

}  // namespace varno::lexer
