#pragma once
// Reading the configuration from a JSON value (the caller's override merged into
// the configuration's JSON form). Null stands for an absent optional key; a
// positional array longer than its record fails.

#include <string>

#include "config/config.hpp"
#include "platform/expected.hpp"
#include "platform/json_value.hpp"

namespace varno::config {

// The `Config`, or the message of the first failure in member order, depth
// first.
platform::Expected<Config, std::string> config_from_json(const platform::JsonValue& value);

// The value in a reading message: "null", "boolean `true`", "integer `1`",
// "floating point `1e21`", "string \"a\"", "sequence" or "map".
std::string describe_json_value(const platform::JsonValue& value);

}  // namespace varno::config
