#pragma once
// The JSON Schema dialect of a schema resource, named by its "$schema" URI,
// and the string formats the schema model knows.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/url.hpp"

namespace varno::schema {

// Codes are compared by readers ("2020-12 or none"), so they are fixed. A
// resource of no known dialect has none: std::nullopt, code 255.
enum class JsonSchemaDialect : std::uint8_t {
  Draft07 = 0,
  Draft2019_09 = 1,
  Draft2020_12 = 2,
};
using OptionalDialect = std::optional<JsonSchemaDialect>;
inline constexpr std::uint8_t kNoDialectCode = 255;

// The host of the standard's meta-schemas.
inline constexpr std::string_view kMetaSchemaHost = "json-schema.org";

// The dialect of a "$schema" URI: the meta-schema host and one of the three
// meta-schema paths exactly; scheme, port, query and fragment do not matter.
OptionalDialect json_schema_dialect_of_uri(const platform::Url& uri);

// X(enumerator, name), in code order from 0.
#define VARNO_STRING_FORMATS(X)              \
  X(Email, "email")                          \
  X(Hostname, "hostname")                    \
  X(Uri, "uri")                              \
  X(UriReference, "uri-reference")           \
  X(Uuid, "uuid")                            \
  X(Ipv4, "ipv4")                            \
  X(Ipv6, "ipv6")                            \
  X(DateTime, "date-time")                   \
  X(DateTimeLocal, "date-time-local")        \
  X(Date, "date")                            \
  X(Time, "time")                            \
  X(TimeLocal, "time-local")                 \
  X(Regex, "regex")                          \
  X(JsonPointer, "json-pointer")

enum class StringFormat : std::uint8_t {
#define VARNO_STRING_FORMAT_ENUMERATOR(name, text) name,
  VARNO_STRING_FORMATS(VARNO_STRING_FORMAT_ENUMERATOR)
#undef VARNO_STRING_FORMAT_ENUMERATOR
};

// Exact, case-sensitive; "partial-date-time" and "partial-time" are other
// names of date-time-local and time-local.
std::optional<StringFormat> parse_string_format_name(std::string_view name);
std::string_view string_format_name(StringFormat format);

}  // namespace varno::schema
