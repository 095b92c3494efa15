#pragma once
// The texts built into the module, reached through URIs of the `varno` scheme:
// the built-in catalog, the schemas it lists and the schemas of the comment
// directives. A `varno` URI is served from these texts alone, never from the
// network or the disk.

#include <optional>
#include <string_view>

#include "platform/url.hpp"

namespace varno::schema_store {

// The built-in text a `varno` URI names, or none. Host and path are compared
// byte for byte (so case and a trailing "/" matter); query and fragment take no
// part, so a URI pointing into a text still selects it. The text lives as long
// as the process.
std::optional<std::string_view> embedded_source_lookup(const platform::Url& uri);

}  // namespace varno::schema_store
