/*
 * Lets a test spell a value once as nested literals and get it either as a document value or as a
 * JSON value. The literal is a tree held in a variant, built through implicit constructors and the
 * arr and tbl helpers. Each of the two conversions visits the variant and calls itself on the
 * elements of arrays and tables, so order and nesting carry over. The two sides differ where the
 * formats do: null exists only in JSON, and a date becomes plain text there.
 */
#pragma once
// One value literal for the tests, turned into a document value or a JSON value,
// so that the same case runs through both readers.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/internal_error.hpp"
#include "platform/json_value.hpp"
#include "varno-document/document_value.hpp"

namespace varno::config::testing {

struct V {
  struct Null {};
  struct Date {};  // a local date, 1979-05-27
  using Array = std::vector<V>;
  using Table = std::vector<std::pair<std::string, V>>;

  // Array and Table name V while it is still incomplete, which std::vector allows for its element
  // type; a V held directly would not compile.
  std::variant<Null, bool, std::int64_t, double, std::string, Date, Array, Table> value;

  V(Null) : value(Null{}) {}
  V(bool b) : value(b) {}
  // Without this overload a literal such as 1 would be ambiguous between bool, std::int64_t and
  // double.
  V(int i) : value(std::int64_t{i}) {}
  V(std::int64_t i) : value(i) {}
  V(double d) : value(d) {}
  // Without this overload a string literal would decay to a pointer and silently become the bool
  // true.
  V(const char* s) : value(std::string(s)) {}
  V(Date) : value(Date{}) {}
  V(Array a) : value(std::move(a)) {}
  V(Table t) : value(std::move(t)) {}

  document::DocumentValue document() const {
    using namespace document;
    struct Convert {
      // A case that contains null can only go through json(); asking for its document form ends in
      // an internal failure.
      DocumentValue operator()(Null) const { platform::internal_failure("TOML has no null"); }
      DocumentValue operator()(bool b) const { return DocumentValue(b); }
      DocumentValue operator()(std::int64_t i) const { return DocumentValue(DocumentInteger{i}); }
      DocumentValue operator()(double d) const { return DocumentValue(d); }
      DocumentValue operator()(const std::string& s) const { return DocumentValue(DocumentString{s}); }
      DocumentValue operator()(Date) const {
        return DocumentValue(date_time::LocalDate{1979, 5, 27});
      }
      DocumentValue operator()(const Array& a) const {
        DocumentArray array;
        for (const auto& element : a) array.values.push_back(element.document());
        return DocumentValue(std::move(array));
      }
      DocumentValue operator()(const Table& t) const {
        DocumentTable table;
        for (const auto& [key, entry] : t) table.insert(key, entry.document());
        return DocumentValue(std::move(table));
      }
    };
    return std::visit(Convert{}, value);
  }

  platform::JsonValue json() const {
    using platform::JsonValue;
    struct Convert {
      JsonValue operator()(Null) const { return JsonValue(); }
      JsonValue operator()(bool b) const { return JsonValue(b); }
      JsonValue operator()(std::int64_t i) const { return JsonValue(i); }
      // Builds the number explicitly as a float, so 2.0 does not turn into the integer 2.
      JsonValue operator()(double d) const { return JsonValue(platform::JsonNumber::floating(d)); }
      JsonValue operator()(const std::string& s) const { return JsonValue(s); }
      JsonValue operator()(Date) const { return JsonValue("1979-05-27"); }
      JsonValue operator()(const Array& a) const {
        platform::JsonArray array;
        for (const auto& element : a) array.push_back(element.json());
        return JsonValue(std::move(array));
      }
      JsonValue operator()(const Table& t) const {
        platform::JsonObject object;
        // A key given twice keeps its first position and takes the last value, because insert
        // replaces in place.
        for (const auto& [key, entry] : t) object.insert(key, entry.json());
        return JsonValue(std::move(object));
      }
    };
    return std::visit(Convert{}, value);
  }
};

inline const V null{V::Null{}};
inline const V date{V::Date{}};

inline V arr(std::initializer_list<V> elements) { return V(V::Array(elements)); }
inline V tbl(std::initializer_list<std::pair<std::string, V>> entries) {
  return V(V::Table(entries));
}

}  // namespace varno::config::testing
