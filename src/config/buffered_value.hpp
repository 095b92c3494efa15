#pragma once
// A self-contained copy of one configuration value, against which the
// alternatives of an untagged union are tried one after another.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace varno::document {
class DocumentValue;
}
namespace varno::platform {
class JsonValue;
}

namespace varno::config {

struct BufferedValue {
  // JSON null; TOML has none.
  struct Unit {
    bool operator==(const Unit&) const = default;
  };
  // Any of the four TOML date-time kinds. No field of any union alternative is a
  // date-time, so it carries nothing and every reader refuses it.
  struct DateTime {
    bool operator==(const DateTime&) const = default;
  };
  using Sequence = std::vector<BufferedValue>;
  // Entries in their source order; keys are unique since both sources have
  // unique keys.
  using Map = std::vector<std::pair<std::string, BufferedValue>>;

  std::variant<Unit, bool, std::int64_t, double, std::string, Sequence, Map, DateTime> value;

  bool operator==(const BufferedValue&) const = default;

  static BufferedValue from_document(const document::DocumentValue& source);
  static BufferedValue from_json(const platform::JsonValue& source);
};

// The value in a reading message: "boolean `true`", "integer `1`", "floating
// point `1.5`", "string \"a\"", "sequence", "map", "newtype struct" (a date-time)
// or "null".
std::string describe_buffered_value(const BufferedValue& value);

}  // namespace varno::config
