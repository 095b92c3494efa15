/*
 * Maps a directive kind to the place of its JSON schema, once as a path and once as a parsed URI.
 * Both lookups use the kind's numeric value as an index, and the URI list is built from the path
 * table in the same order, so one index serves both.
 */
#include "varno-validator/comment_directive/directive_kind.hpp"

#include <array>
#include <string>
#include <vector>

#include "platform/builtin_hosts.hpp"
#include "platform/internal_error.hpp"

namespace varno::directive {
namespace {

// In the order of DirectiveKind.
constexpr std::array<std::string_view, 29> kSchemaPaths = {
    "/varno-document-directive.json",
    "/varno-group-boundary-directive.json",
    "/varno-key-directive.json",
    "/varno-key-table-directive.json",
    "/varno-key-inline-table-directive.json",
    "/varno-key-array-of-table-directive.json",
    "/varno-root-table-directive.json",
    "/varno-parent-table-directive.json",
    "/varno-table-directive.json",
    "/varno-inline-table-directive.json",
    "/varno-array-of-table-directive.json",
    "/varno-array-directive.json",
    "/varno-key-array-directive.json",
    "/varno-boolean-directive.json",
    "/varno-key-boolean-directive.json",
    "/varno-integer-directive.json",
    "/varno-key-integer-directive.json",
    "/varno-float-directive.json",
    "/varno-key-float-directive.json",
    "/varno-string-directive.json",
    "/varno-key-string-directive.json",
    "/varno-offset-date-time-directive.json",
    "/varno-key-offset-date-time-directive.json",
    "/varno-local-date-time-directive.json",
    "/varno-key-local-date-time-directive.json",
    "/varno-local-date-directive.json",
    "/varno-key-local-date-directive.json",
    "/varno-local-time-directive.json",
    "/varno-key-local-time-directive.json",
};

}  // namespace

// The index is not range-checked, so the table has to stay in step with the enum. `KeyInteger` has
// the value 16, for example, and entry 16 is "/varno-key-integer-directive.json".
std::string_view directive_schema_path(DirectiveKind kind) { return kSchemaPaths[static_cast<std::size_t>(kind)]; }

const platform::Url& directive_schema_uri(DirectiveKind kind) {
  // A function-local static is filled on the first call, and its initialization is thread-safe.
  // The vector is const afterwards, so the references handed out stay valid.
  static const std::vector<platform::Url> uris = [] {
    std::vector<platform::Url> parsed;
    parsed.reserve(kSchemaPaths.size());
    for (const std::string_view path : kSchemaPaths) {
      const std::string text = "varno://" + std::string(platform::kDirectiveSchemaHost) + std::string(path);
      auto uri = platform::Url::parse(text);
      // All paths are parsed together, so one bad entry fails the first call for whatever kind.
      if (!uri) platform::internal_failure("a built-in directive schema URI does not parse: " + text);
      parsed.push_back(std::move(*uri));
    }
    return parsed;
  }();
  return uris[static_cast<std::size_t>(kind)];
}

}  // namespace varno::directive
