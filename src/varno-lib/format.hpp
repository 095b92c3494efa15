#pragma once
// The library format operation: one TOML document in, its formatted text out,
// or the parse errors when it does not parse.

#include <optional>
#include <string>
#include <vector>

#include "config/library_config.hpp"
#include "platform/expected.hpp"
#include "varno-lib/entry_error.hpp"
#include "varno-lib/positioned_diagnostic.hpp"

namespace varno::lib {

// On success the formatted text with an empty diagnostic list; on a parse
// failure no text, only the diagnostics.
struct FormatOutput {
  std::optional<std::string> formatted;
  std::vector<PositionedDiagnostic> diagnostics;
};

// An override entry or head directive that switches formatting off gives the
// source back unchanged, even when it does not parse. `output_limit` is the
// longest formatted text, in bytes, that the caller can take: past it the
// layout stops and the operation fails with OutputTooLarge.
platform::Expected<FormatOutput, EntryError> format_document(config::ConfigSource config_source,
                                                            std::string source,
                                                            std::string file_path,
                                                            std::size_t output_limit = std::string().max_size());

// The message of OutputTooLarge.
std::string output_too_large_message(std::size_t output_limit);

}  // namespace varno::lib
