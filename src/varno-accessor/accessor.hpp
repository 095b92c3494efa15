#pragma once
// Accessor paths locate a value in a document by a sequence of steps, where a
// step is either a key into a table or an index into an array. `Accessor` is a step of a concrete path; `SchemaAccessor`
// is a step of the paths the schema subsystems keep, which may also be a
// wildcard. Paths are plain lists (std::vector) that own their key texts.

#include <compare>
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varno::accessor {

// Array positions are 32-bit: no document holds more elements (its spans are
// 32-bit), and the pattern parser rejects positions that do not fit.
using AccessorIndex = std::uint32_t;

class Accessor {
 public:
  enum class Kind : std::uint8_t { Key, Index };

  explicit Accessor(std::string key) : key_(std::move(key)), kind_(Kind::Key) {}
  explicit Accessor(AccessorIndex index) : index_(index), kind_(Kind::Index) {}

  Kind kind() const { return kind_; }
  bool is_key() const { return kind_ == Kind::Key; }
  bool is_index() const { return kind_ == Kind::Index; }
  const std::string& key() const { return key_; }  // empty for an index
  AccessorIndex index() const { return index_; }   // 0 for a key
  // Makes this step the key `key`, in the room its text had: for a path that
  // writes each step over the one it held there before.
  void assign_key(std::string_view key) {
    kind_ = Kind::Key;
    key_.assign(key.data(), key.size());
    index_ = 0;
  }

  friend bool operator==(const Accessor&, const Accessor&) = default;
  // Keys by their bytes (a prefix first), indexes by position; a key and an
  // index are unordered.
  friend std::partial_ordering operator<=>(const Accessor& left, const Accessor& right);

 private:
  // The kind after the index, where the padding after the index holds it.
  std::string key_;
  AccessorIndex index_ = 0;
  Kind kind_;
};

class SchemaAccessor {
 public:
  enum class Kind : std::uint8_t { Key, Wildcard, Index };

  explicit SchemaAccessor(std::string key) : kind_(Kind::Key), key_(std::move(key)) {}
  explicit SchemaAccessor(AccessorIndex index) : kind_(Kind::Index), index_(index) {}
  static SchemaAccessor wildcard() { return SchemaAccessor(Kind::Wildcard); }

  Kind kind() const { return kind_; }
  bool is_key() const { return kind_ == Kind::Key; }
  bool is_wildcard() const { return kind_ == Kind::Wildcard; }
  bool is_index() const { return kind_ == Kind::Index; }
  const std::string& key() const { return key_; }  // empty unless a key
  AccessorIndex index() const { return index_; }   // 0 unless an index

  friend bool operator==(const SchemaAccessor&, const SchemaAccessor&) = default;

 private:
  explicit SchemaAccessor(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::string key_;
  AccessorIndex index_ = 0;
};

// A key as its TOML key text (bare where the text allows it, else a quoted
// basic string); an index as "[3]"; the wildcard as "[*]".
std::string format_accessor(const Accessor& accessor);
std::string format_accessor(const SchemaAccessor& accessor);

// A whole path: the first step as it displays, then each key after "." and
// each index or wildcard with no separator: a.b[0].c. An empty path is "".
std::string format_accessors(std::span<const Accessor> path);
std::string format_accessors(std::span<const SchemaAccessor> path);

std::ostream& operator<<(std::ostream& out, const Accessor& accessor);
std::ostream& operator<<(std::ostream& out, const SchemaAccessor& accessor);

namespace detail {
// The hash of one step from its kind number and payload; shared by the step types.
std::size_t hash_step(std::uint8_t kind, const std::string& key, AccessorIndex index) noexcept;
}  // namespace detail

// The schema form of a path: keys copied, indexes kept, in order.
std::vector<SchemaAccessor> accessors_to_owned(std::span<const Accessor> path);

}  // namespace varno::accessor

template <>
struct std::hash<varno::accessor::Accessor> {
  std::size_t operator()(const varno::accessor::Accessor& accessor) const noexcept;
};

template <>
struct std::hash<varno::accessor::SchemaAccessor> {
  std::size_t operator()(const varno::accessor::SchemaAccessor& accessor) const noexcept;
};
