#pragma once
// An owned copy of one configuration value, kept so that each alternative of
// an untagged union can be tried on it in turn.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace varno::document {
class DocumentValue;
}
namespace varno::platform {
class JsonValue;
}

namespace varno::config {

// Levels of a buffered value; a part below them is buffered as `Opaque`.
inline constexpr std::size_t kBufferDepthLimit = 32;

struct BufferedEntry;

struct BufferedValue {
  // JSON null; TOML has none.
  struct Unit {
    bool operator==(const Unit&) const = default;
  };
  // A value that no field of any union alternative can hold, so every reader
  // refuses it and it carries nothing: a TOML date-time, or a part nested deeper
  // than `kBufferDepthLimit` (no alternative reaches that deep, and the limit
  // bounds every walk over a buffered value).
  struct Opaque {
    bool operator==(const Opaque&) const = default;
  };
  using Sequence = std::vector<BufferedValue>;
  // Entries in their source order; keys are unique since both sources have
  // unique keys.
  using Map = std::vector<BufferedEntry>;

  std::variant<Unit, bool, std::int64_t, double, std::string, Sequence, Map, Opaque> value;

  bool operator==(const BufferedValue&) const = default;

  static BufferedValue from_document(const document::DocumentValue& source);
  static BufferedValue from_json(const platform::JsonValue& source);
};

struct BufferedEntry {
  std::string key;
  BufferedValue value;
  bool operator==(const BufferedEntry&) const = default;
};

// The value in a reading message: "boolean `true`", "integer `1`", "floating
// point `1.5`", "string \"a\"", "sequence", "map", "newtype struct" (a date-time)
// (an opaque value, as a date-time is named) or "null".
std::string describe_buffered_value(const BufferedValue& value);

}  // namespace varno::config
