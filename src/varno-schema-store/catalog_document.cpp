/*
 * Parses a JSON catalog by recursive descent, in one forward pass and with no intermediate tree.
 * Each entry point makes a CatalogReader for a single read, and its cursor `pos_` is shared by the
 * parsing methods. The record readers leave most punctuation to for_each_member and
 * for_each_element, which call back at each value; the string and number readers supply the
 * values. Both records may be written as an object or as a positional array. Steps return a Result
 * or Done that the caller tests before going on, so a failure unwinds to read() and the partly
 * filled catalog is dropped.
 */
#include "varno-schema-store/catalog_document.hpp"

#include <fmt/format.h>

#include <charconv>
#include <optional>

#include "platform/float_text.hpp"
#include "platform/unicode.hpp"
#include "varno-document/value_description.hpp"

namespace varno::schema_store {
namespace {

// Containers that may enclose one another before the read gives up.
constexpr int kMaxDepth = 128;

using Failure = platform::Unexpected<CatalogReadError>;
template <class T>
using Result = platform::Expected<T, CatalogReadError>;
using Done = platform::Expected<void, CatalogReadError>;

// The failure of a read that failed, passed on.
template <class Read>
Failure failure_of(Read& read) {
  // The error is moved out, so `read` has none to give afterwards. A bare Failure converts to a
  // Result of another value type, which lets a failed string read end a method that returns an
  // entry.
  return platform::unexpected(std::move(read).error());
}

// Holds a view of the input without owning it, so the text must outlive the reader. `pos_` and
// `depth_` are never reset, which makes a reader good for one read() only.
class CatalogReader {
 public:
  CatalogReader(std::string_view input, bool check_utf8) : input_(input), check_utf8_(check_utf8) {}

  // White space may surround the document, but a second value may not follow it: `{"schemas":[]}
  // 1` fails at the `1`. Blank input fails as EOF before peek() is used.
  Result<JsonCatalog> read() {
    skip_white_space();
    JsonCatalog catalog;
    if (at_end()) return fail("EOF while parsing a value");
    if (peek() == '{') {
      ++pos_;
      if (auto read = read_catalog_members(catalog); !read) return failure_of(read);
    } else if (peek() == '[') {
      ++pos_;
      if (auto read = read_catalog_elements(catalog); !read) return failure_of(read);
    } else {
      return invalid_type("struct JsonCatalog");
    }
    skip_white_space();
    if (!at_end()) return fail_next("trailing characters");
    return catalog;
  }

 private:
  // ---- the catalog records ----

  Done read_catalog_members(JsonCatalog& catalog) {
    bool seen = false;
    // The callback starts just past the key's colon and must consume exactly one value, since
    // for_each_member next looks for a comma or "}".
    auto members = for_each_member([&](const std::string& key) -> Done {
      if (key != "schemas") return skip_value();
      // Tested before the value is read, so the failure lands on the colon after the repeated key
      // and the first list is not appended to.
      if (seen) return fail("duplicate field `schemas`");
      seen = true;
      return read_schemas(catalog.schemas);
    });
    if (!members) return members;
    if (!seen) return fail("missing field `schemas`");
    return {};
  }

  // The positional form: one element, the list of entries.
  Done read_catalog_elements(JsonCatalog& catalog) {
    // A positional record opens its level here and closes it in end_positional(); for_each_element
    // would accept any number of elements.
    if (auto deeper = enter(); !deeper) return deeper;
    skip_white_space();
    if (at_end()) return fail("EOF while parsing a list");
    if (peek() == ']') return fail_next("invalid length 0, expected struct JsonCatalog with 1 element");
    if (auto read = read_schemas(catalog.schemas); !read) return read;
    return end_positional();
  }

  Done read_schemas(std::vector<JsonCatalogSchema>& schemas) {
    skip_white_space();
    if (at_end()) return fail("EOF while parsing a value");
    // A null fails here too, rather than counting as an empty list.
    if (peek() != '[') return invalid_type("a sequence");
    ++pos_;
    return for_each_element([&]() -> Done {
      auto entry = read_entry();
      if (!entry) return failure_of(entry);
      schemas.push_back(std::move(*entry));
      return {};
    });
  }

  // Optional slots tell an absent field from one given as empty: a description of "" counts as
  // present. A filled slot is also how read_once() knows a duplicate.
  struct EntryFields {
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::vector<std::string>> file_match;
    std::optional<platform::Url> url;
  };

  Result<JsonCatalogSchema> read_entry() {
    skip_white_space();
    if (at_end()) return fail("EOF while parsing a value");
    EntryFields fields;
    if (peek() == '{') {
      ++pos_;
      auto members = for_each_member([&](const std::string& key) -> Done {
        if (key == "name") return read_once(fields.name, key, [&] { return read_text("a string"); });
        if (key == "description") {
          return read_once(fields.description, key, [&] { return read_text("a string"); });
        }
        if (key == "fileMatch") return read_once(fields.file_match, key, [&] { return read_patterns(); });
        if (key == "url") return read_once(fields.url, key, [&] { return read_url(); });
        return skip_value();
      });
      if (!members) return failure_of(members);
      // Required fields are tested in this order and the first absent one is named, so an entry
      // `{}` reports `name` alone. fileMatch is left out because it may be absent.
      for (const auto& [missing, present] :
           {std::pair{"name", fields.name.has_value()},
            std::pair{"description", fields.description.has_value()},
            std::pair{"url", fields.url.has_value()}}) {
        if (!present) return fail(fmt::format("missing field `{}`", missing));
      }
    } else if (peek() == '[') {
      ++pos_;
      if (auto read = read_entry_elements(fields); !read) return failure_of(read);
    } else {
      return invalid_type("struct JsonCatalogSchema");
    }
    // These dereferences hold because the object form has just tested its required slots, and the
    // positional form succeeds only after storing all four.
    return JsonCatalogSchema{std::move(*fields.name), std::move(*fields.description),
                             fields.file_match ? std::move(*fields.file_match) : std::vector<std::string>{},
                             std::move(*fields.url)};
  }

  // name, description, fileMatch, url; a missing fileMatch is the empty list.
  Done read_entry_elements(EntryFields& fields) {
    if (auto deeper = enter(); !deeper) return deeper;
    for (int position = 0; position < 4; ++position) {
      skip_white_space();
      if (at_end()) return fail("EOF while parsing a list");
      if (peek() == ']') {
        // Without a fileMatch the list is empty, and the url is what is missing.
        return fail_next(fmt::format(
            "invalid length {}, expected struct JsonCatalogSchema with 4 elements", position == 2 ? 3 : position));
      }
      Done read;
      switch (position) {
        case 0: read = store(fields.name, read_text("a string")); break;
        case 1: read = store(fields.description, read_text("a string")); break;
        case 2: read = store(fields.file_match, read_patterns()); break;
        default: read = store(fields.url, read_url()); break;
      }
      if (!read) return read;
      // The url is last, so what follows it is left to end_positional(), which accepts no comma.
      if (position == 3) break;
      // A "]" is left unread so that the next pass reports it with its position: `["a"]` gives
      // length 1, while `["a","b"]` stops at position 2 and gives 3.
      skip_white_space();
      if (at_end()) return fail("EOF while parsing a list");
      if (peek() == ',') {
        ++pos_;
      } else if (peek() != ']') {
        return fail_next("expected `,` or `]`");
      }
    }
    return end_positional();
  }

  // Patterns are taken as plain strings without a syntax check, and an empty list gives the same
  // record as an absent fileMatch.
  Result<std::vector<std::string>> read_patterns() {
    skip_white_space();
    if (at_end()) return fail("EOF while parsing a value");
    if (peek() != '[') return invalid_type("a sequence");
    ++pos_;
    std::vector<std::string> patterns;
    auto elements = for_each_element([&]() -> Done {
      auto text = read_text("a string");
      if (!text) return failure_of(text);
      patterns.push_back(std::move(*text));
      return {};
    });
    if (!elements) return failure_of(elements);
    return patterns;
  }

  Result<platform::Url> read_url() {
    auto text = read_text("a string representing an URL");
    if (!text) return failure_of(text);
    auto url = platform::Url::parse(*text);
    // The string has been read whole by now, so the failure is placed at its closing quote.
    if (!url) return fail(fmt::format("{}: {}", *text, platform::url_error_message(url.error())));
    return std::move(*url);
  }

  // `expected` only words the type error; a number or null is refused, not converted to text.
  Result<std::string> read_text(std::string_view expected) {
    skip_white_space();
    if (at_end()) return fail("EOF while parsing a value");
    if (peek() != '"') return invalid_type(expected);
    return read_string();
  }

  // The read is passed as a callable so that the duplicate test comes first: an argument already
  // evaluated would have moved the cursor past the value before the key was refused.
  template <class T, class Read>
  Done read_once(std::optional<T>& slot, const std::string& key, Read read) {
    if (slot) return fail(fmt::format("duplicate field `{}`", key));
    return store(slot, read());
  }

  template <class T>
  static Done store(std::optional<T>& slot, Result<T> value) {
    if (!value) return failure_of(value);
    slot = std::move(*value);
    return {};
  }

  // ---- JSON structure ----

  // Calls `member(key)` with the position after the key's ":"; "{" is read.
  template <class Member>
  Done for_each_member(Member member) {
    // Each successful return undoes this step with `--depth_`. Failing returns do not, which has
    // no effect because the whole read ends with them.
    if (auto deeper = enter(); !deeper) return deeper;
    skip_white_space();
    if (!at_end() && peek() == '}') {
      ++pos_;
      --depth_;
      return {};
    }
    while (true) {
      skip_white_space();
      if (at_end()) return fail("EOF while parsing an object");
      // An empty object was handled above, so a "}" here can only follow a comma.
      if (peek() != '"') return fail_next(peek() == '}' ? "trailing comma" : "key must be a string");
      auto key = read_string();
      if (!key) return failure_of(key);
      skip_white_space();
      if (at_end()) return fail("EOF while parsing an object");
      if (peek() != ':') return fail_next("expected `:`");
      ++pos_;
      if (auto read = member(*key); !read) return read;
      skip_white_space();
      if (at_end()) return fail("EOF while parsing an object");
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() != '}') return fail_next("expected `,` or `}`");
      ++pos_;
      --depth_;
      return {};
    }
  }

  // Calls `element()` at each element; "[" is read.
  template <class Element>
  Done for_each_element(Element element) {
    if (auto deeper = enter(); !deeper) return deeper;
    skip_white_space();
    if (!at_end() && peek() == ']') {
      ++pos_;
      --depth_;
      return {};
    }
    while (true) {
      if (auto read = element(); !read) return read;
      skip_white_space();
      if (at_end()) return fail("EOF while parsing a list");
      if (peek() == ',') {
        ++pos_;
        skip_white_space();
        // Caught here because the callback would take the "]" for a malformed value. If the input
        // ends after the comma, the callback reports the EOF.
        if (!at_end() && peek() == ']') return fail_next("trailing comma");
        continue;
      }
      if (peek() != ']') return fail_next("expected `,` or `]`");
      ++pos_;
      --depth_;
      return {};
    }
  }

  // After the last element a positional record takes: only "]" may follow.
  Done end_positional() {
    skip_white_space();
    if (at_end()) return fail("EOF while parsing a list");
    // Even a comma is refused, so the catalog `[[],]` fails at its comma.
    if (peek() != ']') return fail_next("trailing characters");
    ++pos_;
    --depth_;
    return {};
  }

  // Parses the unwanted value in full instead of scanning for its end, so bad syntax under an
  // ignored key still fails the read. Nested containers recurse through for_each_member or
  // for_each_element, where enter() bounds the depth.
  Done skip_value() {
    skip_white_space();
    if (at_end()) return fail("EOF while parsing a value");
    switch (peek()) {
      case '{':
        ++pos_;
        return for_each_member([&](const std::string&) { return skip_value(); });
      case '[':
        ++pos_;
        return for_each_element([&] { return skip_value(); });
      case '"': {
        auto text = read_string();
        if (!text) return failure_of(text);
        return {};
      }
      default: {
        auto scalar = read_scalar();
        if (!scalar) return failure_of(scalar);
        return {};
      }
    }
  }

  Done enter() {
    // The 128th open container is accepted and the 129th refused. The catalog's own records need
    // at most four levels (catalog, list, entry, patterns), so the limit matters for skipped
    // values, whose recursion would otherwise grow the stack with the input.
    if (++depth_ > kMaxDepth) return fail("recursion limit exceeded");
    return {};
  }

  // ---- values, for messages about what was found ----

  // The value at the reader, described as the messages name it; containers
  // are named without being read.
  Failure invalid_type(std::string_view expected) {
    const char c = peek();
    // Nothing is consumed for a container, so the failure stands at its opening bracket. A scalar
    // is read first, and the failure stands at its last byte.
    if (c == '{' || c == '[') {
      return fail_next(fmt::format("invalid type: {}, expected {}", c == '{' ? "map" : "sequence", expected));
    }
    std::string found;
    if (c == '"') {
      auto text = read_string();
      // A malformed value is reported as such, in place of the type mismatch.
      if (!text) return failure_of(text);
      found = document::describe_string(*text);
    } else {
      auto scalar = read_scalar();
      if (!scalar) return failure_of(scalar);
      found = std::move(*scalar);
    }
    return fail(fmt::format("invalid type: {}, expected {}", found, expected));
  }

  // Reads null, true, false or a number, giving its description.
  Result<std::string> read_scalar() {
    // The first letter picks the word and the later bytes must match it: `nulx` fails at the `x`,
    // and `nul` at the end of input fails as EOF. The caller must have ruled out at_end().
    for (const auto& [word, description] :
         {std::pair{std::string_view("null"), "unit value"}, std::pair{std::string_view("true"), "boolean `true`"},
          std::pair{std::string_view("false"), "boolean `false`"}}) {
      if (peek() != word[0]) continue;
      for (const char expected : word) {
        if (at_end()) return fail("EOF while parsing a value");
        if (peek() != expected) return fail_next("expected ident");
        ++pos_;
      }
      return std::string(description);
    }
    if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return read_number();
    return fail_next("expected value");
  }

  Result<std::string> read_number() {
    const std::size_t start = pos_;
    const auto digits = [&] {
      const std::size_t from = pos_;
      while (!at_end() && peek() >= '0' && peek() <= '9') ++pos_;
      return pos_ - from;
    };
    if (peek() == '-') ++pos_;
    if (at_end()) return fail("EOF while parsing a value");
    // A leading zero stands alone: in a list, `012` reads as 0 and the caller then refuses the `1`
    // where a comma or "]" is due.
    if (peek() == '0') {
      ++pos_;
    } else if (digits() == 0) {
      return fail_next("invalid number");
    }
    bool integral = true;
    if (!at_end() && peek() == '.') {
      ++pos_;
      integral = false;
      // At the end of input fail_at() moves the position back to the last byte, so `1.` fails at
      // its dot.
      if (digits() == 0) return fail_next(at_end() ? "EOF while parsing a value" : "invalid number");
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      ++pos_;
      integral = false;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
      if (digits() == 0) return fail_next(at_end() ? "EOF while parsing a value" : "invalid number");
    }
    const std::string_view text = input_.substr(start, pos_ - start);
    // Signed is tried first, then unsigned, then floating point: 9223372036854775808 is too large
    // for int64 but fits uint64, and 18446744073709551616 is described as floating point. `1.0`
    // skips the integer attempts although its value is whole.
    if (integral) {
      std::int64_t value = 0;
      if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc()) {
        return fmt::format("integer `{}`", value);
      }
      std::uint64_t large = 0;
      if (std::from_chars(text.data(), text.data() + text.size(), large).ec == std::errc()) {
        return fmt::format("integer `{}`", large);
      }
    }
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return fmt::format("floating point `{}`", platform::json_float_text(value));
  }

  // A string's decoded text; the reader stands at its opening quote.
  Result<std::string> read_string() {
    ++pos_;
    std::string out;
    while (true) {
      if (at_end()) return fail("EOF while parsing a string");
      const char c = peek();
      if (c == '"') {
        ++pos_;
        return out;
      }
      // The cast matters where char is signed: without it, bytes from 0x80 up would be negative
      // and pass for control characters.
      if (static_cast<unsigned char>(c) < 0x20) {
        return fail_next("control character (\\u0000-\\u001F) found while parsing a string");
      }
      if (c == '\\') {
        ++pos_;
        if (auto escape = read_escape(out); !escape) return failure_of(escape);
        continue;
      }
      if (static_cast<unsigned char>(c) >= 0x80) {
        // A multi-byte character is copied as it stands. When check_utf8_ is off, malformed bytes
        // are copied too, so the result is only as well formed as the input.
        const auto character = platform::decode_utf8(input_, pos_);
        if (check_utf8_ && !character.well_formed) return fail_next("invalid unicode code point");
        out.append(input_.substr(pos_, character.length));
        pos_ += character.length;
        continue;
      }
      out += c;
      ++pos_;
    }
  }

  // Starts just after the backslash. The letter is consumed before it is judged, so fail() points
  // at the letter itself.
  Done read_escape(std::string& out) {
    if (at_end()) return fail("EOF while parsing a string");
    const char c = input_[pos_++];
    switch (c) {
      case '"': out += '"'; return {};
      case '\\': out += '\\'; return {};
      case '/': out += '/'; return {};
      case 'b': out += '\b'; return {};
      case 'f': out += '\f'; return {};
      case 'n': out += '\n'; return {};
      case 'r': out += '\r'; return {};
      case 't': out += '\t'; return {};
      case 'u': break;
      default: return fail("invalid escape");
    }
    auto unit = read_hex4();
    if (!unit) return failure_of(unit);
    char32_t code = *unit;
    if (code >= 0xDC00 && code <= 0xDFFF) return fail("lone leading surrogate in hex escape");
    if (code >= 0xD800 && code <= 0xDBFF) {
      // Characters above U+FFFF take two escapes, high half first. substr() allows `pos_` to equal
      // the input size and gives an empty view, so a high half at the very end fails here.
      if (input_.substr(pos_, 2) != "\\u") return fail("lone leading surrogate in hex escape");
      pos_ += 2;
      auto low = read_hex4();
      if (!low) return failure_of(low);
      if (*low < 0xDC00 || *low > 0xDFFF) return fail("lone leading surrogate in hex escape");
      code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
    }
    platform::append_utf8(out, code);
    return {};
  }

  // Takes exactly four digits of either case, so the value stays within 0xFFFF: `00e9` gives 14 *
  // 16 + 9 = 233. The cursor stays on a bad digit, which is where fail_next() places the failure.
  Result<char32_t> read_hex4() {
    char32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_end()) return fail("EOF while parsing a string");
      const char c = input_[pos_];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return fail_next("invalid escape");
      value = value * 16 + static_cast<char32_t>(digit);
      ++pos_;
    }
    return value;
  }

  // ---- position ----

  static bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  void skip_white_space() {
    while (!at_end() && is_white_space(peek())) ++pos_;
  }
  bool at_end() const { return pos_ >= input_.size(); }
  // There is no bounds check, so the caller must have ruled out at_end().
  char peek() const { return input_[pos_]; }

  // A failure at the last byte read: the end of a value or key read whole.
  Failure fail(std::string message) const { return fail_at(pos_ == 0 ? 0 : pos_ - 1, std::move(message)); }
  // A failure at the byte that comes next: the one that does not fit.
  Failure fail_next(std::string message) const { return fail_at(pos_, std::move(message)); }

  Failure fail_at(std::size_t at, std::string message) const {
    if (at >= input_.size()) at = input_.empty() ? 0 : input_.size() - 1;
    CatalogReadError error{std::move(message), 1, 1};
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < at && i < input_.size(); ++i) {
      if (input_[i] == '\n') {
        ++error.line;
        line_start = i + 1;
      }
    }
    error.column = static_cast<std::uint32_t>(at - line_start + 1);
    return platform::unexpected(std::move(error));
  }

  std::string_view input_;
  bool check_utf8_;
  std::size_t pos_ = 0;
  // Containers now open around the cursor, including the one being read.
  int depth_ = 0;
};

}  // namespace

std::string CatalogReadError::text() const {
  return fmt::format("{} at line {} column {}", message, line, column);
}

platform::Expected<JsonCatalog, CatalogReadError> catalog_from_json(std::string_view text) {
  // Malformed UTF-8 inside strings is copied through rather than reported.
  return CatalogReader(text, false).read();
}

platform::Expected<JsonCatalog, CatalogReadError> catalog_from_json_bytes(std::string_view bytes) {
  // The check covers keys and the strings of ignored values as well. Outside strings, a non-ASCII
  // byte fits no JSON token and fails in either mode.
  return CatalogReader(bytes, true).read();
}

}  // namespace varno::schema_store
