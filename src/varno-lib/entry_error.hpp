#pragma once
// The failure of a library lint or format operation. Findings about the
// document are never failures: they are diagnostics of the result.

#include <cstdint>
#include <string>

namespace varno::lib {

struct EntryError {
  enum class Kind : std::uint8_t {
    SchemaStore,  // a configured schema source could not be loaded
    Config,       // the configuration could not be found, read or parsed
    OutputTooLarge,  // the formatted text passes the largest text the caller can take
  };
  Kind kind;
  std::string message;  // the text of the underlying error

  friend bool operator==(const EntryError&, const EntryError&) = default;
};

}  // namespace varno::lib
