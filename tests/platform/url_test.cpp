#include "platform/url.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

namespace varno::platform {
namespace {

// The serialisation of a parse, or the message of its failure.
std::string outcome(const Expected<Url, UrlError>& url) {
  return url ? url->href() : std::string("error: ") + std::string(url_error_message(url.error()));
}

struct UrlCase {
  const char* input;
  const char* expected;
};

TEST(Url, ParsesAbsoluteUrlsIntoTheirSerialisation) {
  const UrlCase cases[] = {
      {"HTTPS://Example.COM:443/a/./b.json", "https://example.com/a/b.json"},
      {"http://example.com", "http://example.com/"},
      {"HTTP://h:80", "http://h/"},
      {"http://h:8080/a/../b?q=1#f", "http://h:8080/b?q=1#f"},
      {"http://h/%2e%2E/x/%2e/y", "http://h/x/y"},
      {"http:\\\\h\\a\\b", "http://h/a/b"},
      {"  http://h/\ta\nb  ", "http://h/ab"},
      {"http://h/a b\"<>`{}?q a'\"#f a`", "http://h/a%20b%22%3C%3E%60%7B%7D?q%20a%27%22#f%20a%60"},
      {"foo://h/a b?q a'", "foo://h/a%20b?q%20a'"},
      {"http://h/\xC3\xBC", "http://h/%C3%BC"},
      {"http://u:p@h/", "http://u:p@h/"},
      {"http://a@b@h/", "http://a%40b@h/"},
      {"http:example.com/x", "http://example.com/x"},
      {"http:///example.com/", "http://example.com/"},
      {"file:///home/u/a.json", "file:///home/u/a.json"},
      {"file://localhost/x", "file:///x"},
      {"file:///C|/x/../..", "file:///C:/"},
      {"file:/x", "file:///x"},
      {"varno://Host/Path", "varno://Host/Path"},
      {"foo://h/a/../b", "foo://h/b"},
      {"foo://", "foo://"},
      {"web+demo:/.//not-a-host/", "web+demo:/.//not-a-host/"},
      {"mailto:A@b.c?x#y", "mailto:A@b.c?x#y"},
      {"urn:a b", "urn:a b"},
      // Hosts: IDNA, IPv4 forms, IPv6 compression.
      {"http://B\xC3\xBC" "cher.DE/", "http://xn--bcher-kva.de/"},
      {"http://xn--bcher-kva.de/", "http://xn--bcher-kva.de/"},
      {"http://fa\xC3\x9F.de/", "http://xn--fa-hia.de/"},  // non-transitional: "ß" kept
      {"http://a\xE3\x80\x82" "b/", "http://a.b/"},        // ideographic full stop
      {"http://ex%41mple.com/", "http://example.com/"},
      {"http://2130706433/", "http://127.0.0.1/"},
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://0177.0.0.1./", "http://127.0.0.1/"},
      {"http://[2001:DB8::1]/", "http://[2001:db8::1]/"},
      {"http://[::ffff:192.168.1.1]/", "http://[::ffff:c0a8:101]/"},
      {"http://[1:0:0:2:0:0:0:3]/", "http://[1:0:0:2::3]/"},
      {"http://[::]/", "http://[::]/"},
      {"http://ab--c.de/", "http://ab--c.de/"},
      // Failures, with the parser's messages.
      {"schema.json", "error: relative URL without a base"},
      {"./x.json", "error: relative URL without a base"},
      {"", "error: relative URL without a base"},
      {"http://", "error: empty host"},
      {"http://:80/", "error: empty host"},
      {"http://user@/", "error: empty host"},
      {"http://h:99999/", "error: invalid port number"},
      {"http://h:8a/", "error: invalid port number"},
      {"http://192.168.0.257/", "error: invalid IPv4 address"},
      {"http://1.2.3.4.5/", "error: invalid IPv4 address"},
      {"http://foo.0x/", "error: invalid IPv4 address"},
      {"http://[::1/", "error: invalid IPv6 address"},
      {"http://[1:2:3]/", "error: invalid IPv6 address"},
      {"http://[::1.2.3]/", "error: invalid IPv6 address"},
      {"http://a b/", "error: invalid domain character"},
      {"http://a%3Cb/", "error: invalid domain character"},
      {"foo://a<b/", "error: invalid domain character"},
      {"http://xn--zz.de/", "error: invalid international domain name"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(Url::parse(c.input)), c.expected) << c.input;
}

TEST(Url, ErrorMessages) {
  const std::pair<UrlError, const char*> cases[] = {
      {UrlError::EmptyHost, "empty host"},
      {UrlError::IdnaError, "invalid international domain name"},
      {UrlError::InvalidPort, "invalid port number"},
      {UrlError::InvalidIpv4Address, "invalid IPv4 address"},
      {UrlError::InvalidIpv6Address, "invalid IPv6 address"},
      {UrlError::InvalidDomainCharacter, "invalid domain character"},
      {UrlError::RelativeUrlWithoutBase, "relative URL without a base"},
      {UrlError::RelativeUrlWithOpaqueBase, "relative URL with a cannot-be-a-base base"},
  };
  for (const auto& [error, message] : cases) EXPECT_EQ(url_error_message(error), message);
}

TEST(Url, Components) {
  auto url = Url::parse("https://user:secret@Example.com:8443/a%20b/c?x=1#top");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_TRUE(url->is_special());
  EXPECT_EQ(url->username(), "user");
  EXPECT_EQ(url->password(), "secret");
  EXPECT_EQ(url->host().kind, UrlHostKind::Domain);
  EXPECT_EQ(url->host().text, "example.com");
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->path(), "/a%20b/c");
  EXPECT_EQ(url->query(), "x=1");
  EXPECT_EQ(url->fragment(), "top");
  EXPECT_EQ(url->display_text(), "https://user:***@example.com:8443/a%20b/c?x=1#top");

  auto ipv4 = Url::parse("http://10.0.0.1/");
  EXPECT_EQ(ipv4->host().kind, UrlHostKind::Ipv4);
  EXPECT_EQ(ipv4->host().ipv4, 0x0A000001u);
  auto ipv6 = Url::parse("http://[2001:db8::1]:81/");
  EXPECT_EQ(ipv6->host().kind, UrlHostKind::Ipv6);
  EXPECT_EQ(ipv6->host().ipv6[0], 0x2001);
  EXPECT_EQ(ipv6->host().ipv6[7], 1);
  EXPECT_EQ(Url::parse("varno://Main/x")->host().kind, UrlHostKind::Opaque);
  EXPECT_EQ(Url::parse("file:///x")->host().kind, UrlHostKind::Empty);
  auto mail = Url::parse("mailto:a@b");
  EXPECT_EQ(mail->host().kind, UrlHostKind::None);
  EXPECT_TRUE(mail->has_opaque_path());
  EXPECT_EQ(mail->query(), std::nullopt);
  EXPECT_EQ(Url::parse("http://h/")->display_text(), "http://h/");
}

TEST(Url, ResolvesReferencesAgainstABase) {
  const auto directory = Url::parse("file:///p/dir/");
  const auto page = Url::parse("http://h/a/b?q#f");
  const auto mail = Url::parse("mailto:x");
  ASSERT_TRUE(directory && page && mail);
  const std::pair<const Url*, UrlCase> cases[] = {
      {&*directory, {"./schema.json", "file:///p/dir/schema.json"}},
      {&*directory, {"../x.json#/definitions/a", "file:///p/x.json#/definitions/a"}},
      {&*directory, {"sub/x.json?v=1#top", "file:///p/dir/sub/x.json?v=1#top"}},
      {&*directory, {"/abs.json", "file:///abs.json"}},
      {&*directory, {"#f", "file:///p/dir/#f"}},
      {&*directory, {".", "file:///p/dir/"}},
      {&*directory, {"..", "file:///p/"}},
      {&*directory, {"../../../..", "file:///"}},
      {&*directory, {"my schema.json", "file:///p/dir/my%20schema.json"}},
      {&*directory, {"https://other/x", "https://other/x"}},
      {&*page, {"c", "http://h/a/c"}},
      {&*page, {"?z", "http://h/a/b?z"}},
      {&*page, {"", "http://h/a/b?q"}},
      {&*page, {"//other/x", "http://other/x"}},
      {&*page, {"\\x", "http://h/x"}},
      {&*page, {"http:y", "http://h/a/y"}},
      {&*mail, {"#f", "mailto:x#f"}},
      {&*mail, {"y", "error: relative URL with a cannot-be-a-base base"}},
  };
  for (const auto& [base, c] : cases) EXPECT_EQ(outcome(base->resolve(c.input)), c.expected) << c.input;
}

// Each byte of a file path is written literally or percent-encoded: letters,
// digits and -._~!$&'()*+,;=:@ stay, everything else is encoded.
TEST(Url, FileUrlsPercentEncodeTheirPaths) {
  const UrlCase cases[] = {
      {"/home/u/my s.json", "file:///home/u/my%20s.json"},
      {"/a/-._~!$&'()*+,;=:@", "file:///a/-._~!$&'()*+,;=:@"},
      {"/a/%\"#<>?`{}", "file:///a/%25%22%23%3C%3E%3F%60%7B%7D"},
      {"/a/[\\]^|", "file:///a/%5B%5C%5D%5E%7C"},
      {"/a/\xC3\xBC\x01\x7F", "file:///a/%C3%BC%01%7F"},
      {"/a/./b/../c", "file:///a/c"},
      {"/", "file:///"},
      {"/C:/x", "file:///C:/x"},
  };
  for (const auto& c : cases) {
    auto url = Url::from_file_path(c.input);
    ASSERT_TRUE(url.has_value()) << c.input;
    EXPECT_EQ(url->href(), c.expected);
    EXPECT_EQ(outcome(Url::parse(url->href())), c.expected);  // reads back the same
  }
  EXPECT_FALSE(Url::from_file_path("relative/x.json"));
  EXPECT_FALSE(Url::from_file_path(""));
}

// The way back: segments percent-decoded; no path where the URL names no local
// file or decoding would change which file is named.
TEST(Url, FileUrlsGiveTheirLocalPaths) {
  const UrlCase cases[] = {
      {"file:///home/u/my%20s.json", "/home/u/my s.json"},
      {"file://localhost/x?q#f", "/x"},
      {"file:///a/%C3%BC", "/a/\xC3\xBC"},
      {"file:///", "/"},
      {"file:///a/b/", "/a/b/"},
      {"file://host/x", nullptr},
      {"file:///a%2Fb", nullptr},
      {"file:///a%00b", nullptr},
      {"https://h/x", nullptr},
  };
  for (const auto& c : cases) {
    auto url = Url::parse(c.input);
    ASSERT_TRUE(url.has_value()) << c.input;
    auto path = url->to_file_path();
    if (c.expected == nullptr) {
      EXPECT_FALSE(path) << c.input;
    } else {
      EXPECT_EQ(path, std::optional<std::string>(c.expected)) << c.input;
    }
  }
  auto round_trip = Url::from_file_path("/a/%\"#<>?`{} b");
  EXPECT_EQ(round_trip->to_file_path(), std::optional<std::string>("/a/%\"#<>?`{} b"));
}

TEST(Url, DirectoryUrlsEndInASlash) {
  EXPECT_EQ(Url::from_directory_path("/p/dir")->href(), "file:///p/dir/");
  EXPECT_EQ(Url::from_directory_path("/p/dir/")->href(), "file:///p/dir/");
  EXPECT_EQ(Url::from_directory_path("/")->href(), "file:///");
  EXPECT_EQ(Url::from_directory_path("/my dir")->href(), "file:///my%20dir/");
  EXPECT_FALSE(Url::from_directory_path("dir"));
  // The schema comment's road: the document's directory, then the reference.
  auto resolved = Url::from_directory_path("/work")->resolve("./schema.json");
  EXPECT_EQ(outcome(resolved), "file:///work/schema.json");
}

TEST(Url, PathIsReadAndSet) {
  auto url = Url::parse("http://h/a/b?q#f");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->path(), "/a/b");
  url->set_path("/x y/../z?#");
  EXPECT_EQ(url->href(), "http://h/z%3F%23?q#f");
  url->set_path("c");
  EXPECT_EQ(url->path(), "/c");
  url->set_path("");
  EXPECT_EQ(url->href(), "http://h/?q#f");

  auto opaque_host = Url::parse("foo://h/x");
  opaque_host->set_path("");
  EXPECT_EQ(opaque_host->href(), "foo://h");
  auto no_host = Url::parse("foo:/x");
  no_host->set_path("");
  EXPECT_EQ(no_host->href(), "foo:/");
  auto mail = Url::parse("mailto:a@b");
  mail->set_path("/other");
  EXPECT_EQ(mail->href(), "mailto:a@b");
  auto file = Url::parse("file:///dir/");
  file->set_path("/dir/schema.json");
  EXPECT_EQ(file->href(), "file:///dir/schema.json");
}

}  // namespace
}  // namespace varno::platform

namespace varno::platform {
namespace {

TEST(Url, FragmentIsSetAndRemoved) {
  Url url = *Url::parse("varno://host/schema.json#old");
  url.set_fragment("/definitions/a b`<");
  EXPECT_EQ(url.href(), "varno://host/schema.json#/definitions/a%20b%60%3C");
  EXPECT_EQ(url.fragment(), "/definitions/a%20b%60%3C");
  url.set_fragment("");
  EXPECT_EQ(url.href(), "varno://host/schema.json#");
  const Url plain = url.without_fragment();
  EXPECT_EQ(plain.href(), "varno://host/schema.json");
  EXPECT_FALSE(plain.fragment());
  EXPECT_EQ(url.href(), "varno://host/schema.json#");
  url.remove_fragment();
  EXPECT_EQ(url, plain);
  // What the setter writes, the parser reads back the same.
  Url file = *Url::parse("file:///s.json");
  file.set_fragment("/a~1b/%25/\xc3\xa9");
  EXPECT_EQ(*Url::parse(file.href()), file);
}

}  // namespace
}  // namespace varno::platform
