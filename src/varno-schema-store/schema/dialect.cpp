/*
 * Recognizes dialects by meta-schema URI and converts format names to and from their codes through
 * one table, generated from the same list as the enumerators.
 */
#include "varno-schema-store/schema/dialect.hpp"

#include <array>

namespace varno::schema {

OptionalDialect json_schema_dialect_of_uri(const platform::Url& uri) {
  const platform::UrlHost& host = uri.host();
  if (host.kind == platform::UrlHostKind::None || host.text != kMetaSchemaHost) return std::nullopt;
  const std::string_view path = uri.path();
  if (path == "/draft-07/schema") return JsonSchemaDialect::Draft07;
  if (path == "/draft/2019-09/schema") return JsonSchemaDialect::Draft2019_09;
  if (path == "/draft/2020-12/schema") return JsonSchemaDialect::Draft2020_12;
  return std::nullopt;
}

namespace {

// The size is written out, so a format added to the list fails to compile until it is raised.
constexpr std::array<std::string_view, 14> kFormatNames = {
#define VARNO_STRING_FORMAT_NAME(name, text) text,
    VARNO_STRING_FORMATS(VARNO_STRING_FORMAT_NAME)
#undef VARNO_STRING_FORMAT_NAME
};

}  // namespace

std::optional<StringFormat> parse_string_format_name(std::string_view name) {
  for (std::size_t i = 0; i < kFormatNames.size(); ++i) {
    if (kFormatNames[i] == name) return static_cast<StringFormat>(i);
  }
  // The aliases parse but are not given back: "partial-time" becomes TimeLocal, whose name is
  // "time-local".
  if (name == "partial-date-time") return StringFormat::DateTimeLocal;
  if (name == "partial-time") return StringFormat::TimeLocal;
  return std::nullopt;
}

std::string_view string_format_name(StringFormat format) { return kFormatNames[static_cast<std::size_t>(format)]; }

}  // namespace varno::schema
