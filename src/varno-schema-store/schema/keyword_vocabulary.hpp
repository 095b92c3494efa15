#pragma once
// The vocabulary of each keyword the schema model knows, and which keywords
// each dialect has.

#include <cstdint>
#include <optional>
#include <string_view>

#include "varno-schema-store/schema/dialect.hpp"

namespace varno::schema {

enum class KeywordVocabulary : std::uint8_t {
  Core,
  Applicator,
  Validation,
  Unevaluated,
  MetaData,
  FormatAnnotation,
  Content,
};

// None for a text that is no keyword of the model.
std::optional<KeywordVocabulary> keyword_vocabulary(std::string_view keyword);

// Whether the dialect (none: a resource of no known dialect) has the keyword.
bool dialect_has_keyword(OptionalDialect dialect, std::string_view keyword);

}  // namespace varno::schema
