/*
 * Answers two questions about a schema keyword: which vocabulary it belongs to, and whether a
 * dialect has it. Both rest on one constant table; the dialect question looks the text up there
 * first, so a text outside the table is refused whatever the dialect. The keywords bound to
 * certain dialects are then sorted out by rules in code, since the table holds no dialect data.
 */
#include "varno-schema-store/schema/keyword_vocabulary.hpp"

#include <array>
#include <utility>

namespace varno::schema {

namespace {

using V = KeywordVocabulary;

// Every keyword of the model with its vocabulary.
constexpr std::array<std::pair<std::string_view, KeywordVocabulary>, 63> kKeywords = {{
    {"$id", V::Core}, {"$schema", V::Core}, {"$ref", V::Core}, {"$anchor", V::Core}, {"$defs", V::Core},
    {"definitions", V::Core}, {"$dynamicRef", V::Core}, {"$dynamicAnchor", V::Core}, {"$recursiveRef", V::Core},
    {"$recursiveAnchor", V::Core}, {"$vocabulary", V::Core},
    {"if", V::Applicator}, {"then", V::Applicator}, {"else", V::Applicator}, {"not", V::Applicator},
    {"allOf", V::Applicator}, {"anyOf", V::Applicator}, {"oneOf", V::Applicator}, {"items", V::Applicator},
    {"prefixItems", V::Applicator}, {"additionalItems", V::Applicator}, {"contains", V::Applicator},
    {"properties", V::Applicator}, {"patternProperties", V::Applicator}, {"additionalProperties", V::Applicator},
    {"propertyNames", V::Applicator}, {"dependentSchemas", V::Applicator},
    {"type", V::Validation}, {"enum", V::Validation}, {"const", V::Validation}, {"multipleOf", V::Validation},
    {"maximum", V::Validation}, {"minimum", V::Validation}, {"exclusiveMaximum", V::Validation},
    {"exclusiveMinimum", V::Validation}, {"maxLength", V::Validation}, {"minLength", V::Validation},
    {"pattern", V::Validation}, {"maxItems", V::Validation}, {"minItems", V::Validation},
    {"uniqueItems", V::Validation}, {"maxContains", V::Validation}, {"minContains", V::Validation},
    {"maxProperties", V::Validation}, {"minProperties", V::Validation}, {"required", V::Validation},
    {"dependentRequired", V::Validation}, {"dependencies", V::Validation},
    {"unevaluatedItems", V::Unevaluated}, {"unevaluatedProperties", V::Unevaluated},
    {"title", V::MetaData}, {"description", V::MetaData}, {"default", V::MetaData}, {"examples", V::MetaData},
    {"readOnly", V::MetaData}, {"writeOnly", V::MetaData}, {"deprecated", V::MetaData},
    {"deprecationMessage", V::MetaData}, {"$comment", V::MetaData},
    {"format", V::FormatAnnotation},
    {"contentEncoding", V::Content}, {"contentMediaType", V::Content}, {"contentSchema", V::Content},
}};

}  // namespace

// Compares the whole text with case counted, so "allof" finds nothing. The array size must match
// the number of entries: a larger size would add entries with an empty name, and an empty keyword
// would then come back as a Core one.
std::optional<KeywordVocabulary> keyword_vocabulary(std::string_view keyword) {
  for (const auto& [name, vocabulary] : kKeywords) {
    if (name == keyword) return vocabulary;
  }
  return std::nullopt;
}

bool dialect_has_keyword(OptionalDialect dialect, std::string_view keyword) {
  const std::optional<KeywordVocabulary> vocabulary = keyword_vocabulary(keyword);
  if (!vocabulary) return false;
  // A resource without a known dialect is given these two as well; Draft 2019-09 and Draft 07 are
  // not.
  if (keyword == "prefixItems" || keyword == "$dynamicRef") {
    return !dialect || *dialect == JsonSchemaDialect::Draft2020_12;
  }
  // An empty dialect compares unequal to Draft07, so a resource of no known dialect has these
  // keywords too.
  if (keyword == "minContains" || keyword == "maxContains" || keyword == "$vocabulary" ||
      *vocabulary == KeywordVocabulary::Unevaluated) {
    return dialect != JsonSchemaDialect::Draft07;
  }
  // A keyword added to the table without a rule above counts as present in every dialect.
  return true;
}

}  // namespace varno::schema
