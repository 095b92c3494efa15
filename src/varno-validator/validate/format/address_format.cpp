// The address formats: "uri" and "uri-reference" on the URL parser, "ipv4"
// and "ipv6" on the C library's address parser.

#include <arpa/inet.h>

#include <string>
#include <string_view>

#include "platform/ascii.hpp"
#include "platform/url.hpp"
#include "varno-validator/validate/format/string_format.hpp"

namespace varno::validate::format {
namespace {

constexpr std::size_t kMaxIpv4Characters = 15;

// The characters other than letters and digits that a relative reference may
// hold literally in its path, query and fragment.
constexpr std::string_view kReferencePunctuation = "-._~:@!$&'()*+,;=/";

// The whole text as an address of the family; a NUL inside is never one.
bool parses_as_address(int family, std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return false;
  const std::string terminated(text);
  unsigned char address[sizeof(struct in6_addr)];
  return inet_pton(family, terminated.c_str(), address) == 1;
}

}  // namespace

bool check_uri_format(std::string_view text) { return platform::Url::parse(text).has_value(); }

bool check_uri_reference_part(std::string_view part, bool query_or_fragment) {
  for (std::size_t at = 0; at < part.size(); ++at) {
    const char c = part[at];
    if (c == '?' && query_or_fragment) continue;
    if (c == '%') {
      const bool escape = at + 2 < part.size() && platform::is_ascii_hex_digit(part[at + 1]) &&
                          platform::is_ascii_hex_digit(part[at + 2]);
      if (!escape) return false;
      at += 2;
    } else if (!platform::is_ascii_alphanumeric(c) && kReferencePunctuation.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

bool check_uri_reference_format(std::string_view text) {
  if (check_uri_format(text)) return true;
  const auto hash = text.find('#');
  const std::string_view before = text.substr(0, hash);
  if (hash != std::string_view::npos && !check_uri_reference_part(text.substr(hash + 1), true)) return false;
  const auto question = before.find('?');
  if (question != std::string_view::npos && !check_uri_reference_part(before.substr(question + 1), true)) {
    return false;
  }
  return check_uri_reference_part(before.substr(0, question), false);
}

bool check_ipv4_format(std::string_view text) {
  return text.size() <= kMaxIpv4Characters && parses_as_address(AF_INET, text);
}

bool check_ipv6_format(std::string_view text) { return parses_as_address(AF_INET6, text); }

}  // namespace varno::validate::format
