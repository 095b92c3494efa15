/*
 * Decides whether a piece of text has the shape of a TOML date, time or number. Each matcher puts
 * a fresh Reader on the text and chains its steps with &&, so the first step that fails ends the
 * match. The steps share one offset that moves forward as bytes are accepted. A matcher for a
 * whole text must finish with at_end(), or trailing bytes would go unnoticed. Only the shape is
 * tested, so a month of 99 passes.
 */
#include "varno-lexer/literal_patterns.hpp"

#include <cstddef>

namespace varno::lexer {
namespace {

// Reads a text left to right. Every pattern is deterministic (the classes that
// follow each other are disjoint), so no step ever has to be taken back.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool at_end() const { return offset_ == text_.size(); }

  // Consumes the byte only when it matches, so a failed call leaves the offset alone and can serve
  // as a test for an optional byte.
  bool byte_is(char c) {
    if (at_end() || text_[offset_] != c) return false;
    ++offset_;
    return true;
  }

  // The second byte is tried only when the first did not match, so one call takes at most one
  // byte.
  bool byte_is_either(char a, char b) { return byte_is(a) || byte_is(b); }

  template <class Class>
  bool byte_of(Class in_class) {
    if (at_end() || !in_class(text_[offset_])) return false;
    ++offset_;
    return true;
  }

  // Exactly `count` digits.
  bool digits(std::size_t count) {
    // A failure partway leaves the digits already read consumed; callers give up on the whole
    // match then.
    for (std::size_t i = 0; i < count; ++i) {
      if (!byte_of(is_decimal)) return false;
    }
    return true;
  }

  // One or more bytes of the class; the run is taken greedily.
  template <class Class>
  bool run_of(Class in_class) {
    if (!byte_of(in_class)) return false;
    // The empty body is intended: byte_of moves the offset itself and returns false at the end of
    // the text, which stops the loop.
    while (byte_of(in_class)) {
    }
    return true;
  }

  // [first](?:_?[digit])* for the digit class of one radix.
  template <class Class>
  bool digits_with_underscores(Class in_class) {
    if (!byte_of(in_class)) return false;
    while (!at_end()) {
      // The underscore is optional but must have a digit after it. In "1_" the underscore is read,
      // no digit follows, and the offset returns to 1; the method still returns true, and the
      // caller's at_end() then rejects the text.
      const std::size_t mark = offset_;
      byte_is('_');
      if (!byte_of(in_class)) {
        offset_ = mark;
        break;
      }
    }
    return true;
  }

  // [0-9]{4}-[0-9]{2}-[0-9]{2}
  bool date() { return digits(4) && byte_is('-') && digits(2) && byte_is('-') && digits(2); }

  // [Tt ]
  bool date_time_separator() { return byte_is_either('T', 't') || byte_is(' '); }

  // [0-9]{2}:[0-9]{2}(?::[0-9]{2})?(?:[\.,][0-9]+)?
  bool time() {
    if (!(digits(2) && byte_is(':') && digits(2))) return false;
    // Seconds are optional, but a colon commits to them: "07:32" matches and "07:32:" does not.
    if (peek() == ':') {
      ++offset_;
      if (!digits(2)) return false;
    }
    // The fraction may follow the minutes directly, as in "07:32.5", and needs at least one digit
    // after its mark.
    if (peek() == '.' || peek() == ',') {
      ++offset_;
      if (!run_of(is_decimal)) return false;
    }
    return true;
  }

  // (?:[Zz]|[+-][0-9]{2}:[0-9]{2})
  bool offset() {
    if (byte_is_either('Z', 'z')) return true;
    return byte_is_either('+', '-') && digits(2) && byte_is(':') && digits(2);
  }

  static bool is_decimal(char c) { return c >= '0' && c <= '9'; }

 private:
  // The NUL returned at the end equals none of the marks that time() compares it with, so time()
  // needs no end check of its own.
  char peek() const { return at_end() ? '\0' : text_[offset_]; }

  std::string_view text_;
  std::size_t offset_ = 0;
};

bool is_binary(char c) { return c == '0' || c == '1'; }
bool is_octal(char c) { return c >= '0' && c <= '7'; }
bool is_hexadecimal(char c) {
  return Reader::is_decimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_decimal_or_underscore(char c) { return Reader::is_decimal(c) || c == '_'; }

bool radix_integer(std::string_view text, char marker, bool (*in_class)(char)) {
  // The size check comes first because it guards both index reads, and it also demands a digit
  // after the prefix: "0x" is too short.
  if (text.size() < 3 || text[0] != '0' || text[1] != marker) return false;
  Reader reader(text.substr(2));
  return reader.digits_with_underscores(in_class) && reader.at_end();
}

}  // namespace

// No at_end() here: the date may be followed by anything, such as a time.
bool matches_date_prefix(std::string_view text) {
  Reader reader(text);
  return reader.date();
}

bool matches_local_date(std::string_view text) {
  Reader reader(text);
  return reader.date() && reader.at_end();
}

bool matches_local_date_time(std::string_view text) {
  Reader reader(text);
  return reader.date() && reader.date_time_separator() && reader.time() && reader.at_end();
}

// time() stops by itself at the "Z" or sign, where offset() goes on. The local matcher fails on
// the same text because its at_end() finds those bytes left over.
bool matches_offset_date_time(std::string_view text) {
  Reader reader(text);
  return reader.date() && reader.date_time_separator() && reader.time() && reader.offset() &&
         reader.at_end();
}

bool matches_local_time(std::string_view text) {
  Reader reader(text);
  return reader.time() && reader.at_end();
}

bool matches_float(std::string_view text) {
  Reader reader(text);
  // Underscores count as digits here, and their positions are not checked, unlike in the integer
  // matchers.
  if (!reader.run_of(is_decimal_or_underscore)) return false;
  bool fraction = false;
  if (reader.byte_is('.')) {
    if (!reader.run_of(is_decimal_or_underscore)) return false;
    fraction = true;
  }
  if (reader.byte_is_either('e', 'E')) {
    reader.byte_is_either('+', '-');
    return reader.run_of(is_decimal_or_underscore) && reader.at_end();
  }
  // Without an exponent a fraction is required, so "15" is refused and left for the integer
  // matchers, while "1.5" and "1e5" match.
  return fraction && reader.at_end();
}

bool matches_integer_bin(std::string_view text) { return radix_integer(text, 'b', is_binary); }

bool matches_integer_oct(std::string_view text) { return radix_integer(text, 'o', is_octal); }

bool matches_integer_hex(std::string_view text) { return radix_integer(text, 'x', is_hexadecimal); }

bool matches_integer_dec(std::string_view text) {
  // Zero is accepted only alone; the next check refuses other texts with a leading zero, such as
  // "01", and guards text[0] against an empty text.
  if (text == "0") return true;
  if (text.empty() || text[0] < '1' || text[0] > '9') return false;
  Reader reader(text);
  return reader.digits_with_underscores(Reader::is_decimal) && reader.at_end();
}

}  // namespace varno::lexer
