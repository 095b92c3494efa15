/*
 * Turns a double into decimal text in the layouts messages and JSON need. Finite values are first
 * reduced to sign, significant digits and decimal point position, and the layouts differ only in
 * how they place zeros, point and exponent around those digits. NaN and the infinities are
 * answered before that step, because they have no digits to split.
 */
#include "platform/float_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/internal_error.hpp"

namespace varno::platform {
namespace {

// A finite float as sign, significant digits and decimal point position: the
// value is 0.DIGITS times 10 to the power `point`, so `point` counts the digits
// before the decimal point (zero or negative when the value is below 0.1).
struct ShortestDigits {
  bool negative = false;
  std::string digits;
  int point = 0;
};

// Splits the scientific form of to_chars: 1e23 is written "1e+23" and gives digits "1" and point
// 24, while 0.1 is "1e-01" and gives point 0.
ShortestDigits shortest_digits(double value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (error != std::errc()) internal_failure("a float does not fit its shortest text");
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  ShortestDigits result;
  if (text.front() == '-') {
    result.negative = true;
    text.remove_prefix(1);
  }
  const auto e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') result.digits.push_back(c);
  }
  int exponent = 0;
  auto exponent_text = text.substr(e + 1);
  // from_chars accepts a minus sign but no plus, so "+23" would otherwise leave the exponent at 0.
  if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  result.point = exponent + 1;
  return result;
}

// Non-finite values read alike in every layout.
bool append_non_finite(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
    return true;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return true;
  }
  return false;
}

// Three cases by point: 1e-7 (point -6) gets "0." and six zeros before its digit, 150 (digits
// "15", point 3) gets one zero appended, and 1.25 (point 1) is split after its first digit. The
// caller writes the sign.
void append_positional(std::string& out, const ShortestDigits& d) {
  const int length = static_cast<int>(d.digits.size());
  if (d.point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.point), '0');
    out += d.digits;
  } else if (d.point >= length) {
    out += d.digits;
    out.append(static_cast<std::size_t>(d.point - length), '0');
  } else {
    out.append(d.digits, 0, static_cast<std::size_t>(d.point));
    out += '.';
    out.append(d.digits, static_cast<std::size_t>(d.point));
  }
}

std::string positional_text(double value, bool point_zero) {
  std::string out;
  if (append_non_finite(out, value)) return out;
  const ShortestDigits d = shortest_digits(value);
  if (d.negative) out += '-';
  append_positional(out, d);
  // Point at or past the last digit means no decimal point was written.
  if (point_zero && d.point >= static_cast<int>(d.digits.size())) out += ".0";
  return out;
}

}  // namespace

std::string document_float_text(double value) { return positional_text(value, false); }

std::string float_description_text(double value) { return positional_text(value, true); }

std::string json_float_text(double value) {
  std::string out;
  if (append_non_finite(out, value)) return out;
  const ShortestDigits d = shortest_digits(value);
  if (d.negative) out += '-';
  const int length = static_cast<int>(d.digits.size());
  if (value == 0) {
    out += "0.0";
  } else if (d.point >= length && d.point <= 16) {
    append_positional(out, d);
    out += ".0";
  } else if ((d.point > 0 && d.point <= 16) || (d.point > -5 && d.point <= 0)) {
    // At the small end 0.00001 (point -4) is still positional, while 1e-6 (point -5) is not.
    append_positional(out, d);
  } else {
    out += d.digits[0];
    if (length > 1) {
      out += '.';
      out.append(d.digits, 1);
    }
    out += 'e';
    // With one digit before the decimal point the exponent is one less than `point`: 1.5e-7 has
    // point -6.
    out += std::to_string(d.point - 1);
  }
  return out;
}

}  // namespace varno::platform
