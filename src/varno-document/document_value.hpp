#pragma once
// The plain document: the values of a TOML document without positions or
// comment directives, owning all their texts. The configuration and directive
// readers read it; it outlives the source text and the document tree it came
// from.
//
// Values nest as deep as the document (bounded by the parser and key limits,
// still thousands of levels), so copying, comparing and destroying a value walk
// it with an explicit stack instead of recursion.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <tsl/ordered_map.h>

#include "varno-date-time/date_time.hpp"
#include "varno-document/literal_kind.hpp"
#include "varno-document/value_kind.hpp"

namespace varno::document {

class DocumentValue;

struct DocumentInteger {
  std::int64_t value = 0;
  IntegerKind kind = IntegerKind::Decimal;

  friend bool operator==(const DocumentInteger&, const DocumentInteger&) = default;
};

struct DocumentString {
  std::string text;
  StringKind kind = StringKind::BasicString;

  friend bool operator==(const DocumentString&, const DocumentString&) = default;
};

struct DocumentArray {
  std::vector<DocumentValue> values;
  // False when the array comes from [[...]] headers, true otherwise.
  bool is_array_value = true;

  friend bool operator==(const DocumentArray& left, const DocumentArray& right);
};

// How the table was made, as far as the readers care.
enum class DocumentTableKind : std::uint8_t {
  Table = 0,        // the root, a header table, or a table implied by a header or dotted key
  InlineTable = 1,  // { ... }
  KeyValue = 2,     // the table that holds the last part of a dotted key: `b` of a.b = 1
};

// An insertion-ordered map from key text to value; each key at most once.
class DocumentTable {
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  struct KeyEqual {
    using is_transparent = void;
    bool operator()(std::string_view left, std::string_view right) const noexcept { return left == right; }
  };

 public:
  using Entry = std::pair<std::string, DocumentValue>;
  using Entries = tsl::ordered_map<std::string, DocumentValue, KeyHash, KeyEqual, std::allocator<Entry>,
                                   std::vector<Entry>>;
  using const_iterator = Entries::const_iterator;

  DocumentTable();
  explicit DocumentTable(DocumentTableKind kind);
  DocumentTable(const DocumentTable& other);
  DocumentTable(DocumentTable&& other) noexcept;
  DocumentTable& operator=(const DocumentTable& other);
  DocumentTable& operator=(DocumentTable&& other) noexcept;
  ~DocumentTable();

  DocumentTableKind kind() const { return kind_; }
  std::size_t size() const;
  bool empty() const;

  // Entries in insertion order, as (key, value) pairs.
  const_iterator begin() const;
  const_iterator end() const;

  const DocumentValue* find(std::string_view key) const;
  DocumentValue* find(std::string_view key);

  // Appends the entry at the end. A key already present keeps its value; the
  // new one is dropped and the answer is false.
  bool insert(std::string key, DocumentValue value);
  void reserve(std::size_t count);

  // Same kind and the same entries in the same order.
  friend bool operator==(const DocumentTable& left, const DocumentTable& right);

 private:
  friend class DocumentValue;

  DocumentTableKind kind_ = DocumentTableKind::Table;
  Entries entries_;
};

// One of the ten kinds Boolean to Table (the plain document has no Incomplete).
class DocumentValue {
  using Payload = std::variant<bool, DocumentInteger, double, DocumentString, date_time::OffsetDateTime,
                               date_time::LocalDateTime, date_time::LocalDate, date_time::LocalTime,
                               DocumentArray, DocumentTable>;

  template <class T, class... Kinds>
  static constexpr bool kOneOf = (std::is_same_v<T, Kinds> || ...);

 public:
  // Made from exactly one payload type: DocumentValue(true), DocumentValue(1.5),
  // DocumentValue(DocumentInteger{7}), DocumentValue(DocumentString{"x"}), ...
  // Other types (an int, a C string) do not convert silently.
  template <class T>
    requires kOneOf<std::remove_cvref_t<T>, bool, DocumentInteger, double, DocumentString,
                    date_time::OffsetDateTime, date_time::LocalDateTime, date_time::LocalDate,
                    date_time::LocalTime, DocumentArray, DocumentTable>
  DocumentValue(T&& payload) : payload_(std::forward<T>(payload)) {}

  DocumentValue(const DocumentValue& other);
  DocumentValue(DocumentValue&& other) noexcept = default;
  DocumentValue& operator=(const DocumentValue& other);
  DocumentValue& operator=(DocumentValue&& other) noexcept;
  ~DocumentValue();

  ValueKind kind() const { return static_cast<ValueKind>(payload_.index()); }

  // The payload of the value's kind; asking for another kind is an internal
  // failure.
  bool as_boolean() const;
  const DocumentInteger& as_integer() const;
  double as_float() const;
  const DocumentString& as_string() const;
  const date_time::OffsetDateTime& as_offset_date_time() const;
  const date_time::LocalDateTime& as_local_date_time() const;
  const date_time::LocalDate& as_local_date() const;
  const date_time::LocalTime& as_local_time() const;
  const DocumentArray& as_array() const;
  DocumentArray& as_array();
  const DocumentTable& as_table() const;
  DocumentTable& as_table();

  // Same kinds and payloads throughout; floats compare as numbers (NaN differs
  // from itself), tables by their entries in order.
  friend bool operator==(const DocumentValue& left, const DocumentValue& right);

 private:
  explicit DocumentValue(Payload payload) : payload_(std::move(payload)) {}
  // The payload itself, or an empty array or table of the same flavour.
  static Payload shallow_payload(const Payload& payload);
  template <class T>
  const T& payload_as() const;

  bool is_container() const;
  // Moves every non-empty array or table among the direct children to `out`.
  void move_out_containers(std::vector<DocumentValue>& out);

  Payload payload_;
};

inline std::size_t DocumentTable::size() const { return entries_.size(); }
inline bool DocumentTable::empty() const { return entries_.empty(); }
inline DocumentTable::const_iterator DocumentTable::begin() const { return entries_.begin(); }
inline DocumentTable::const_iterator DocumentTable::end() const { return entries_.end(); }

}  // namespace varno::document
