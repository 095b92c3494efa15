#pragma once
// The forms in which a library operation receives its configuration, and their
// reading.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "config/config.hpp"
#include "config/config_file.hpp"
#include "platform/expected.hpp"

namespace varno::config {

// Search for a configuration file from the current directory.
struct SearchedConfig {};
// A configuration text without a path: taken to come from a file "varno.toml".
struct ConfigText {
  std::string text;
};
// The text of a configuration plus the path it was read from; the path only
// labels the text and is never opened.
struct ConfigFileText {
  std::string text;
  std::filesystem::path path;
};
// A configuration already read from its text, shared with whoever keeps it
// (the binding's cache), and the path of the file it belongs to, if any.
struct ReadConfig {
  std::shared_ptr<const Config> config;  // never null
  std::optional<std::filesystem::path> path;
};
using ConfigSource = std::variant<SearchedConfig, ConfigText, ConfigFileText, ReadConfig>;

struct LibraryConfig {
  std::shared_ptr<const Config> config;       // never null
  std::optional<std::filesystem::path> path;  // the configuration file, if any
};

// A text that does not read fails with `ParseFailed` naming its path.
platform::Expected<LibraryConfig, ConfigFileError> load_library_config(
    ConfigSource source, const ConfigSearchPlaces& places);

}  // namespace varno::config
