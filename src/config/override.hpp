#pragma once
// Laying a JSON patch (the caller's `overrideConfig`) over a configuration.

#include <optional>
#include <string>

#include "config/config.hpp"
#include "platform/expected.hpp"
#include "platform/json_value.hpp"

namespace varno::config {

// Without a patch, the configuration as it came. Otherwise its JSON form with the
// patch merged in (objects member by member, anything else replaced whole),
// read back; a reading failure gives "invalid varnot config: {}" with the
// reader's message. The entry layer reports the message as a generic failure.
platform::Expected<Config, std::string> apply_override_config(
    Config config, const std::optional<platform::JsonValue>& patch);

}  // namespace varno::config
