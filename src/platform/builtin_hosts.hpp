#pragma once
// The hosts of the built-in `varno` URIs, matched byte for byte. The public
// schema catalog's two hosts name the built-in copies of its catalog and of the
// schemas it lists, so a configuration or a `#:schema` comment written for the
// public catalog finds them offline. The directive host names no server: only
// the built-in schemas of comment directives live under it.

#include <string_view>

namespace varno::platform {

inline constexpr std::string_view kCatalogMainHost = "www.schemastore.org";
inline constexpr std::string_view kCatalogJsonHost = "json.schemastore.org";
inline constexpr std::string_view kDirectiveSchemaHost = "directives.varno.invalid";

}  // namespace varno::platform
