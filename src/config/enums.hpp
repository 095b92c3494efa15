#pragma once
// The enumerations of the configuration. Each is one byte; a value's number is
// the position of its text in the enumeration's name table (config_descriptors.hpp).

#include <cstdint>

#include "varno-text/toml_version.hpp"

namespace varno::config {

using text::TomlVersion;

enum class SeverityLevel : std::uint8_t { Off, Warn, Error };

// The level of deprecation findings under `[schema]`: it cannot be switched off there.
enum class SchemaDeprecatedSeverity : std::uint8_t { Warn, Error };

enum class LineEnding : std::uint8_t { Auto, Lf, Crlf };

enum class IndentStyle : std::uint8_t { Space, Tab };

enum class CommentStyle : std::uint8_t { Normalize, Preserve };

enum class StringQuoteStyle : std::uint8_t { Double, Single, Preserve };

// The character between the date and the time of a date-time value.
enum class DateTimeDelimiter : std::uint8_t { T, Space, Preserve };

enum class ArrayValuesOrder : std::uint8_t { Ascending, Descending, VersionSort };

enum class TableKeysOrder : std::uint8_t { Ascending, Descending, Schema, VersionSort };

}  // namespace varno::config
