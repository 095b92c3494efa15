#include "varno-schema-store/trust_policy.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "varno-schema-store/http_client.hpp"

namespace varno::schema_store {
namespace {

using Hosts = std::vector<std::string>;

SchemaTrustPolicy policy(std::optional<std::string_view> env, std::optional<Hosts> extra = {}) {
  return SchemaTrustPolicy::from_entries(env, extra);
}

// What the policy says about a URL: "allowed", or the refusal's message.
std::string decision(const SchemaTrustPolicy& trust, const char* text) {
  auto url = platform::Url::parse(text);
  EXPECT_TRUE(url.has_value()) << text;
  const auto denial = trust.check_url(*url);
  return denial ? denial->message() : "allowed";
}

TEST(SchemaTrustPolicy, EntriesFromTheEnvironmentThenTheExtraHosts) {
  const struct {
    std::optional<std::string_view> env;
    std::optional<Hosts> extra;
    Hosts hosts;
    std::optional<std::string> error;
  } cases[] = {
      {std::nullopt, std::nullopt, {}, std::nullopt},
      {" 10.0.0.5 ,, Schemas.Example.COM. ", std::nullopt, {"10.0.0.5", "schemas.example.com"},
       std::nullopt},
      {"[::1],[2001:DB8:0:0::1]", Hosts{"192.168.1.10"}, {"::1", "2001:db8::1", "192.168.1.10"},
       std::nullopt},
      {"\xE3\x80\x80" "a.test\t", std::nullopt, {"a.test"}, std::nullopt},  // Unicode spaces
      {"0x7f.1", std::nullopt, {"127.0.0.1"}, std::nullopt},
      {"user@10.0.0.1", std::nullopt, {},
       "`user@10.0.0.1` must be a hostname or IP address without credentials, port, or path"},
      {"10.0.0.1:8080,[::1]:80,10.0.0.1/x,::1", std::nullopt, {},
       "`10.0.0.1:8080` must be a hostname or IP address without credentials, port, or path; "
       "`[::1]:80` must be a hostname or IP address without credentials, port, or path; "
       "`10.0.0.1/x` must be a hostname or IP address without credentials, port, or path; "
       "`::1` must be a hostname or IP address without credentials, port, or path"},
      {"ok.test,bad host", Hosts{""}, {"ok.test"},
       "`bad host` must be a hostname or IP address; `` must be a hostname or IP address"},
      // A password written into the variable is not repeated in the message.
      {"me:hunter2@10.0.0.1", std::nullopt, {},
       "`me:***@10.0.0.1` must be a hostname or IP address without credentials, port, or path"},
  };
  for (const auto& c : cases) {
    const auto trust = policy(c.env, c.extra);
    EXPECT_EQ(trust.trusted_hosts(), c.hosts) << c.env.value_or("(unset)");
    EXPECT_EQ(trust.configuration_error(), c.error) << c.env.value_or("(unset)");
  }
}

TEST(SchemaTrustPolicy, AddressesPassWhenPublicOrListed) {
  const auto none = policy(std::nullopt);
  const auto listed = policy("192.168.1.10,[fd00::1],localhost");
  const std::string denied = "destination host is not trusted";
  const struct {
    const char* url;
    std::string without_list;
    std::string with_list;
  } cases[] = {
      {"https://example.com/s.json", "allowed", "allowed"},
      {"http://localhost/s.json", "allowed", "allowed"},  // domains are never resolved
      {"http://192.168.1.10/s.json", denied, "allowed"},
      {"http://192.168.1.11/s.json", denied, denied},
      {"http://100.63.255.255/", "allowed", "allowed"},
      {"http://100.64.0.1/", denied, denied},
      {"http://2130706433/", denied, denied},  // 127.0.0.1 in another spelling
      {"http://223.255.255.255/", "allowed", "allowed"},
      {"http://224.0.0.1/", denied, denied},
      {"http://198.19.255.255/", denied, denied},
      {"http://198.20.0.1/", "allowed", "allowed"},
      {"http://[2001:db8::1]/", denied, denied},
      {"http://[2606::1]/", "allowed", "allowed"},
      {"http://[2001:1ff::1]/", denied, denied},  // still inside 2001::/23
      {"http://[2001:200::1]/", "allowed", "allowed"},
      {"http://[2001:4860::1]/", "allowed", "allowed"},
      {"http://[::1]/", denied, denied},
      {"http://[::ffff:8.8.8.8]/", denied, denied},  // mapped IPv4 is outside 2000::/3
      {"http://[fd00::1]/", denied, "allowed"},
      {"http://user@example.com/", "schema access denied: URL credentials are not allowed",
       "schema access denied: URL credentials are not allowed"},
      {"http://:pw@example.com/", "schema access denied: URL credentials are not allowed",
       "schema access denied: URL credentials are not allowed"},
      {"ftp://example.com/s.json", "schema access denied: only HTTP and HTTPS schema URLs are allowed",
       "schema access denied: only HTTP and HTTPS schema URLs are allowed"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decision(none, c.url), c.without_list) << c.url;
    EXPECT_EQ(decision(listed, c.url), c.with_list) << c.url;
  }
}

TEST(SchemaTrustPolicy, OneInvalidEntryRefusesEveryUrl) {
  const auto trust = policy("a.test,b c,10.0.0.1:1");
  EXPECT_EQ(decision(trust, "https://example.com/s.json"),
            "schema access denied: invalid user schema trust configuration: `b c` must be a "
            "hostname or IP address; `10.0.0.1:1` must be a hostname or IP address without "
            "credentials, port, or path");
}

TEST(SchemaTrustPolicy, NormalisedHosts) {
  EXPECT_EQ(normalize_host("Example.COM..."), "example.com");
  EXPECT_EQ(normalize_host("a..b."), "a..b");
  EXPECT_EQ(normalize_host("..."), "");
  EXPECT_EQ(normalize_host("\xC3\x84X"), "\xC3\x84x");  // only ASCII letters change
}

TEST(HttpClient, ErrorMessagesAndConversions) {
  using K = HttpClientError::Kind;
  EXPECT_EQ((HttpClientError{K::DestinationHostNotTrusted, {}, 0}).message(),
            "destination host is not trusted");
  EXPECT_EQ((HttpClientError{K::AccessDenied, "no", 0}).message(), "no");
  EXPECT_EQ((HttpClientError{K::RequestFailed, "down", 0}).message(), "down");
  EXPECT_EQ((HttpClientError{K::UnexpectedStatus, {}, 404}).message(), "unexpected status: 404");
  EXPECT_EQ((HttpClientError{K::AuthenticationFailed, "token", 0}).message(),
            "GitHub authentication failed: token");
  EXPECT_EQ((HttpClientError{K::BodyReadFailed, "reset", 0}).message(),
            "failed to read body: reset");

  const auto uri = *platform::Url::parse("https://user@example.com/s.json");
  const auto denial = *policy(std::nullopt).check_url(uri);
  EXPECT_EQ(schema_fetch_error(uri, access_denial_to_http_error(denial)).message(),
            "failed to fetch schema: https://user@example.com/s.json, reason: schema access "
            "denied: URL credentials are not allowed");
  const auto address = *platform::Url::parse("http://10.1.2.3/s.json");
  const auto not_trusted = *policy(std::nullopt).check_url(address);
  EXPECT_EQ(schema_fetch_error(address, access_denial_to_http_error(not_trusted)).kind(),
            SchemaStoreErrorKind::SchemaHostNotTrusted);

  DefaultHttpClient client;
  EXPECT_EQ(client.debug_name(), "DefaultHttpClient");
  for (int i = 0; i < 2; ++i) {
    const auto response = client.get("https://example.com/s.json");
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error(), (HttpClientError{K::RequestFailed, "No HTTP client feature enabled", 0}));
  }
}

}  // namespace
}  // namespace varno::schema_store
