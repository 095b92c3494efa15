#include "varno-text/toml_version.hpp"

#include <gtest/gtest.h>

namespace varno::text {
namespace {

TEST(TomlVersion, TextsRoundTripAndNothingElseReads) {
  for (auto version : {TomlVersion::V1_0_0, TomlVersion::V1_1_0_Preview, TomlVersion::V1_1_0}) {
    EXPECT_EQ(toml_version_from_text(toml_version_text(version)), version);
  }
  EXPECT_EQ(toml_version_text(TomlVersion::V1_1_0_Preview), "v1.1.0-preview");
  EXPECT_FALSE(toml_version_from_text("1.0.0").has_value());
  EXPECT_FALSE(toml_version_from_text("V1.0.0").has_value());
}

}  // namespace
}  // namespace varno::text
