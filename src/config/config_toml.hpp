#pragma once
// The configuration as a TOML document: the text that the entry layer hands to
// the library operations, which read it back with parse_config_text into an
// equal `Config`.

#include "config/config.hpp"
#include "config/toml_document.hpp"

namespace varno::config {

// The root table: each record an inline table of its keys in field order, unset
// options left out, enumerations as their texts, unions in the form of the
// alternative they hold. Write it with write_toml_document.
TomlTable config_to_toml_table(const Config& config);

}  // namespace varno::config
