#pragma once
// Which `http` and `https` URLs the store may fetch. A host written as a domain
// always passes: the policy never resolves names. A host written as an IP
// address passes when the address is public or listed in
// VARNO_SCHEMA_TRUSTED_HOSTS or the store's extra trusted hosts, so a schema
// URL cannot make the user's machine reach into its own private network.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/url.hpp"

namespace varno::schema_store {

// Why the policy refused a URL.
struct AccessDenial {
  enum class Kind : std::uint8_t {
    NotTrusted,  // an IP address neither public nor listed
    Refused,     // any other reason, in `reason`
  };
  Kind kind = Kind::NotTrusted;
  std::string reason;

  // "destination host is not trusted", or "schema access denied: " and the reason.
  std::string message() const;
  friend bool operator==(const AccessDenial&, const AccessDenial&) = default;
};

class SchemaTrustPolicy {
 public:
  // The entries of VARNO_SCHEMA_TRUSTED_HOSTS, then the extra hosts. Never fails:
  // an invalid entry makes the policy refuse every URL with its message.
  static SchemaTrustPolicy from_env(const std::optional<std::vector<std::string>>& extra_hosts);
  // The same, with the environment variable's value given (none when unset).
  static SchemaTrustPolicy from_entries(std::optional<std::string_view> env_value,
                                        const std::optional<std::vector<std::string>>& extra_hosts);

  // Hosts in normalised form (domains in lower case without trailing dots, IPv4
  // dotted, IPv6 canonical without brackets), environment entries first.
  const std::vector<std::string>& trusted_hosts() const { return trusted_hosts_; }
  // The messages of the invalid entries joined with "; ", when there was one.
  const std::optional<std::string>& configuration_error() const { return configuration_error_; }

  // None when the URL may be fetched. Does no I/O.
  std::optional<AccessDenial> check_url(const platform::Url& url) const;
  // Whether an address (and its text form) passes: public, or listed.
  bool allows_address(const platform::UrlHost& address) const;

 private:
  std::vector<std::string> trusted_hosts_;
  std::optional<std::string> configuration_error_;
};

// The text with trailing dots removed and ASCII letters in lower case.
std::string normalize_host(std::string_view text);

// Whether an IPv4 address (most significant byte first) or an IPv6 address lies
// outside every private, reserved, documentation and special-purpose block.
bool is_public_ipv4(std::uint32_t address);
bool is_public_ipv6(const std::array<std::uint16_t, 8>& address);

}  // namespace varno::schema_store
