#pragma once
// Reading the configuration from the plain document of a TOML text.

#include <optional>
#include <string>
#include <string_view>

#include "config/config.hpp"
#include "platform/expected.hpp"
#include "varno-document/document_value.hpp"

namespace varno::config {

// The root table of a configuration text read as `Config`; a failure is the
// message of the first fault in document order.
platform::Expected<Config, std::string> read_config_table(document::DocumentTable root);

// Any value read as `Config`: a table, or positionally an array of the nine keys.
platform::Expected<Config, std::string> read_config_value(const document::DocumentValue& value);

// The `varno` entry of the `tool` table of a pyproject.toml root, read as
// `Config`; nothing when there is none. Keys other than `tool` at the root and
// other than `varno` in `tool` are passed over.
platform::Expected<std::optional<Config>, std::string> read_pyproject_table(
    const document::DocumentTable& root);

// A `TomlVersion` from a variant name and, for the one-entry table form, the
// entry's value, which no version takes: "unknown variant `{}`, expected one of
// ..." for another name, "invalid type: {}, expected unit" for any content.
platform::Expected<TomlVersion, std::string> deserialize_toml_version(
    std::string_view name, const document::DocumentValue* content);

}  // namespace varno::config
