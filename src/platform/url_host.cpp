/*
 * Turns the host text of a URL into a UrlHost holding its kind, its serialised text and, for IP
 * addresses, the numeric value. parse_url_host picks the route: brackets lead to the IPv6 parser,
 * a non-special scheme gives an opaque host, and other text is percent-decoded, converted to
 * ASCII, checked for forbidden bytes and then read as IPv4 or kept as a domain. Each step works on
 * the output of the one before, so their order decides what is accepted. Failures come back as
 * UrlError values, which url_error_message turns into text. No state is kept between calls.
 */
#include "platform/url_host.hpp"

#include <idn2.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/internal_error.hpp"
#include "platform/percent_encoding.hpp"

namespace varno::platform {
namespace {

using HostResult = Expected<UrlHost, UrlError>;

// One table for the messages of every URL failure.
struct UrlErrorText {
  UrlError error;
  std::string_view message;
};
// Each UrlError value that can reach url_error_message needs an entry here, since a lookup without
// a match ends in internal_failure. The messages are literals, so the views handed out stay valid
// for the whole run.
constexpr UrlErrorText kUrlErrorTexts[] = {
    {UrlError::EmptyHost, "empty host"},
    {UrlError::IdnaError, "invalid international domain name"},
    {UrlError::InvalidPort, "invalid port number"},
    {UrlError::InvalidIpv4Address, "invalid IPv4 address"},
    {UrlError::InvalidIpv6Address, "invalid IPv6 address"},
    {UrlError::InvalidDomainCharacter, "invalid domain character"},
    {UrlError::RelativeUrlWithoutBase, "relative URL without a base"},
    {UrlError::RelativeUrlWithOpaqueBase, "relative URL with a cannot-be-a-base base"},
};

UrlHost make_host(UrlHostKind kind, std::string text = {}) {
  UrlHost host;
  host.kind = kind;
  host.text = std::move(text);
  return host;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_hex_digit(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The caller must have checked the character with is_ascii_hex_digit. Setting bit 0x20 lower-cases
// a letter, so "F" and "f" both give 15.
int hex_digit_value(char c) {
  if (is_ascii_digit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// NUL is tested separately because a string_view built from a literal stops before the first NUL
// and could not list it.
bool is_forbidden_host_byte(unsigned char c) {
  return c == 0 || std::string_view("\t\n\r #/:<>?@[\\]^|").find(static_cast<char>(c)) !=
                       std::string_view::npos;
}

// The unsigned parameter matters: as a signed char, a byte from 0x80 up would be negative and pass
// for a control character.
bool is_forbidden_domain_byte(unsigned char c) {
  return is_forbidden_host_byte(c) || c < 0x20 || c == '%' || c == 0x7F;
}

// The result has at least one label, so callers may use back() unchecked. Empty labels are kept:
// "a." gives "a" and "", and the empty text gives one empty label.
std::vector<std::string_view> split_labels(std::string_view text) {
  std::vector<std::string_view> labels;
  std::size_t start = 0;
  while (true) {
    const auto dot = text.find('.', start);
    labels.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return labels;
    start = dot + 1;
  }
}

// ---- IPv4 ----

// One part of an IPv4 address: decimal, octal with a leading "0", or
// hexadecimal after "0x". Values beyond 32 bits are kept as "too large".
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    radix = 16;
    text.remove_prefix(2);
  } else if (text.size() >= 2 && text[0] == '0') {
    radix = 8;
    text.remove_prefix(1);
  }
  // The cap lies above the largest limit in parse_ipv4 (2^32), so a capped number is still
  // rejected there. It is also low enough that multiplying it by 16 cannot overflow 64 bits,
  // however many digits follow.
  constexpr std::uint64_t kTooLarge = std::uint64_t{1} << 40;
  std::uint64_t value = 0;
  for (char c : text) {
    int digit = -1;
    if (radix == 16 && is_ascii_hex_digit(c)) digit = hex_digit_value(c);
    if (radix == 10 && is_ascii_digit(c)) digit = c - '0';
    if (radix == 8 && c >= '0' && c <= '7') digit = c - '0';
    if (digit < 0) return std::nullopt;
    value = std::min(kTooLarge, value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit));
  }
  // A bare "0x" has no digits left after its prefix and yields 0.
  return value;
}

// Whether a domain's last label is a number, which makes it an IPv4 address.
bool ends_in_a_number(std::string_view domain) {
  std::vector<std::string_view> labels = split_labels(domain);
  // One trailing dot is ignored, so "1.2.3.4." still counts as an address.
  if (labels.back().empty()) {
    if (labels.size() == 1) return false;
    labels.pop_back();
  }
  const std::string_view last = labels.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parse_ipv4_number(last).has_value();
}

std::string ipv4_text(std::uint32_t address) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    text += std::to_string((address >> shift) & 0xFF);
    if (shift > 0) text += '.';
  }
  return text;
}

HostResult parse_ipv4(std::string_view text) {
  std::vector<std::string_view> parts = split_labels(text);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return unexpected(UrlError::InvalidIpv4Address);
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    auto number = parse_ipv4_number(part);
    if (!number) return unexpected(UrlError::InvalidIpv4Address);
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return unexpected(UrlError::InvalidIpv4Address);
  }
  // With four parts the limit is 2^8, with one part 2^32. Together with the check on the earlier
  // parts this keeps the sum within 32 bits, so the later cast loses nothing.
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return unexpected(UrlError::InvalidIpv4Address);
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  UrlHost host = make_host(UrlHostKind::Ipv4);
  host.ipv4 = static_cast<std::uint32_t>(address);
  host.text = ipv4_text(host.ipv4);
  return host;
}

// ---- IPv6 ----

std::string ipv6_text(const std::array<std::uint16_t, 8>& pieces) {
  // The first longest run of two or more zero pieces is written as "::".
  std::size_t compress = 8, best = 1;
  // Starting best at 1 leaves a single zero piece written out, and the strict comparison below
  // keeps the first of two equal runs. compress stays 8, which no index matches, when there is no
  // such run.
  for (std::size_t i = 0; i < 8;) {
    if (pieces[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < 8 && pieces[end] == 0) ++end;
    if (end - i > best) {
      best = end - i;
      compress = i;
    }
    i = end;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "[";
  for (std::size_t i = 0; i < 8; ++i) {
    if (i == compress) {
      // After an earlier piece one colon is already in the text, so a second completes the "::".
      // The loop's own increment skips the last piece of the run.
      text += i == 0 ? "::" : ":";
      i += best - 1;
      continue;
    }
    bool leading = true;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const int digit = (pieces[i] >> shift) & 0xF;
      // The last digit is written even when it is zero, so a zero piece reads "0".
      if (digit == 0 && leading && shift > 0) continue;
      leading = false;
      text += kHex[digit];
    }
    if (i != 7) text += ':';
  }
  text += ']';
  return text;
}

// Takes the text between the brackets. Pieces are stored from the left as they are read, and
// compress remembers the index just after the "::"; the pieces behind it are moved to the right
// end afterwards.
HostResult parse_ipv6(std::string_view input) {
  const auto fail = [] { return HostResult(unexpected(UrlError::InvalidIpv6Address)); };
  std::array<std::uint16_t, 8> address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  // Reading past the end gives NUL, which allows lookahead without bounds checks. A real NUL in
  // the input looks the same, so the end itself is tested with at_end.
  const auto at = [&](std::size_t i) -> char { return i < input.size() ? input[i] : '\0'; };
  const auto at_end = [&](std::size_t i) { return i >= input.size(); };
  if (at(p) == ':') {
    if (at(p + 1) != ':') return fail();
    p += 2;
    compress = ++piece;
  }
  while (!at_end(p)) {
    if (piece == 8) return fail();
    if (at(p) == ':') {
      if (compress) return fail();
      ++p;
      // The increment reserves one zero piece, so "::" stands for at least one. A second "::"
      // fails because the gap lengths would be ambiguous.
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && !at_end(p) && is_ascii_hex_digit(at(p))) {
      value = value * 16 + static_cast<unsigned>(hex_digit_value(at(p)));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      // A dotted IPv4 tail fills the last two pieces.
      if (length == 0) return fail();
      // The digits just read as hexadecimal were the first decimal part, so the position goes back
      // to read them again.
      p -= length;
      if (piece > 6) return fail();
      int numbers_seen = 0;
      while (!at_end(p)) {
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return fail();
          }
        }
        if (!is_ascii_digit(at(p))) return fail();
        std::optional<unsigned> part;
        while (!at_end(p) && is_ascii_digit(at(p))) {
          const unsigned digit = static_cast<unsigned>(at(p) - '0');
          if (!part) {
            // A further digit after a leading zero is refused, so "01" fails here although
            // parse_ipv4 would read it as octal.
            part = digit;
          } else if (*part == 0) {
            return fail();
          } else {
            part = *part * 10 + digit;
          }
          // Checking after each digit also keeps a long digit run from overflowing.
          if (*part > 255) return fail();
          ++p;
        }
        // Two decimal parts share one piece: 192 and then 168 give 0xC0A8. The index moves on
        // after the second and fourth parts.
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *part);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return fail();
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A single colon must be followed by something, so "1:" fails. The branch below catches a
      // fifth hexadecimal digit or a stray character.
      if (at_end(p)) return fail();
    } else if (!at_end(p)) {
      return fail();
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    // Moves the pieces after the "::" to the end, last one first. "1::8" is stored as 1, 0, 8 with
    // compress 2 and piece 3, so one swap exchanges index 2 with index 7 and leaves zeros between.
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return fail();
  }
  UrlHost host = make_host(UrlHostKind::Ipv6);
  host.ipv6 = address;
  host.text = ipv6_text(address);
  return host;
}

// ---- domains ----

struct FreeIdn2 {
  void operator()(char* text) const { idn2_free(text); }
};

// UTS #46 processing to ASCII (non-transitional, no STD3 rules). An ASCII
// domain needs only lower-casing, and its "xn--" labels a validity check.
std::optional<std::string> domain_to_ascii(std::string_view domain) {
  // Non-transitional processing keeps characters such as "ß" distinct, encoding them in an "xn--"
  // label instead of turning them into "ss".
  constexpr int kFlags = IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT;
  const auto to_ascii = [](const std::string& text) -> std::optional<std::string> {
    char* output = nullptr;
    const int status = idn2_to_ascii_8z(text.c_str(), &output, kFlags);
    // Ownership is taken before the status is looked at, so the library's buffer is released on
    // each return path.
    std::unique_ptr<char, FreeIdn2> owned(output);
    if (status != IDN2_OK || output == nullptr) return std::nullopt;
    return std::string(output);
  };
  bool ascii = true;
  for (char c : domain) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii) {
    auto result = to_ascii(std::string(domain));
    if (!result || result->empty()) return std::nullopt;
    return result;
  }
  std::string lower(domain);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::string_view label : split_labels(lower)) {
    // Only the success of the conversion matters here; its output is dropped and the lower-cased
    // label stays.
    if (label.substr(0, 4) == "xn--" && !to_ascii(std::string(label))) return std::nullopt;
  }
  return lower;
}

}  // namespace

// `special` says whether the URL's scheme is a special one. Empty input succeeds with the kind
// Empty in either case, so a caller that needs a host must check for it.
Expected<UrlHost, UrlError> parse_url_host(std::string_view input, bool special) {
  if (input.empty()) return make_host(UrlHostKind::Empty);
  if (input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return unexpected(UrlError::InvalidIpv6Address);
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  // Opaque hosts are neither decoded nor lower-cased, and "%" is allowed in them, so existing
  // escapes pass this check.
  if (!special) {
    for (char c : input) {
      if (is_forbidden_host_byte(static_cast<unsigned char>(c))) {
        return unexpected(UrlError::InvalidDomainCharacter);
      }
    }
    UrlHost host = make_host(UrlHostKind::Opaque);
    append_percent_encoded(host.text, input, PercentEncodeSet::C0Control);
    return host;
  }
  const std::string domain = percent_decode(input);
  // A NUL would end the text handed to the IDNA library early.
  if (domain.find('\0') != std::string::npos) return unexpected(UrlError::InvalidDomainCharacter);
  std::optional<std::string> ascii = domain_to_ascii(domain);
  if (!ascii) return unexpected(UrlError::IdnaError);
  // The check has to follow decoding and IDNA mapping, as both can produce forbidden bytes: "%2F"
  // decodes to "/", and a full-width "％" maps to "%".
  for (char c : *ascii) {
    if (is_forbidden_domain_byte(static_cast<unsigned char>(c))) {
      return unexpected(UrlError::InvalidDomainCharacter);
    }
  }
  // Testing the ASCII form means that an address written with escapes or full-width digits is
  // recognised too.
  if (ends_in_a_number(*ascii)) return parse_ipv4(*ascii);
  return make_host(UrlHostKind::Domain, std::move(*ascii));
}

std::string_view url_error_message(UrlError error) {
  for (const auto& entry : kUrlErrorTexts) {
    if (entry.error == error) return entry.message;
  }
  internal_failure("a URL error without a message");
}

}  // namespace varno::platform
