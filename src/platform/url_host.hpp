#pragma once
// The host of a URL and the URL parser's host step: IDNA for domains, the
// IPv4 number forms, IPv6 with its canonical compressed text, opaque hosts.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/expected.hpp"

namespace varno::platform {

// Why a text is no URL. Messages name no part of the text, so no credential
// can leak through them.
enum class UrlError : std::uint8_t {
  EmptyHost,
  IdnaError,
  InvalidPort,
  InvalidIpv4Address,
  InvalidIpv6Address,
  InvalidDomainCharacter,
  RelativeUrlWithoutBase,
  RelativeUrlWithOpaqueBase,
};

std::string_view url_error_message(UrlError error);

enum class UrlHostKind : std::uint8_t {
  None,    // no host at all ("mailto:a@b", "foo:/x")
  Empty,   // an empty host ("file:///x", "foo:///x")
  Domain,  // a domain of a special scheme: lower-case ASCII
  Opaque,  // the host of a non-special scheme: percent-encoded, case kept
  Ipv4,
  Ipv6,
};

struct UrlHost {
  UrlHostKind kind = UrlHostKind::None;
  // As in the serialisation: IPv4 dotted decimal, IPv6 compressed in brackets.
  std::string text;
  std::uint32_t ipv4 = 0;                // for Ipv4
  std::array<std::uint16_t, 8> ipv6{};  // for Ipv6, most significant piece first

  friend bool operator==(const UrlHost&, const UrlHost&) = default;
};

// Parses the host part of a URL (percent-encoded as written, IPv6 in
// brackets). A special scheme's host is a domain, IPv4 or IPv6 address; the
// host of any other scheme is opaque unless bracketed. The empty text is for
// the caller to handle.
Expected<UrlHost, UrlError> parse_url_host(std::string_view input, bool special);

}  // namespace varno::platform
