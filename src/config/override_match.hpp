#pragma once
// The choice of the `overrides` entries that apply to a document.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "config/config.hpp"

namespace varno::config {

// The text the entries' patterns are matched against: the document's path
// (canonical when the file exists), relative to the configuration's base
// directory when it lies inside it, else whole. The same for every entry, so
// it is made once per document.
std::string override_match_text(const std::filesystem::path& source_path,
                                const std::optional<std::filesystem::path>& config_path);

// Whether `entry` applies to the document whose match text is `text`: it must
// match an `include` pattern and no `exclude` pattern.
bool override_matches_text(std::string_view text, const OverrideItem& entry);

// Whether `entry` applies to the document at `source_path`.
inline bool override_matches_path(const std::filesystem::path& source_path,
                                  const std::optional<std::filesystem::path>& config_path,
                                  const OverrideItem& entry) {
  return override_matches_text(override_match_text(source_path, config_path), entry);
}

}  // namespace varno::config
