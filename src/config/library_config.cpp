/*
 * Turns any of the accepted configuration sources into a shared, immutable `Config` with its path.
 * Texts are parsed here and a configuration that was already read is handed on without parsing.
 * What remains after those cases is a search request, the one form that asks for the current
 * directory.
 */
#include "config/library_config.hpp"

#include <system_error>

#include "config/config_text.hpp"
#include "platform/unicode.hpp"

namespace varno::config {
namespace {

namespace fs = std::filesystem;

platform::Expected<LibraryConfig, ConfigFileError> read_text(const std::string& text,
                                                             fs::path path) {
  auto config = parse_config_text(text);
  if (!config) {
    // `path` is moved from only in the success return below, so it is still whole for this
    // message.
    return platform::unexpected(
        ConfigFileError{ConfigFileError::Kind::ParseFailed, platform::lossy_utf8(path.native()), {}});
  }
  return LibraryConfig{std::make_shared<const Config>(std::move(*config)), std::move(path)};
}

}  // namespace

platform::Expected<LibraryConfig, ConfigFileError> load_library_config(
    ConfigSource source, const ConfigSearchPlaces& places) {
  if (auto* given = std::get_if<ConfigText>(&source)) return read_text(given->text, "varno.toml");
  if (auto* given = std::get_if<ConfigFileText>(&source)) {
    return read_text(given->text, std::move(given->path));
  }
  if (auto* given = std::get_if<ReadConfig>(&source)) {
    return LibraryConfig{std::move(given->config), std::move(given->path)};
  }
  std::error_code error;
  auto current = fs::current_path(error);
  std::optional<fs::path> start_dir;
  // A current directory that cannot be determined is not a failure: the search then runs without a
  // start directory and has only `places` to go on.
  if (!error) start_dir = std::move(current);
  auto found = find_config(start_dir, places);
  if (!found) return platform::unexpected(std::move(found).error());
  return LibraryConfig{std::make_shared<const Config>(std::move(found->config)),
                       std::move(found->path)};
}

}  // namespace varno::config
