// Golden layouts: every tests/data/format/<rule>/<case>.in.toml is formatted
// and compared with <case>.out.toml, under the rules of the directory's
// `rules` file and the case's own <case>.rules (lines of `key = value`, with
// the keys of the format rules and `toml-version`). Each output must also be
// a fixed point, hold the data and comments of its input, and parse.
// VARNO_UPDATE_GOLDEN=1 rewrites the .out.toml files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "config/config_descriptors.hpp"
#include "format_check.hpp"

namespace varno::format {
namespace {

namespace fs = std::filesystem;

// Opens in binary mode so that line endings reach the byte-for-byte comparison unchanged. A file
// that cannot be opened reads as empty text.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct CaseRules {
  config::FormatRules rules;
  text::TomlVersion version = text::TomlVersion::V1_0_0;
};

// The field's type selects how the text is read. A false return leaves the field as it was, and
// read_rules turns it into a test failure.
template <class T>
bool assign(std::optional<T>& field, std::string_view value) {
  if constexpr (std::is_same_v<T, bool>) {
    if (value != "true" && value != "false") return false;
    field = value == "true";
  } else if constexpr (std::is_same_v<T, std::uint8_t>) {
    field = static_cast<std::uint8_t>(std::stoi(std::string(value)));
  } else {
    const auto& names = config::EnumTraits<T>::names;
    const auto found = std::find(names.begin(), names.end(), value);
    if (found == names.end()) return false;
    // The position in the names list becomes the enum value, so the third name gives 2. The list
    // must therefore keep the order of the enumerators, counted from 0.
    field = static_cast<T>(found - names.begin());
  }
  return true;
}

// `key = value` lines; values may be quoted.
void read_rules(const fs::path& path, CaseRules& rules) {
  // Only sets what the file mentions, so a second call on the same rules layers one file over
  // another. A failed ASSERT leaves this function alone; the calling test goes on.
  std::istringstream lines(read_file(path));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Splits at the first equals sign, so a value may contain others.
    const std::size_t equals = line.find('=');
    ASSERT_NE(equals, std::string::npos) << path << ": " << line;
    auto trim = [](std::string text) {
      text.erase(0, text.find_first_not_of(" \t\""));
      text.erase(text.find_last_not_of(" \t\"") + 1);
      return text;
    };
    const std::string key = trim(line.substr(0, equals));
    const std::string value = trim(line.substr(equals + 1));
    if (key == "toml-version") {
      const auto version = text::toml_version_from_text(value);
      ASSERT_TRUE(version) << path << ": " << line;
      rules.version = *version;
      continue;
    }
    bool known = false;
    // Walks the tuple of field descriptors and assigns the one whose key matches. An unknown key
    // and a rejected value both leave `known` false.
    std::apply(
        [&](const auto&... fields) {
          ((fields.key == key ? void(known = assign(rules.rules.*fields.member, value)) : void()), ...);
        },
        config::RecordTraits<config::FormatRules>::fields);
    ASSERT_TRUE(known) << path << ": " << line;
  }
}

TEST(GoldenLayouts, MatchTheirOutputs) {
  const char* data = std::getenv("VARNO_TEST_DATA");
  // Must precede the path below, which cannot be built from a null pointer.
  ASSERT_NE(data, nullptr);
  // Being set is enough, whatever the value.
  const bool update = std::getenv("VARNO_UPDATE_GOLDEN") != nullptr;
  int checked = 0;
  for (const auto& directory : fs::directory_iterator(fs::path(data) / "format")) {
    if (!directory.is_directory() || directory.path().filename() == "corpus") continue;
    CaseRules directory_rules;
    if (fs::exists(directory.path() / "rules")) read_rules(directory.path() / "rules", directory_rules);
    for (const auto& file : fs::directory_iterator(directory.path())) {
      const std::string name = file.path().filename().string();
      if (!name.ends_with(".in.toml")) continue;
      // Drops the eight characters of the suffix: `a.in.toml` gives `a`, from which the names of
      // the rules and golden files are built.
      const fs::path base = directory.path() / name.substr(0, name.size() - std::string_view(".in.toml").size());
      // A fresh copy per case, so one case's own rules override the directory's without reaching
      // the next case.
      CaseRules rules = directory_rules;
      if (fs::exists(base.string() + ".rules")) read_rules(base.string() + ".rules", rules);

      const std::string input = read_file(file.path());
      const testing::FormatCheck check = testing::check_formatting(input, rules.rules, rules.version);
      // Reported in update mode too, where the golden file is still rewritten.
      for (const std::string& problem : check.problems) ADD_FAILURE() << file.path() << ": " << problem;
      const fs::path golden = base.string() + ".out.toml";
      if (update) {
        std::ofstream(golden, std::ios::binary) << check.formatted;
      } else {
        EXPECT_EQ(check.formatted, read_file(golden)) << golden;
      }
      ++checked;
    }
  }
  // Fails the run if no case was found, which would otherwise pass without comparing anything.
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace varno::format
