// Any text read as a configuration either fails with a message or gives a
// `Config` whose TOML text and JSON form both read back to it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/config_json.hpp"
#include "config/config_text.hpp"
#include "config/config_toml.hpp"
#include "config/json_reader.hpp"
#include "platform/internal_error.hpp"
#include "platform/unicode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varno::config;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Configuration texts are UTF-8: files are checked when read, host strings are.
  if (!varno::platform::is_valid_utf8(text)) return 0;
  const auto config = parse_config_text(text);
  if (!config) {
    (void)format_config_text_error(config.error());
    return 0;
  }
  const auto written = write_toml_document(config_to_toml_table(*config));
  if (!written) varno::platform::internal_failure("a configuration read from text cannot be written");
  const auto reread = parse_config_text(*written);
  if (!reread || !(*reread == *config)) {
    varno::platform::internal_failure("the written configuration text reads back differently");
  }
  const auto from_json = config_from_json(config_to_json(*config));
  if (!from_json || !(*from_json == *config)) {
    varno::platform::internal_failure("the JSON form reads back differently");
  }
  return 0;
}
