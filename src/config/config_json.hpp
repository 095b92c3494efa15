#pragma once
// The configuration as a JSON value, which is the shape the caller's override
// is merged into. Every option has its member at a fixed place, also when it is absent
// (then null), so a patch always meets the member it names.

#include "config/config.hpp"
#include "platform/json_value.hpp"

namespace varno::config {

// An object of the nine keys of `Config`; each present record an object of all
// its keys in field order, absent options null, enumerations as their texts,
// widths as integers, unions in the form of the alternative they hold. Reads back
// through config_from_json to an equal `Config`.
platform::JsonValue config_to_json(const Config& config);

}  // namespace varno::config
