#pragma once
// The errors of building a document tree: duplicate and conflicting
// definitions, literals that do not convert, comments with control characters
// and nodes the parser could not complete. They are values: building goes on
// after each one.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "varno-date-time/date_time_error.hpp"
#include "varno-text/span.hpp"
#include "varno-toml-text/toml_text_error.hpp"

namespace varno::document {

// In the order of their numbers; each has the code and message of the table in
// document_tree_error.cpp.
enum class DocumentTreeErrorKind : std::uint8_t {
  DuplicateKey = 0,
  ConflictTable = 1,
  ConflictArray = 2,
  ParseIntError = 3,
  ParseFloatError = 4,
  ParseStringError = 5,
  ParseOffsetDateTimeError = 6,
  ParseLocalDateTimeError = 7,
  ParseLocalDateError = 8,
  ParseLocalTimeError = 9,
  ParseDateTimeError = 10,
  ParseCommentError = 11,
  IncompleteNode = 12,
};

inline constexpr std::size_t kDocumentTreeErrorKindCount = 13;

// Why an integer literal did not convert, in the wording of the standard
// integer parser whose texts users know.
enum class IntegerParseError : std::uint8_t {
  Empty = 0,         // "cannot parse integer from empty string"
  InvalidDigit = 1,  // "invalid digit found in string"
  PosOverflow = 2,   // "number too large to fit in target type"
  NegOverflow = 3,   // "number too small to fit in target type"
  Zero = 4,          // "number would be zero for non-zero type"; kept for its text
};

// Why a float literal did not convert.
enum class FloatParseError : std::uint8_t {
  Empty = 0,               // "cannot parse float from empty string"
  Invalid = 1,             // "invalid float literal"
  UnderscoreNotBetweenDigits = 2,  // "Both sides of the underscore must be numbers"
  LeadingZeros = 3,        // "Leading zeros are not allowed"
};

std::string_view integer_parse_error_message(IntegerParseError error);
std::string_view float_parse_error_message(FloatParseError error);

struct DocumentTreeError {
  // What the message is filled with, by kind: the key text (DuplicateKey), the
  // number, text or date-time failure, or nothing (conflicts, IncompleteNode).
  using Payload = std::variant<std::monostate, std::string, IntegerParseError, FloatParseError,
                               toml_text::TomlTextError, date_time::DateTimeParseErrorKind,
                               date_time::DateTimeError>;

  DocumentTreeErrorKind kind = DocumentTreeErrorKind::IncompleteNode;
  // The range reported; for a conflict, the incoming definition's symbol range.
  text::Span range;
  // For a conflict, the receiving definition's symbol range; else unused.
  text::Span first_range;
  Payload payload;

  static DocumentTreeError duplicate_key(std::string_view key_text, text::Span key_range);
  static DocumentTreeError conflict_table(text::Span first, text::Span second);
  static DocumentTreeError conflict_array(text::Span first, text::Span second);
  static DocumentTreeError parse_int(IntegerParseError error, text::Span range);
  static DocumentTreeError parse_float(FloatParseError error, text::Span range);
  static DocumentTreeError parse_string(toml_text::TomlTextError error, text::Span range);
  // One of the four kind-specific date-time kinds, ParseOffsetDateTimeError to
  // ParseLocalTimeError.
  static DocumentTreeError parse_date_time_kind(DocumentTreeErrorKind kind, date_time::DateTimeParseErrorKind error,
                                                text::Span range);
  static DocumentTreeError parse_date_time(date_time::DateTimeError error, text::Span range);
  // Always "invalid control character in input".
  static DocumentTreeError parse_comment(text::Span comment_range);
  static DocumentTreeError incomplete_node(text::Span range);

  friend bool operator==(const DocumentTreeError&, const DocumentTreeError&) = default;
};

// "duplicate-key", "conflict-table", ...
std::string_view document_tree_error_code(DocumentTreeErrorKind kind);

// The display text: "duplicate key: a", "invalid integer: number too large to
// fit in target type", "conflicting table", ...
std::string document_tree_error_message(const DocumentTreeError& error);

std::ostream& operator<<(std::ostream& out, const DocumentTreeError& error);

}  // namespace varno::document
