/*
 * Maps TOML versions to their texts and back through one table.
 */
#include "varno-text/toml_version.hpp"

#include <array>
#include <utility>

namespace varno::text {
namespace {

// Rows must stay in enumerator order, because toml_version_text indexes by the enum's value:
// V1_1_0 = 2 reads the third row.
constexpr std::array<std::pair<TomlVersion, std::string_view>, 3> kVersionTexts{{
    {TomlVersion::V1_0_0, "v1.0.0"},
    {TomlVersion::V1_1_0_Preview, "v1.1.0-preview"},
    {TomlVersion::V1_1_0, "v1.1.0"},
}};

}  // namespace

std::string_view toml_version_text(TomlVersion version) {
  return kVersionTexts[static_cast<std::size_t>(version)].second;
}

std::optional<TomlVersion> toml_version_from_text(std::string_view text) {
  for (const auto& [version, name] : kVersionTexts) {
    if (name == text) return version;
  }
  return std::nullopt;
}

}  // namespace varno::text
