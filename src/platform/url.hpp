#pragma once
// URLs as the WHATWG URL Standard parses and serialises them: schemes and
// domains lower-cased, default ports dropped, dot segments removed, each
// component percent-encoded with its own set, domains made ASCII by IDNA
// (UTS #46, non-transitional), IPv4 and IPv6 hosts in canonical form.
// A Url is always in serialised form; two Urls are equal when their texts are.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/expected.hpp"
#include "platform/url_host.hpp"

namespace varno::platform {

class Url {
 public:
  // An absolute URL; a relative reference fails with RelativeUrlWithoutBase.
  static Expected<Url, UrlError> parse(std::string_view text);
  // `reference` (absolute, or relative with its query and fragment) resolved
  // against this URL as the base.
  Expected<Url, UrlError> resolve(std::string_view reference) const;
  // The "file" URL of an absolute path ("/..."); none for any other path.
  // Path bytes outside the characters that a path segment may hold literally
  // (letters, digits, "-._~!$&'()*+,;=:@") are percent-encoded; "." and ".."
  // segments are resolved as the URL parser resolves them.
  static std::optional<Url> from_file_path(std::string_view path);
  // As from_file_path, with the path made to end in "/" (a base for relative
  // references inside the directory).
  static std::optional<Url> from_directory_path(std::string_view path);
  // The local path a "file" URL names: its path with each segment
  // percent-decoded. None for another scheme, a host other than the empty one,
  // an opaque path, or a segment that decodes to a "/" or a NUL byte (it would
  // name another file than the one written). Query and fragment are ignored.
  std::optional<std::string> to_file_path() const;

  const std::string& href() const { return href_; }
  // The text for messages: the serialisation with any password shown as "***".
  std::string display_text() const;

  std::string_view scheme() const { return scheme_; }
  bool is_special() const;
  std::string_view username() const { return username_; }
  std::string_view password() const { return password_; }
  const UrlHost& host() const { return host_; }
  std::optional<std::uint16_t> port() const { return port_; }
  // The path as serialised ("/a/b%20c"), or the opaque path of a URL such as
  // "mailto:x".
  std::string_view path() const { return path_; }
  bool has_opaque_path() const { return opaque_path_; }
  std::optional<std::string_view> query() const;
  std::optional<std::string_view> fragment() const;

  // Replaces the fragment by `fragment` (without its "#"), with the bytes that
  // a fragment may not hold percent-encoded; the empty text leaves an empty
  // fragment ("...#").
  void set_fragment(std::string_view fragment);
  void remove_fragment();
  Url without_fragment() const;

  // Replaces the path, parsed as the URL Standard's pathname setter does
  // ("?" and "#" are encoded, dot segments resolved). An opaque path stays.
  void set_path(std::string_view path);

  friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

 private:
  friend class UrlParser;
  Url() = default;  // only the parser makes URLs
  std::string serialise(bool hide_password) const;

  std::string scheme_;
  std::string username_;
  std::string password_;
  UrlHost host_;
  std::optional<std::uint16_t> port_;
  std::string path_;
  bool opaque_path_ = false;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
  std::string href_;
};

}  // namespace varno::platform
