#pragma once
// The choice of the `overrides` entries that apply to a document.

#include <filesystem>
#include <optional>

#include "config/config.hpp"

namespace varno::config {

// Whether `entry` applies to the document at `source_path`: its path (canonical
// when the file exists) is matched relative to the configuration's base directory
// when it lies inside it, else whole; it must match an `include` pattern and no
// `exclude` pattern.
bool override_matches_path(const std::filesystem::path& source_path,
                           const std::optional<std::filesystem::path>& config_path,
                           const OverrideItem& entry);

}  // namespace varno::config
