#pragma once
// The kinds of comment directive, each checked against a built-in schema of its
// own: the document directive, and the key and value directives by the kind
// and the position of what they are written on.

#include <cstdint>
#include <string_view>

#include "platform/url.hpp"

namespace varno::directive {

enum class DirectiveKind : std::uint8_t {
  Document,
  GroupBoundary,
  Key,
  KeyTable,
  KeyInlineTable,
  KeyArrayOfTable,
  RootTable,
  ParentTable,
  Table,
  InlineTable,
  ArrayOfTable,
  Array,
  KeyArray,
  Boolean,
  KeyBoolean,
  Integer,
  KeyInteger,
  Float,
  KeyFloat,
  String,
  KeyString,
  OffsetDateTime,
  KeyOffsetDateTime,
  LocalDateTime,
  KeyLocalDateTime,
  LocalDate,
  KeyLocalDate,
  LocalTime,
  KeyLocalTime,
};

// The path of the kind's schema under the directive host, such as
// "/varno-key-integer-directive.json".
std::string_view directive_schema_path(DirectiveKind kind);

// The `varno` URI of the kind's schema under the directive host, parsed once.
const platform::Url& directive_schema_uri(DirectiveKind kind);

}  // namespace varno::directive
