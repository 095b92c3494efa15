#include "varno-document-tree-syntax/scalar_value.hpp"

#include "platform/internal_error.hpp"
#include "varno-ast-syntax/finding_range.hpp"
#include "varno-date-time/parse_date_time.hpp"
#include "varno-document-tree-syntax/number_literal.hpp"

namespace varno::document_tree {
namespace {

using document::DocumentTreeError;
using document::DocumentTreeErrorKind;
using document::TreeIncomplete;
using document::ValueKind;

ScalarConversion failed(const NodeRange& node, DocumentTreeError error) {
  return {TreeIncomplete{node.span()}, std::move(error)};
}

// Where the time starts in a date-time text: after "yyyy-mm-dd" and its
// delimiter.
constexpr std::size_t kTimeStart = 11;

// "hh:mm" followed by a fraction: a fraction needs its seconds under every
// version (TOML 1.1 makes only the seconds optional, not the fraction after
// them), so such a text is refused rather than read with ":00" filled in.
bool has_fraction_without_seconds(std::string_view time) {
  return time.size() > 5 && (time[5] == '.' || time[5] == ',');
}

// Where the seconds of a date-time text begin with their ":": right after
// "yyyy-mm-ddThh:mm".
constexpr std::size_t kSecondsColon = 16;

// Whether a date-time text writes its seconds. Readying such a text changes
// nothing but a "T" or "t" after the date into a space, and parse_date_time
// takes the three alike there, so the text is parsed as it stands.
bool writes_seconds(std::string_view text) { return text.size() > kSecondsColon && text[kSecondsColon] == ':'; }

DocumentTreeErrorKind kind_specific_error(ValueKind kind) {
  switch (kind) {
    case ValueKind::OffsetDateTime: return DocumentTreeErrorKind::ParseOffsetDateTimeError;
    case ValueKind::LocalDateTime: return DocumentTreeErrorKind::ParseLocalDateTimeError;
    case ValueKind::LocalDate: return DocumentTreeErrorKind::ParseLocalDateError;
    default: return DocumentTreeErrorKind::ParseLocalTimeError;
  }
}

// The longest date-time text readied on the stack; a longer one (no valid
// date-time is) takes the general road through an owned string.
constexpr std::size_t kShortDateTime = 48;

template <class DateTime>
ScalarConversion date_time_of(platform::Expected<DateTime, date_time::DateTimeError> value, text::Span token,
                              const NodeRange& node) {
  if (!value) return failed(node, DocumentTreeError::parse_date_time(value.error(), token));
  return {document::TreeDateTime<DateTime>{*value, token, std::nullopt}, std::nullopt};
}

}  // namespace

text::Span NodeRange::span() const { return tape_ == nullptr ? span_ : ast::finding_range(*tape_, node_); }

ScalarConversion boolean_value(std::string_view token_text, text::Span token) {
  if (token_text != "true" && token_text != "false") {
    platform::internal_failure("internal error: entered unreachable code");
  }
  return {document::TreeBoolean{token_text == "true", token, std::nullopt}, std::nullopt};
}

ScalarConversion integer_value(std::string_view token_text, document::IntegerKind kind, text::Span token,
                               const NodeRange& node) {
  const auto value = parse_integer_literal(token_text, kind);
  if (!value) return failed(node, DocumentTreeError::parse_int(value.error(), node.span()));
  return {document::TreeInteger{*value, kind, token, std::nullopt}, std::nullopt};
}

ScalarConversion float_value(std::string_view token_text, text::Span token, const NodeRange& node) {
  const auto value = parse_float_literal(token_text);
  if (!value) return failed(node, DocumentTreeError::parse_float(value.error(), node.span()));
  return {document::TreeFloat{*value, token, std::nullopt}, std::nullopt};
}

ScalarConversion string_value(const toml_text::DecodedText& decoded, document::StringKind kind, text::Span token,
                              const NodeRange& node) {
  if (decoded.has_error()) return failed(node, DocumentTreeError::parse_string(decoded.error(), node.span()));
  return {document::TreeString{decoded.text(), kind, token, std::nullopt}, std::nullopt};
}

ScalarConversion date_time_value(ValueKind kind, std::string_view token_text, text::TomlVersion version,
                                 text::Span token, const NodeRange& node) {
  std::string normalized;
  char buffer[kShortDateTime + 3];
  std::string_view text = token_text;
  if ((kind == ValueKind::OffsetDateTime || kind == ValueKind::LocalDateTime) && !writes_seconds(token_text)) {
    // Date-time tokens are short texts: readied on the stack, they cost no
    // allocation; a longer one goes through the owned string.
    const auto short_result = date_time::normalize_date_time_text(token_text, version, buffer);
    std::optional<date_time::DateTimeParseErrorKind> refused;
    if (short_result) {
      if (*short_result) {
        text = std::string_view(buffer, **short_result);
      } else {
        refused = short_result->error();
      }
    } else if (auto general = date_time::normalize_date_time_text(token_text, version)) {
      normalized = std::move(*general);
      text = normalized;
    } else {
      refused = general.error();
    }
    if (refused) {
      return failed(node, DocumentTreeError::parse_date_time_kind(kind_specific_error(kind), *refused, token));
    }
    if (token_text.size() > kTimeStart && has_fraction_without_seconds(token_text.substr(kTimeStart))) {
      return failed(node, DocumentTreeError::parse_date_time({date_time::DateTimeErrorKind::TooLong, 0}, token));
    }
  } else if (kind == ValueKind::LocalTime && text::is_v1_0_0(version) &&
             (token_text.size() < 6 || token_text[5] != ':')) {
    return failed(node, DocumentTreeError::parse_date_time_kind(
                            kind_specific_error(kind), date_time::DateTimeParseErrorKind::OptionalSecondsBeforeV1_1,
                            token));
  }
  const auto parsed = date_time::parse_date_time(text);
  if (!parsed) return failed(node, DocumentTreeError::parse_date_time(parsed.error(), token));
  switch (kind) {
    case ValueKind::OffsetDateTime: return date_time_of(date_time::expect_offset_date_time(*parsed), token, node);
    case ValueKind::LocalDateTime: return date_time_of(date_time::expect_local_date_time(*parsed), token, node);
    case ValueKind::LocalDate: return date_time_of(date_time::expect_local_date(*parsed), token, node);
    case ValueKind::LocalTime: return date_time_of(date_time::expect_local_time(*parsed), token, node);
    default: break;
  }
  platform::internal_failure("a date-time conversion needs a date-time kind");
}

}  // namespace varno::document_tree
