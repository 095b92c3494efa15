#pragma once
// The TOML version in force. Text decoding, the document tree, the layout and
// the version-dependent rules take it; the parser does not.

#include <cstdint>
#include <optional>
#include <string_view>

namespace varno::text {

enum class TomlVersion : std::uint8_t {
  V1_0_0 = 0,          // "v1.0.0", the default
  V1_1_0_Preview = 1,  // "v1.1.0-preview", deprecated; behaves as v1.1.0
  V1_1_0 = 2,          // "v1.1.0"
};

inline constexpr TomlVersion kDefaultTomlVersion = TomlVersion::V1_0_0;

// "v1.0.0", "v1.1.0-preview" or "v1.1.0".
std::string_view toml_version_text(TomlVersion version);

// The version named exactly by `text`, if any.
std::optional<TomlVersion> toml_version_from_text(std::string_view text);

// Every version-dependent rule asks only this.
constexpr bool is_v1_0_0(TomlVersion version) { return version == TomlVersion::V1_0_0; }

}  // namespace varno::text
