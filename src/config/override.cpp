/*
 * Applies the patch to the JSON form of a configuration and reads the result back, so patched
 * values must pass the checks of the JSON reader.
 */
#include "config/override.hpp"

#include <fmt/format.h>

#include "config/config_json.hpp"
#include "config/json_reader.hpp"

namespace varno::config {

platform::Expected<Config, std::string> apply_override_config(
    Config config, const std::optional<platform::JsonValue>& patch) {
  if (!patch) return config;
  auto merged = config_to_json(config);
  platform::merge_json_patch(merged, *patch);
  auto read = config_from_json(merged);
  if (!read) return platform::unexpected(fmt::format("invalid varnot config: {}", read.error()));
  return std::move(*read);
}

}  // namespace varno::config
