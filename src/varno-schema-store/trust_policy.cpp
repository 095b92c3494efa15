/*
 * Turns configured host entries into a normalised list and decides, with the help of tables of
 * address blocks, whether a URL may be fetched. Construction gathers environment entries, then
 * extra hosts, checks each by parsing it inside an https URL, and joins the failures into one
 * configuration error. A URL check looks at that error first, so a single bad entry refuses every
 * URL; scheme, credentials and host kind follow. Only hosts written as IP addresses reach the
 * block tables and the trusted list, and both sides of that comparison go through normalize_host.
 */
#include "varno-schema-store/trust_policy.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdlib>

#include "platform/unicode.hpp"

namespace varno::schema_store {
namespace {

using platform::UrlHostKind;

struct Ipv4Block {
  std::uint32_t base;
  int prefix;
};

// Not public: this network, private, shared, loopback, link-local, protocol
// assignments, documentation, relay anycast, benchmarking, and everything from
// 224.0.0.0 up (multicast, reserved, broadcast).
constexpr std::array<Ipv4Block, 14> kNonPublicIpv4 = {{
    {0x00000000, 8},
    {0x0A000000, 8},
    {0x64400000, 10},
    {0x7F000000, 8},
    {0xA9FE0000, 16},
    {0xAC100000, 12},
    {0xC0000000, 24},
    {0xC0000200, 24},
    {0xC0586300, 24},
    {0xC0A80000, 16},
    {0xC6120000, 15},
    {0xC6336400, 24},
    {0xCB007100, 24},
    {0xE0000000, 3},
}};

struct Ipv6Block {
  std::array<std::uint16_t, 2> high;  // the first two pieces; every block here fits in them
  int prefix;
};

// Inside global unicast (2000::/3), still not public: protocol assignments,
// documentation (two blocks) and 6to4.
constexpr std::array<Ipv6Block, 4> kNonPublicIpv6 = {{
    {{0x2001, 0x0000}, 23},
    {{0x2001, 0x0db8}, 32},
    {{0x2002, 0x0000}, 16},
    {{0x3fff, 0x0000}, 20},
}};

bool in_prefix(std::uint32_t value, std::uint32_t base, int prefix) {
  const std::uint32_t mask = prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
  return (value & mask) == (base & mask);
}

// Lets IPv6 use the 32-bit prefix test: 0x2001 and 0x0db8 become 0x20010DB8. This holds only while
// no IPv6 prefix in use is longer than 32.
std::uint32_t high_bits(const std::array<std::uint16_t, 2>& pieces) {
  return (std::uint32_t{pieces[0]} << 16) | pieces[1];
}

// An entry as shown in a message: any password in front of "@" hidden, as URLs
// show theirs.
std::string shown_entry(std::string_view entry) {
  // The last `@` ends the credentials, since a password may contain one itself; the first colon
  // before it ends the user name. `bob:pw@host` is shown as `bob:***@host`.
  const auto at = entry.rfind('@');
  if (at == std::string_view::npos) return std::string(entry);
  const auto colon = entry.substr(0, at).find(':');
  if (colon == std::string_view::npos) return std::string(entry);
  return fmt::format("{}:***{}", entry.substr(0, colon), entry.substr(at));
}

// The normalised host of one entry, or the message saying why it is none.
struct EntryOutcome {
  // Empty when the entry was rejected; only then does `error` hold a text.
  std::optional<std::string> host;
  std::string error;
};

EntryOutcome check_entry(std::string_view entry) {
  const auto shown = shown_entry(entry);
  const auto only_host = [&] {
    return EntryOutcome{std::nullopt,
                        fmt::format("`{}` must be a hostname or IP address without credentials, "
                                    "port, or path",
                                    shown)};
  };
  // Refused before parsing, because inside the URL built below these characters would end the host
  // early or turn part of the entry into credentials.
  if (entry.find_first_of("@/?#") != std::string_view::npos) return only_host();
  // Colons are accepted only in a bracketed IPv6 address, so `::1` has to be written `[::1]`.
  // Testing here also catches `example.com:443`, where a URL parser may drop the port as the
  // default of https.
  if (entry.find(':') != std::string_view::npos &&
      !(entry.starts_with('[') && entry.ends_with(']'))) {
    return only_host();
  }
  auto url = platform::Url::parse(fmt::format("https://{}/", entry));
  if (!url) return {std::nullopt, fmt::format("`{}` must be a hostname or IP address", shown)};
  if (url->port() || url->path() != "/" || url->query() || url->fragment() ||
      !url->username().empty() || !url->password().empty()) {
    return only_host();
  }
  const auto& host = url->host();
  switch (host.kind) {
    case UrlHostKind::Domain:
    case UrlHostKind::Ipv4:
      return {normalize_host(host.text), {}};
    case UrlHostKind::Ipv6:
      // The host text of an IPv6 address has brackets; the list holds it without them, the form
      // allows_address compares.
      return {normalize_host(std::string_view(host.text).substr(1, host.text.size() - 2)), {}};
    default:
      return {std::nullopt, fmt::format("`{}` has no hostname or IP address", shown)};
  }
}

std::vector<std::string> environment_entries(std::string_view value) {
  const std::string text = platform::lossy_utf8(value);
  std::vector<std::string> entries;
  std::size_t start = 0;
  // The inclusive bound lets a text ending in a comma yield one last empty piece, after which
  // `start` passes the size and the loop ends. Blank pieces are dropped: `a, ,b,` gives `a` and
  // `b`.
  while (start <= text.size()) {
    auto end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view piece = platform::trim_white_space(
        std::string_view(text).substr(start, end - start));
    if (!piece.empty()) entries.emplace_back(piece);
    start = end + 1;
  }
  return entries;
}

}  // namespace

std::string AccessDenial::message() const {
  if (kind == Kind::NotTrusted) return "destination host is not trusted";
  return "schema access denied: " + reason;
}

SchemaTrustPolicy SchemaTrustPolicy::from_env(
    const std::optional<std::vector<std::string>>& extra_hosts) {
  const char* value = std::getenv("VARNO_SCHEMA_TRUSTED_HOSTS");
  // An unset variable and one with nothing but commas and blanks come to the same: no entries.
  return from_entries(value != nullptr ? std::optional<std::string_view>(value) : std::nullopt,
                      extra_hosts);
}

SchemaTrustPolicy SchemaTrustPolicy::from_entries(
    std::optional<std::string_view> env_value,
    const std::optional<std::vector<std::string>>& extra_hosts) {
  std::vector<std::string> entries;
  if (env_value) entries = environment_entries(*env_value);
  if (extra_hosts) entries.insert(entries.end(), extra_hosts->begin(), extra_hosts->end());

  SchemaTrustPolicy policy;
  std::vector<std::string> errors;
  // Goes on after a bad entry so that the joined message names all of them. Extra hosts arrive
  // here as given, neither split at commas nor trimmed.
  for (const auto& entry : entries) {
    auto outcome = check_entry(entry);
    if (outcome.host) {
      policy.trusted_hosts_.push_back(std::move(*outcome.host));
    } else {
      errors.push_back(std::move(outcome.error));
    }
  }
  if (!errors.empty()) policy.configuration_error_ = fmt::format("{}", fmt::join(errors, "; "));
  return policy;
}

std::optional<AccessDenial> SchemaTrustPolicy::check_url(const platform::Url& url) const {
  const auto refuse = [](std::string reason) {
    return AccessDenial{AccessDenial::Kind::Refused, std::move(reason)};
  };
  if (configuration_error_) {
    return refuse("invalid user schema trust configuration: " + *configuration_error_);
  }
  if (url.scheme() != "https" && url.scheme() != "http") {
    return refuse("only HTTP and HTTPS schema URLs are allowed");
  }
  if (!url.username().empty() || !url.password().empty()) {
    return refuse("URL credentials are not allowed");
  }
  switch (url.host().kind) {
    case UrlHostKind::Domain:
      // The trusted list is not consulted, so a listed and an unlisted domain get the same answer.
      return std::nullopt;
    case UrlHostKind::Ipv4:
    case UrlHostKind::Ipv6:
      if (allows_address(url.host())) return std::nullopt;
      return AccessDenial{AccessDenial::Kind::NotTrusted, {}};
    default:
      return refuse("URL has no host");
  }
}

// Judges the address alone; the configuration error is not looked at here, only in check_url.
bool SchemaTrustPolicy::allows_address(const platform::UrlHost& address) const {
  std::string_view text = address.text;
  if (address.kind == UrlHostKind::Ipv4) {
    if (is_public_ipv4(address.ipv4)) return true;
  } else {
    if (is_public_ipv6(address.ipv6)) return true;
    text = text.substr(1, text.size() - 2);  // without the brackets
  }
  const auto normalized = normalize_host(text);
  for (const auto& host : trusted_hosts_) {
    if (host == normalized) return true;
  }
  return false;
}

// Every trailing dot goes, so `Example.COM..` becomes `example.com` and a text of dots alone
// becomes empty. Bytes outside A to Z are left as they are.
std::string normalize_host(std::string_view text) {
  while (text.ends_with('.')) text.remove_suffix(1);
  std::string out(text);
  for (auto& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool is_public_ipv4(std::uint32_t address) {
  for (const auto& block : kNonPublicIpv4) {
    if (in_prefix(address, block.base, block.prefix)) return false;
  }
  return true;
}

// Unlike IPv4, an address must first lie in 2000::/3, which already excludes loopback, link-local
// and IPv4-mapped forms. `::1` fails that test, 2001:db8::1 passes it but is caught by the table,
// and 2606::1 passes both.
bool is_public_ipv6(const std::array<std::uint16_t, 8>& address) {
  const std::uint32_t high = high_bits({address[0], address[1]});
  if (!in_prefix(high, 0x20000000, 3)) return false;
  for (const auto& block : kNonPublicIpv6) {
    if (in_prefix(high, high_bits(block.high), block.prefix)) return false;
  }
  return true;
}

}  // namespace varno::schema_store
