#pragma once
// Writes a `Config` out as TOML. The entry layer passes this text down to the
// library calls; parse_config_text turns it back into a `Config` equal to the
// original.

#include "config/config.hpp"
#include "config/toml_document.hpp"

namespace varno::config {

// The root table: each record an inline table of its keys in field order, unset
// options left out, enumerations as their texts, unions in the form of the
// alternative they hold. Write it with write_toml_document.
TomlTable config_to_toml_table(const Config& config);

}  // namespace varno::config
