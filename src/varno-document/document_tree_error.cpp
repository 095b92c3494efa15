/*
 * Builds the errors found while a document tree is made and turns them into codes and text. The
 * factories pair a kind with its range and with the payload that fits its message, so callers need
 * not match them by hand. Later the kind picks a code and a message pattern from one table, and
 * the payload, turned into text by its type, fills the pattern. The tables are indexed by enum
 * value, so their order and the enums' numbers have to change together.
 */
#include "varno-document/document_tree_error.hpp"

#include <array>

#include <fmt/format.h>

#include "platform/internal_error.hpp"

namespace varno::document {
namespace {

struct ErrorText {
  std::string_view code;
  std::string_view message;  // "{}" takes the payload's text
};

// In the order of DocumentTreeErrorKind.
constexpr std::array<ErrorText, kDocumentTreeErrorKindCount> kErrorTexts{{
    {"duplicate-key", "duplicate key: {}"},
    {"conflict-table", "conflicting table"},
    {"conflict-array", "conflicting array"},
    {"parse-int-error", "invalid integer: {}"},
    {"parse-float-error", "invalid float: {}"},
    {"parse-string-error", "invalid string: {}"},
    {"parse-offset-date-time-error", "invalid offset date time: {}"},
    {"parse-local-date-time-error", "invalid local date time: {}"},
    {"parse-local-date-error", "invalid local date: {}"},
    {"parse-local-time-error", "invalid local time: {}"},
    {"parse-date-time-error", "invalid date-time: {}"},
    {"parse-comment-error", "invalid comment: {}"},
    {"incomplete-node", "incomplete node"},
}};

// Indexed by IntegerParseError: PosOverflow is 2 and so picks the third text, "number too large to
// fit in target type".
constexpr std::array<std::string_view, 5> kIntegerMessages{
    "cannot parse integer from empty string",
    "invalid digit found in string",
    "number too large to fit in target type",
    "number too small to fit in target type",
    "number would be zero for non-zero type",
};

// In the order of FloatParseError; a new enumerator needs its text at the matching position.
constexpr std::array<std::string_view, 4> kFloatMessages{
    "cannot parse float from empty string",
    "invalid float literal",
    "Both sides of the underscore must be numbers",
    "Leading zeros are not allowed",
};

// Chooses the text by the payload's type, not by the error's kind. The final branch serves
// DateTimeError, the one alternative not named before it, so a type added to Payload needs its own
// branch above that.
std::string payload_text(const DocumentTreeError::Payload& payload) {
  return std::visit(
      [](const auto& value) -> std::string {
        using T = std::decay_t<decltype(value)>;
        // The kinds made without a payload have messages with no "{}", so this empty text does not
        // show up in them.
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, std::string>) {
          return value;
        } else if constexpr (std::is_same_v<T, IntegerParseError>) {
          return std::string(integer_parse_error_message(value));
        } else if constexpr (std::is_same_v<T, FloatParseError>) {
          return std::string(float_parse_error_message(value));
        } else if constexpr (std::is_same_v<T, toml_text::TomlTextError>) {
          return std::string(toml_text::toml_text_error_message(value));
        } else if constexpr (std::is_same_v<T, date_time::DateTimeParseErrorKind>) {
          return std::string(date_time::date_time_parse_error_message(value));
        } else {
          return date_time::date_time_error_message(value);
        }
      },
      payload);
}

// Leaves first_range at its default, which is why the two conflict factories build their errors
// directly.
DocumentTreeError make(DocumentTreeErrorKind kind, text::Span range, DocumentTreeError::Payload payload) {
  return DocumentTreeError{kind, range, {}, std::move(payload)};
}

}  // namespace

std::string_view integer_parse_error_message(IntegerParseError error) {
  return kIntegerMessages[static_cast<std::size_t>(error)];
}

std::string_view float_parse_error_message(FloatParseError error) {
  return kFloatMessages[static_cast<std::size_t>(error)];
}

// Copies the key into the payload, so the error does not depend on the text behind key_text
// staying alive.
DocumentTreeError DocumentTreeError::duplicate_key(std::string_view key_text, text::Span key_range) {
  return make(DocumentTreeErrorKind::DuplicateKey, key_range, std::string(key_text));
}

// The arguments swap places: with the first table at offset 10 and the second at 40, range is the
// one at 40 and first_range the one at 10.
DocumentTreeError DocumentTreeError::conflict_table(text::Span first, text::Span second) {
  return DocumentTreeError{DocumentTreeErrorKind::ConflictTable, second, first, {}};
}

DocumentTreeError DocumentTreeError::conflict_array(text::Span first, text::Span second) {
  return DocumentTreeError{DocumentTreeErrorKind::ConflictArray, second, first, {}};
}

DocumentTreeError DocumentTreeError::parse_int(IntegerParseError error, text::Span range) {
  return make(DocumentTreeErrorKind::ParseIntError, range, error);
}

DocumentTreeError DocumentTreeError::parse_float(FloatParseError error, text::Span range) {
  return make(DocumentTreeErrorKind::ParseFloatError, range, error);
}

DocumentTreeError DocumentTreeError::parse_string(toml_text::TomlTextError error, text::Span range) {
  return make(DocumentTreeErrorKind::ParseStringError, range, error);
}

// The check relies on the four kinds having adjacent numbers, 6 to 9. ParseDateTimeError, 10, is
// refused here: its payload is a DateTimeError, which parse_date_time supplies.
DocumentTreeError DocumentTreeError::parse_date_time_kind(DocumentTreeErrorKind kind,
                                                          date_time::DateTimeParseErrorKind error,
                                                          text::Span range) {
  if (kind < DocumentTreeErrorKind::ParseOffsetDateTimeError || kind > DocumentTreeErrorKind::ParseLocalTimeError) {
    platform::internal_failure("a kind-specific date-time error needs a date-time error kind");
  }
  return make(kind, range, error);
}

DocumentTreeError DocumentTreeError::parse_date_time(date_time::DateTimeError error, text::Span range) {
  return make(DocumentTreeErrorKind::ParseDateTimeError, range, error);
}

DocumentTreeError DocumentTreeError::parse_comment(text::Span comment_range) {
  return make(DocumentTreeErrorKind::ParseCommentError, comment_range,
              toml_text::TomlTextError::InvalidControlCharacter);
}

DocumentTreeError DocumentTreeError::incomplete_node(text::Span range) {
  // The empty braces make a std::monostate, the first alternative of Payload.
  return make(DocumentTreeErrorKind::IncompleteNode, range, {});
}

// Takes a declared kind, 0 to 12, as a direct index. The view points into a static table, so it
// stays valid after the error is gone.
std::string_view document_tree_error_code(DocumentTreeErrorKind kind) {
  return kErrorTexts[static_cast<std::size_t>(kind)].code;
}

std::string document_tree_error_message(const DocumentTreeError& error) {
  const std::string_view message = kErrorTexts[static_cast<std::size_t>(error.kind)].message;
  // Without a placeholder there is nothing to fill, and the payload is not looked at.
  if (message.find("{}") == std::string_view::npos) return std::string(message);
  // The pattern is known only at run time, hence fmt::runtime. The payload goes in as an argument,
  // so braces inside a key are printed as they are. LeadingZeros gives "invalid float: Leading
  // zeros are not allowed".
  return fmt::format(fmt::runtime(message), payload_text(error.payload));
}

// For a conflict this shows just the incoming definition's range; first_range has to be read from
// the error itself.
std::ostream& operator<<(std::ostream& out, const DocumentTreeError& error) {
  return out << document_tree_error_code(error.kind) << " at " << error.range << ": "
             << document_tree_error_message(error);
}

}  // namespace varno::document
