/*
 * Parses, resolves, edits and writes out URLs. Text goes into a UrlParser, whose run() walks the
 * cleaned input through a switch of states, fills the components of a Url and gathers path
 * segments; finish() joins the segments and builds the stored href. Url::parse runs this without a
 * base, resolve passes the current Url as the base, and set_path enters the machine at the path.
 * Setters change a component first and serialise afterwards, because href_ is a stored copy that
 * has to match the components.
 */
#include "platform/url.hpp"

#include <optional>
#include <string>
#include <vector>

#include "platform/percent_encoding.hpp"

namespace varno::platform {
namespace {

// Schemes in this table let "\" stand for "/" before the query. Those other than "file" also need
// a non-empty host. An absent default_port means there is no port to leave out.
struct SpecialScheme {
  std::string_view scheme;
  std::optional<std::uint16_t> default_port;
};
constexpr SpecialScheme kSpecialSchemes[] = {
    {"ftp", 21}, {"file", std::nullopt}, {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443},
};

// Compares exactly, so the scheme must already be in lower case; run() lowers it while reading.
// The pointer leads into the constant table and stays valid.
const SpecialScheme* find_special_scheme(std::string_view scheme) {
  for (const auto& entry : kSpecialSchemes) {
    if (entry.scheme == scheme) return &entry;
  }
  return nullptr;
}

UrlHost empty_host() {
  UrlHost host;
  host.kind = UrlHostKind::Empty;
  return host;
}

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// The encoded spellings count as dots too, so "/a/%2e%2e/b" climbs a level just as "/a/../b" does.
bool is_single_dot_segment(std::string_view s) { return s == "." || equals_ignoring_ascii_case(s, "%2e"); }
bool is_double_dot_segment(std::string_view s) {
  return s == ".." || equals_ignoring_ascii_case(s, ".%2e") || equals_ignoring_ascii_case(s, "%2e.") ||
         equals_ignoring_ascii_case(s, "%2e%2e");
}

// "C:" or "C|"; normalised only with the colon.
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}
bool starts_with_windows_drive_letter(std::string_view s) {
  // A third byte must end the segment: "C:/x" and "C|" match, but "C:x" is an ordinary name.
  return s.size() >= 2 && is_windows_drive_letter(s.substr(0, 2)) &&
         (s.size() == 2 || std::string_view("/\\?#").find(s[2]) != std::string_view::npos);
}

// Expects an empty path or one that starts with "/", as the first byte is skipped unread. "/a/b"
// gives "a" and "b", "/a/" gives "a" and "", and "/" gives one empty segment; finish() puts a "/"
// before each and so restores the same text.
std::vector<std::string> split_path(std::string_view path) {
  std::vector<std::string> segments;
  if (path.empty()) return segments;
  std::size_t start = 1;  // past the leading "/"
  while (true) {
    const auto slash = path.find('/', start);
    segments.emplace_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) return segments;
    start = slash + 1;
  }
}

}  // namespace

// The basic URL parser of the URL Standard as a state machine over the bytes
// of the input (non-ASCII bytes are only ever copied or percent-encoded, so
// bytes serve where the Standard speaks of code points). Encoding overrides
// and the state overrides of the setters are left out, except the pathname
// setter's.
class UrlParser {
 public:
  enum class State : std::uint8_t {
    SchemeStart, Scheme, NoScheme, SpecialRelativeOrAuthority, PathOrAuthority, Relative,
    RelativeSlash, SpecialAuthoritySlashes, SpecialAuthorityIgnoreSlashes, Authority, Host, Port,
    File, FileSlash, FileHost, PathStart, Path, OpaquePath, Query, Fragment,
  };

  // The base is kept as a pointer and must outlive the parser. The casts to unsigned matter where
  // char is signed: a byte such as 0xC3 would otherwise be negative and be trimmed as a control.
  UrlParser(std::string_view input, const Url* base) : base_(base) {
    // Leading and trailing controls and spaces go; tabs and newlines anywhere.
    std::size_t begin = 0, end = input.size();
    while (begin < end && static_cast<unsigned char>(input[begin]) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(input[end - 1]) <= 0x20) --end;
    for (char c : input.substr(begin, end - begin)) {
      if (c != '\t' && c != '\n' && c != '\r') input_ += c;
    }
  }

  // Good for one call per parser: run() leaves the position at the end and finish() moves the
  // result out.
  Expected<Url, UrlError> parse() {
    if (auto failure = run(State::SchemeStart)) return unexpected(*failure);
    return finish();
  }

  // The pathname setter: the path of `url` replaced by this parser's input.
  static void set_path(Url& url, std::string_view path) {
    UrlParser parser(url);
    // The bytes are copied before url is touched, so path may be a view into url itself.
    for (char c : path) {
      if (c != '\t' && c != '\n' && c != '\r') parser.input_ += c;
    }
    parser.path_only_ = true;
    // The result can be ignored: from PathStart with path_only_ set, the machine reaches no state
    // but Path, and neither of the two returns an error.
    parser.run(State::PathStart);
    Url result = parser.finish();
    url.path_ = std::move(result.path_);
    url.href_ = url.serialise(false);
  }

 private:
  // A parser that starts from the components of an existing URL.
  explicit UrlParser(const Url& url) : base_(nullptr) {
    // Goes through set_scheme so that special_ follows the scheme; the path states depend on it
    // for backslashes. The old path is not taken over, since the new one is built from nothing.
    set_scheme(url.scheme_);
    url_.username_ = url.username_;
    url_.password_ = url.password_;
    url_.host_ = url.host_;
    url_.port_ = url.port_;
    url_.query_ = url.query_;
    url_.fragment_ = url.fragment_;
  }

  static constexpr int kEnd = -1;

  std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(input_.size()); }
  // Bytes come back as 0 to 255, so 0xFF cannot be mistaken for kEnd, which is -1.
  int at(std::ptrdiff_t i) const {
    return i >= 0 && i < size() ? static_cast<unsigned char>(input_[static_cast<std::size_t>(i)]) : kEnd;
  }
  // The input from the current byte on, and after it.
  std::string_view rest() const { return std::string_view(input_).substr(static_cast<std::size_t>(pointer_)); }
  // Looks at what follows the current byte, not at the byte itself.
  bool remaining_starts_with(std::string_view text) const {
    return pointer_ < size() && rest().substr(1, text.size()) == text;
  }
  void set_scheme(std::string scheme) {
    url_.scheme_ = std::move(scheme);
    special_ = find_special_scheme(url_.scheme_) != nullptr;
  }
  bool special() const { return special_; }
  bool has_host() const { return url_.host_.kind != UrlHostKind::None; }

  void copy_authority_from_base() {
    url_.username_ = base_->username_;
    url_.password_ = base_->password_;
    url_.host_ = base_->host_;
    url_.port_ = base_->port_;
  }

  void shorten_path() {
    if (url_.scheme_ == "file" && path_.size() == 1 && is_normalized_windows_drive_letter(path_[0])) return;
    if (!path_.empty()) path_.pop_back();
  }

  std::optional<UrlError> set_host(std::string_view text) {
    auto host = parse_url_host(text, special());
    if (!host) return host.error();
    url_.host_ = std::move(*host);
    return std::nullopt;
  }

  std::optional<UrlError> run(State state);
  Url finish();

  std::string input_;
  const Url* base_;
  Url url_;
  std::vector<std::string> path_;  // segments, unless the path is opaque
  std::ptrdiff_t pointer_ = 0;
  bool special_ = false;    // the scheme so far is a special one
  bool path_only_ = false;  // parsing for the pathname setter
};

// Returns an error, or none once a step leaves pointer_ at the end. The end is itself a step, with
// c as kEnd, which lets a state flush its buffer; a state that reconsumes there passes the end on
// to the next state. The buffer is shared between states, so most transitions clear it.
std::optional<UrlError> UrlParser::run(State state) {
  std::string buffer;
  bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;
  std::optional<std::uint32_t> port;  // the digits read so far, at most 65535
  // Each step looks at c, the byte at pointer_ (kEnd past the end), and then
  // moves one on, until a step ends at the end; "reconsume" steps back first.
  for (;; ++pointer_) {
    const int c = at(pointer_);
    const auto reconsume = [this] { --pointer_; };
    switch (state) {
      case State::SchemeStart:
        if (c != kEnd && is_ascii_alpha(static_cast<char>(c))) {
          buffer += ascii_lower(static_cast<char>(c));
          state = State::Scheme;
        } else {
          state = State::NoScheme;
          reconsume();
        }
        break;

      case State::Scheme:
        if (c != kEnd && (is_ascii_alpha(static_cast<char>(c)) || is_ascii_digit(static_cast<char>(c)) ||
                          c == '+' || c == '-' || c == '.')) {
          buffer += ascii_lower(static_cast<char>(c));
        } else if (c == ':') {
          set_scheme(std::move(buffer));
          // A moved-from string has no specified content, so it is cleared before the next state
          // appends to it.
          buffer.clear();
          if (url_.scheme_ == "file") {
            state = State::File;
          } else if (special() && base_ != nullptr && base_->scheme_ == url_.scheme_) {
            state = State::SpecialRelativeOrAuthority;
          } else if (special()) {
            state = State::SpecialAuthoritySlashes;
          } else if (remaining_starts_with("/")) {
            state = State::PathOrAuthority;
            // Steps over the slash just seen, so PathOrAuthority looks at the byte after it: a
            // second "/" starts an authority, anything else belongs to the path.
            ++pointer_;
          } else {
            url_.opaque_path_ = true;
            state = State::OpaquePath;
          }
        } else {
          // Not a scheme after all: start over without one.
          buffer.clear();
          state = State::NoScheme;
          // The loop's increment brings this to 0, the first byte.
          pointer_ = -1;
        }
        break;

      case State::NoScheme:
        if (base_ == nullptr) return UrlError::RelativeUrlWithoutBase;
        // A base such as "mailto:x" has no segments to resolve against, so just a fragment may be
        // applied to it.
        if (base_->opaque_path_ && c != '#') return UrlError::RelativeUrlWithOpaqueBase;
        if (base_->opaque_path_) {
          set_scheme(base_->scheme_);
          url_.opaque_path_ = true;
          url_.path_ = base_->path_;
          url_.query_ = base_->query_;
          // The optional must hold a string before the Fragment state dereferences it. Being set
          // but empty also keeps the "#" of a reference that ends there. The same holds for query_
          // and the Query state.
          url_.fragment_ = "";
          state = State::Fragment;
        } else {
          state = base_->scheme_ == "file" ? State::File : State::Relative;
          reconsume();
        }
        break;

      case State::SpecialRelativeOrAuthority:
        if (c == '/' && remaining_starts_with("/")) {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++pointer_;
        } else {
          state = State::Relative;
          reconsume();
        }
        break;

      case State::PathOrAuthority:
        if (c == '/') {
          state = State::Authority;
        } else {
          state = State::Path;
          reconsume();
        }
        break;

      case State::Relative:
        // NoScheme has already turned away a missing or opaque base, and the other way in requires
        // a base of the same special scheme, so base_ can be used here.
        set_scheme(base_->scheme_);
        if (c == '/' || (special() && c == '\\')) {
          state = State::RelativeSlash;
        } else {
          copy_authority_from_base();
          path_ = split_path(base_->path_);
          url_.query_ = base_->query_;
          if (c == '?') {
            url_.query_ = "";
            state = State::Query;
          } else if (c == '#') {
            url_.fragment_ = "";
            state = State::Fragment;
          } else if (c != kEnd) {
            url_.query_.reset();
            shorten_path();
            state = State::Path;
            reconsume();
          }
        }
        break;

      case State::RelativeSlash:
        if (special() && (c == '/' || c == '\\')) {
          state = State::SpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
          state = State::Authority;
        } else {
          // The reference began with a single slash, so the authority is the base's while path_
          // stays empty: "/x" replaces the whole path.
          copy_authority_from_base();
          state = State::Path;
          reconsume();
        }
        break;

      case State::SpecialAuthoritySlashes:
        state = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && remaining_starts_with("/")) {
          ++pointer_;
        } else {
          reconsume();
        }
        break;

      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state = State::Authority;
          reconsume();
        }
        break;

      case State::Authority:
        if (c == '@') {
          // The earlier "@" turns out to belong to the user info, so it goes back in encoded form.
          // In "a@b@h" the second "@" finds "b" in the buffer and makes it "%40b"; the last "@"
          // before the host is the one that divides.
          if (at_sign_seen) buffer.insert(0, "%40");
          at_sign_seen = true;
          for (char b : buffer) {
            // The first colon separates user name and password and is dropped; later ones are part
            // of the password. The flag outlives this loop, so bytes before a further "@" continue
            // the password.
            if (b == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            append_percent_encoded(password_token_seen ? url_.password_ : url_.username_,
                                   std::string_view(&b, 1), PercentEncodeSet::Userinfo);
          }
          buffer.clear();
        } else if (c == kEnd || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          if (at_sign_seen && buffer.empty()) return UrlError::EmptyHost;
          // What was buffered since the last "@" is the host after all and is read again. With
          // "h:80" buffered, this moves back five, and the loop's increment lands on the "h".
          pointer_ -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
          buffer.clear();
          state = State::Host;
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::Host:
        // Colons within brackets belong to an IPv6 address: in "[::1]:80" just the one after "]"
        // starts the port.
        if (c == ':' && !inside_brackets) {
          if (buffer.empty()) return UrlError::EmptyHost;
          if (auto failure = set_host(buffer)) return failure;
          buffer.clear();
          state = State::Port;
        } else if (c == kEnd || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          reconsume();
          if (special() && buffer.empty()) return UrlError::EmptyHost;
          if (auto failure = set_host(buffer)) return failure;
          buffer.clear();
          state = State::PathStart;
        } else {
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          buffer += static_cast<char>(c);
        }
        break;

      case State::Port:
        if (c != kEnd && is_ascii_digit(static_cast<char>(c))) {
          port = port.value_or(0) * 10 + static_cast<std::uint32_t>(c - '0');
          // Checked after each digit, so the value cannot grow past 655359 and wrap around,
          // however many digits follow.
          if (*port > 65535) return UrlError::InvalidPort;
        } else if (c == kEnd || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          if (port) {
            const SpecialScheme* scheme = find_special_scheme(url_.scheme_);
            if (scheme != nullptr && scheme->default_port == *port) {
              url_.port_.reset();
            } else {
              url_.port_ = static_cast<std::uint16_t>(*port);
            }
          }
          state = State::PathStart;
          reconsume();
        } else {
          return UrlError::InvalidPort;
        }
        break;

      case State::File:
        set_scheme("file");
        url_.host_ = empty_host();
        if (c == '/' || c == '\\') {
          state = State::FileSlash;
        } else if (base_ != nullptr && base_->scheme_ == "file") {
          url_.host_ = base_->host_;
          path_ = split_path(base_->path_);
          url_.query_ = base_->query_;
          if (c == '?') {
            url_.query_ = "";
            state = State::Query;
          } else if (c == '#') {
            url_.fragment_ = "";
            state = State::Fragment;
          } else if (c != kEnd) {
            url_.query_.reset();
            if (!starts_with_windows_drive_letter(rest())) {
              shorten_path();
            } else {
              path_.clear();
            }
            state = State::Path;
            reconsume();
          }
        } else {
          state = State::Path;
          reconsume();
        }
        break;

      case State::FileSlash:
        if (c == '/' || c == '\\') {
          state = State::FileHost;
        } else {
          if (base_ != nullptr && base_->scheme_ == "file") {
            url_.host_ = base_->host_;
            const std::vector<std::string> base_path = split_path(base_->path_);
            if (!starts_with_windows_drive_letter(rest()) &&
                !base_path.empty() && is_normalized_windows_drive_letter(base_path[0])) {
              path_.push_back(base_path[0]);
            }
          }
          state = State::Path;
          reconsume();
        }
        break;

      case State::FileHost:
        if (c == kEnd || c == '/' || c == '\\' || c == '?' || c == '#') {
          reconsume();
          if (is_windows_drive_letter(buffer)) {
            // "file://C:/x": the drive letter starts the path, kept in the buffer.
            state = State::Path;
          } else if (buffer.empty()) {
            url_.host_ = empty_host();
            state = State::PathStart;
          } else {
            if (auto failure = set_host(buffer)) return failure;
            // Both spellings of the local machine become the empty host, the kind that
            // to_file_path accepts.
            if (url_.host_.text == "localhost") url_.host_ = empty_host();
            buffer.clear();
            state = State::PathStart;
          }
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::PathStart:
        if (special()) {
          state = State::Path;
          if (c != '/' && c != '\\') reconsume();
        } else if (!path_only_ && c == '?') {
          url_.query_ = "";
          state = State::Query;
        } else if (!path_only_ && c == '#') {
          url_.fragment_ = "";
          state = State::Fragment;
        } else if (c != kEnd) {
          state = State::Path;
          if (c != '/') reconsume();
        } else if (path_only_ && !has_host()) {
          // Without a host, setting the path to "" leaves one empty segment, which is written as
          // "/".
          path_.emplace_back();
        }
        break;

      case State::Path:
        // In the pathname setter "?" and "#" do not end the path; they fall to the encoding branch
        // below and become part of the segment.
        if (c == kEnd || c == '/' || (special() && c == '\\') || (!path_only_ && (c == '?' || c == '#'))) {
          const bool slash = c == '/' || (special() && c == '\\');
          // A dot segment at the end of the path leaves an empty segment behind, so the result
          // ends in a slash: "/a/b/.." gives "/a/" and "/a/." gives "/a/". Before a slash nothing
          // is added, so "/a/b/../c" gives "/a/c".
          if (is_double_dot_segment(buffer)) {
            shorten_path();
            if (!slash) path_.emplace_back();
          } else if (is_single_dot_segment(buffer)) {
            if (!slash) path_.emplace_back();
          } else {
            // The first segment of a file path has its drive letter written with a colon, so "C|"
            // becomes "C:". shorten_path recognises just that form.
            if (url_.scheme_ == "file" && path_.empty() && is_windows_drive_letter(buffer)) buffer[1] = ':';
            path_.push_back(buffer);
          }
          buffer.clear();
          if (c == '?') {
            url_.query_ = "";
            state = State::Query;
          } else if (c == '#') {
            url_.fragment_ = "";
            state = State::Fragment;
          }
        } else {
          const char b = static_cast<char>(c);
          append_percent_encoded(buffer, std::string_view(&b, 1), PercentEncodeSet::Path);
        }
        break;

      case State::OpaquePath:
        if (c == '?') {
          url_.query_ = "";
          state = State::Query;
        } else if (c == '#') {
          url_.fragment_ = "";
          state = State::Fragment;
        } else if (c != kEnd) {
          const char b = static_cast<char>(c);
          // An opaque path is written straight to url_.path_, with no segments and no dot
          // handling; finish() leaves it alone.
          append_percent_encoded(url_.path_, std::string_view(&b, 1), PercentEncodeSet::C0Control);
        }
        break;

      case State::Query:
        if (c == '#' || c == kEnd) {
          // The query is gathered raw and encoded in one go here, with the set chosen by whether
          // the scheme is special.
          append_percent_encoded(*url_.query_, buffer,
                                 special() ? PercentEncodeSet::SpecialQuery : PercentEncodeSet::Query);
          buffer.clear();
          if (c == '#') {
            url_.fragment_ = "";
            state = State::Fragment;
          }
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::Fragment:
        if (c != kEnd) {
          const char b = static_cast<char>(c);
          append_percent_encoded(*url_.fragment_, std::string_view(&b, 1), PercentEncodeSet::Fragment);
        }
        break;
    }
    // Tested before the loop's increment, so the step that read the last byte is still followed by
    // one at the end.
    if (pointer_ >= size()) return std::nullopt;
  }
}

// Moves the result out of the parser. With segments "a" and "" the path becomes "/a/"; with none
// it stays empty.
Url UrlParser::finish() {
  Url url = std::move(url_);
  if (!url.opaque_path_) {
    url.path_.clear();
    for (const std::string& segment : path_) {
      url.path_ += '/';
      url.path_ += segment;
    }
  }
  url.href_ = url.serialise(false);
  return url;
}

// ---- Url ----

Expected<Url, UrlError> Url::parse(std::string_view text) {
  // A thread parses the same absolute URL again and again (a document's
  // "#:schema" comment at every lint of it): the last one it parsed is kept
  // with its text, and a copy of it costs a fraction of the parse.
  struct LastParsed {
    std::string text;
    std::optional<Url> url;
  };
  thread_local LastParsed last;
  // The caller gets a copy, so changing it does not disturb the kept URL.
  if (last.url && last.text == text) return *last.url;
  auto parsed = UrlParser(text, nullptr).parse();
  // A failed parse leaves the previous entry in place, so text and url continue to belong
  // together, and a bad URL is parsed again each time.
  if (parsed) {
    last.text.assign(text);
    last.url = *parsed;
  }
  return parsed;
}

// An absolute reference wins over this URL, except that one repeating its special scheme without
// "//", such as "http:x" against an "http" base, is read as relative.
Expected<Url, UrlError> Url::resolve(std::string_view reference) const {
  return UrlParser(reference, this).parse();
}

std::optional<Url> Url::from_file_path(std::string_view path) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::string text = "file://";
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t slash = path.find('/', start + 1);
    if (slash == std::string_view::npos) slash = path.size();
    text += '/';
    append_percent_encoded(text, path.substr(start + 1, slash - start - 1), PercentEncodeSet::FilePathSegment);
    start = slash;
  }
  auto url = parse(text);
  if (!url) return std::nullopt;
  return std::move(*url);
}

std::optional<Url> Url::from_directory_path(std::string_view path) {
  if (!path.empty() && path.back() == '/') return from_file_path(path);
  return from_file_path(std::string(path) + '/');
}

// The reverse of from_file_path, for file URLs with an empty host. An empty path gives none.
std::optional<std::string> Url::to_file_path() const {
  if (scheme_ != "file" || host_.kind != UrlHostKind::Empty || opaque_path_) return std::nullopt;
  std::string path;
  std::size_t start = 0;
  while (start < path_.size()) {
    std::size_t slash = path_.find('/', start + 1);
    if (slash == std::string::npos) slash = path_.size();
    const std::string segment =
        percent_decode(std::string_view(path_).substr(start + 1, slash - start - 1));
    // A decoded "/" would split one segment into two, so "a%2Fb" has no file path; a zero byte
    // would end the path early in system calls. The explicit length 2 keeps the zero byte in the
    // search set.
    if (segment.find_first_of(std::string_view("/\0", 2)) != std::string::npos) return std::nullopt;
    path += '/';
    path += segment;
    start = slash;
  }
  if (path.empty()) return std::nullopt;
  return path;
}

bool Url::is_special() const { return find_special_scheme(scheme_) != nullptr; }

// None means there is no "?", while an empty view means a "?" with nothing after it. The view
// points into this Url and lasts until the query changes or the Url goes away; fragment() works
// alike.
std::optional<std::string_view> Url::query() const {
  if (!query_) return std::nullopt;
  return std::string_view(*query_);
}

std::optional<std::string_view> Url::fragment() const {
  if (!fragment_) return std::nullopt;
  return std::string_view(*fragment_);
}

void Url::set_fragment(std::string_view fragment) {
  std::string encoded;
  for (char c : fragment) {
    if (c != '\t' && c != '\n' && c != '\r') append_percent_encoded(encoded, std::string_view(&c, 1), PercentEncodeSet::Fragment);
  }
  // Replaced once the encoding is complete, so the argument may be a view of the current fragment.
  // An empty argument still leaves a "#" in href_; remove_fragment takes it away.
  fragment_ = std::move(encoded);
  href_ = serialise(false);
}

void Url::remove_fragment() {
  if (!fragment_) return;
  fragment_.reset();
  href_ = serialise(false);
}

Url Url::without_fragment() const {
  Url copy = *this;
  copy.remove_fragment();
  return copy;
}

void Url::set_path(std::string_view path) {
  // An opaque path has no segments to replace, so the call leaves such a URL as it was.
  if (opaque_path_) return;
  UrlParser::set_path(*this, path);
}

// Built afresh with the password masked, since href_ holds it in full.
std::string Url::display_text() const { return serialise(true); }

// Writes the components as they stand, already encoded. It reads the members and not href_, which
// lets the setters rebuild href_ from it.
std::string Url::serialise(bool hide_password) const {
  std::string out = scheme_;
  out += ':';
  if (host_.kind != UrlHostKind::None) {
    out += "//";
    if (!username_.empty() || !password_.empty()) {
      out += username_;
      if (!password_.empty()) {
        out += ':';
        out += hide_password ? std::string_view("***") : std::string_view(password_);
      }
      out += '@';
    }
    out += host_.text;
    if (port_) {
      out += ':';
      out += std::to_string(*port_);
    }
  } else if (!opaque_path_ && path_.size() > 1 && path_[0] == '/' && path_[1] == '/') {
    // "web+demo:/.//not-a-host/": keeps the path from reading as an authority.
    out += "/.";
  }
  out += path_;
  if (query_) {
    out += '?';
    out += *query_;
  }
  if (fragment_) {
    out += '#';
    out += *fragment_;
  }
  return out;
}

}  // namespace varno::platform
