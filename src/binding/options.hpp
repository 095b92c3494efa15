#pragma once
// The caller's options of the four text functions, as read from the host.

#include <optional>
#include <string>
#include <variant>

#include "platform/json_value.hpp"

namespace varno::binding {

// Configuration text handed in by the caller, labelled with a file path that
// is used for display and lookup but never read.
struct ConfigFile {
  std::string content;
  std::string path;
};

// `false` for the defaults (`true` is refused when the configuration is
// resolved), a configuration TOML text, or a `ConfigFile`.
using ConfigOption = std::variant<bool, std::string, ConfigFile>;

struct Options {
  std::optional<ConfigOption> config;
  // Merged over the configuration's JSON form; objects keep the host's order.
  std::optional<platform::JsonValue> override_config;
};

}  // namespace varno::binding
