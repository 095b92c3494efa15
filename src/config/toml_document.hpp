#pragma once
// A small TOML document model and its writer, for the configuration's TOML text:
// a root table of keys in insertion order whose values are strings, integers,
// booleans, arrays and inline tables.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/expected.hpp"

namespace varno::config {

struct TomlValue;
struct TomlEntry;
using TomlArray = std::vector<TomlValue>;
using TomlTable = std::vector<TomlEntry>;  // keys in insertion order

struct TomlValue {
  std::variant<std::string, std::int64_t, bool, TomlArray, TomlTable> value;
  bool operator==(const TomlValue&) const = default;
};

struct TomlEntry {
  std::string key;
  TomlValue value;
  bool operator==(const TomlEntry&) const = default;
};

// Writes one line per key of `root`: the key, " = ", the value and a line feed;
// every table below the root is an inline table and every array stands on its
// key's line. Keys of ASCII letters, digits, "-" and "_" are bare, others quoted;
// strings are basic strings. Fails with a message for a key or string that is not
// valid UTF-8, which no TOML text can hold.
platform::Expected<std::string, std::string> write_toml_document(const TomlTable& root);

}  // namespace varno::config
