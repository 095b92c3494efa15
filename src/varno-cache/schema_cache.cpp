/*
 * Maps a URL to a file below the cache directory, and reads or replaces that file through
 * directory descriptors. cache_file_path builds and checks the components, open_parent walks all
 * but the last, and the read or save then uses the last one relative to the descriptor it got
 * back. A read gives no copy when the file cannot be opened or is too old, and an error once
 * reading itself fails. A save reports its failures as errors and touches the old copy only in its
 * final rename.
 */
#include "varno-cache/schema_cache.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/unicode.hpp"

namespace varno::cache {
namespace {

namespace fs = std::filesystem;
using schema_store::CacheError;
using schema_store::CacheErrorKind;

// The view points into the process environment, so callers parse or copy it at once. A variable
// set to nothing gives an empty view, not none.
std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

// One leading "+", then decimal digits only, within 64 bits.
std::optional<std::uint64_t> parse_seconds(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  // Overflow is caught here: 18446744073709551616, one past the largest 64-bit value, comes back
  // as an error and so as none instead of wrapping round to 0.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A host or path component that names exactly one entry of its directory.
bool is_plain_component(std::string_view component) {
  // The explicit length 2 keeps the NUL in the search set; built from the bare literal, the view
  // would stop after the slash.
  return !component.empty() && component != "." && component != ".." &&
         component.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::string error_text(int error) { return std::system_category().message(error); }

// An owned file descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  // The swap leaves the old descriptor in `other`, whose destructor closes it. In open_parent that
  // is `child`, so each directory is closed at the end of the step that leaves it.
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, reporting the failure of the last writes.
  int close() {
    // The field is set to -1 before closing so that the destructor cannot close the same number
    // again, when it may already belong to another file.
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The cache directory, then each directory component below it opened without
// following a symbolic link; with `create`, missing ones are made. On failure,
// the errno of the step that failed.
platform::Expected<Descriptor, int> open_parent(const CacheFilePath& path, bool create) {
  const std::string base = path.directory.empty() ? "." : path.directory.native();
  Descriptor directory(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid()) return platform::unexpected(errno);
  // For {"https", "example.com", "a.json"} this opens the first two and leaves "a.json" to the
  // caller. Writing `i + 1 < size` also holds for an empty list, where `size - 1` would wrap.
  for (std::size_t i = 0; i + 1 < path.components.size(); ++i) {
    const char* name = path.components[i].c_str();
    // EEXIST is no failure: another save may have made the directory first. Whatever has the name,
    // the openat below accepts it only if it is a real directory.
    if (create && ::mkdirat(directory.get(), name, 0777) != 0 && errno != EEXIST) {
      return platform::unexpected(errno);
    }
    Descriptor child(
        ::openat(directory.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!child.valid()) return platform::unexpected(errno);
    directory = std::move(child);
  }
  return directory;
}

// A copy is stale only when its age exceeds the limit; an age equal to it is still fresh. When no
// age can be worked out, the copy counts as fresh.
bool is_stale(const struct stat& status, const CacheTtl& ttl) {
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  const timespec& modified = status.st_mtim;
  if (modified.tv_nsec < 0 || modified.tv_nsec >= 1'000'000'000) return false;  // not a time
  if (now.tv_sec < modified.tv_sec ||
      (now.tv_sec == modified.tv_sec && now.tv_nsec < modified.tv_nsec)) {
    return false;  // modified in the future
  }
  auto seconds = static_cast<std::uint64_t>(now.tv_sec - modified.tv_sec);
  long nanoseconds = now.tv_nsec - modified.tv_nsec;
  // Borrows a second: now 10.2 s and modified 8.7 s differ by 2 s and -500,000,000 ns, which
  // becomes 1 s and 500,000,000 ns. The future check above ensures that `seconds` is at least 1
  // here, so the unsigned value cannot wrap.
  if (nanoseconds < 0) {
    --seconds;
    nanoseconds += 1'000'000'000;
  }
  if (seconds != ttl.seconds) return seconds > ttl.seconds;
  return static_cast<std::uint32_t>(nanoseconds) > ttl.nanoseconds;
}

CacheError read_failed(const CacheFilePath& path, std::string reason) {
  return {CacheErrorKind::CacheFileReadFailed, path.full(), std::move(reason)};
}

CacheError save_failed(const CacheFilePath& path, int error) {
  return {CacheErrorKind::CacheFileSaveFailed, path.full(), error_text(error)};
}

// A name for the temporary file of a save that no other save, in this process
// or another, uses at the same time.
std::string temporary_name() {
  // The process id separates running processes, and the atomic counter separates saves on
  // different threads of one process.
  static std::atomic<std::uint64_t> counter{0};
  return ".varno-save-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// One write may take only part of the body, so the view is shortened by what was taken and the
// loop goes on until it is empty. An interrupted call is simply repeated.
platform::Expected<void, int> write_all(int fd, std::string_view body) {
  while (!body.empty()) {
    const auto written = ::write(fd, body.data(), body.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return platform::unexpected(errno);
    }
    body.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

using ReadResult = platform::Expected<std::optional<std::string>, CacheError>;

}  // namespace

CacheOptions CacheOptions::from_env() {
  CacheOptions options;
  // Set first, so that a missing, non-UTF-8 or malformed variable leaves the default standing.
  // "+60" gives 60 seconds, while "1h" or an overflowing number keeps one day.
  options.cache_ttl = kDefaultCacheTtl;
  const auto value = environment("VARNO_CACHE_TTL");
  if (value && platform::is_valid_utf8(*value)) {
    if (const auto seconds = parse_seconds(*value)) options.cache_ttl = CacheTtl{*seconds, 0};
  }
  return options;
}

std::optional<fs::path> resolve_cache_dir() {
  if (const auto home = environment("VARNO_CACHE_HOME")) return fs::path(*home);
  if (const auto xdg = environment("XDG_CACHE_HOME")) return fs::path(*xdg) / "varno";
  if (const auto home = environment("HOME"); home && !home->empty()) {
    return fs::path(*home) / ".cache" / "varno";
  }
  return std::nullopt;
}

// Used here to name the file in errors; opening and renaming go through descriptors instead, since
// a joined path would follow symbolic links on its way.
fs::path CacheFilePath::full() const {
  fs::path path = directory;
  for (const auto& component : components) path /= component;
  return path;
}

std::optional<CacheFilePath> cache_file_path(const fs::path& directory, const platform::Url& url) {
  CacheFilePath path{directory, {}};
  path.components.emplace_back(url.scheme());
  const auto& host = url.host();
  if (host.kind != platform::UrlHostKind::None && host.kind != platform::UrlHostKind::Empty) {
    path.components.push_back(host.text);  // an IPv6 address keeps its brackets
  }
  const std::string_view url_path = url.path();
  if (url_path.starts_with('/')) {
    // Starts past the leading slash and drops empty segments: "/a//b/" gives "a" and "b". A
    // trailing slash ends the loop, as `start` then passes the size.
    std::size_t start = 1;
    while (start <= url_path.size()) {
      auto end = url_path.find('/', start);
      if (end == std::string_view::npos) end = url_path.size();
      if (end > start) path.components.emplace_back(url_path.substr(start, end - start));
      start = end + 1;
    }
  }
  const bool web = url.scheme() == "http" || url.scheme() == "https";
  if (web && !url_path.ends_with(".json")) path.components.emplace_back("__index__.json");
  // Checked once the list is complete, so that scheme and host pass the same test as the path
  // segments. One bad component rejects the whole URL.
  for (const auto& component : path.components) {
    if (!is_plain_component(component)) return std::nullopt;
  }
  return path;
}

std::optional<CacheFilePath> prepare_cache_file_path(const platform::Url& url) {
  const auto directory = resolve_cache_dir();
  if (!directory) return std::nullopt;
  std::error_code error;
  // An empty directory means the current one. The path itself is passed on still empty, and
  // open_parent makes the same substitution.
  fs::create_directories(directory->empty() ? fs::path(".") : *directory, error);
  if (error) return std::nullopt;
  return cache_file_path(*directory, url);
}

ReadResult read_cache_file(
    const std::optional<CacheFilePath>& path, const std::optional<CacheOptions>& options) {
  // The test for empty components also guards the `back()` call below.
  if (!path || path->components.empty()) return ReadResult(std::nullopt);
  if (options && options->no_cache == true) return ReadResult(std::nullopt);
  const auto parent = open_parent(*path, false);
  if (!parent) return ReadResult(std::nullopt);
  // Non-blocking, so that a FIFO planted at the path cannot hang the read.
  Descriptor file(::openat(parent->get(), path->components.back().c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return ReadResult(std::nullopt);
  // The status is taken from the open descriptor, not the name, so it describes the very file read
  // below even if a save renames a new copy over it meanwhile.
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return ReadResult(std::nullopt);
  // Options given without a time-to-live mean no age limit; only wholly absent options fall back
  // on the environment.
  const auto ttl = options ? options->cache_ttl : CacheOptions::from_env().cache_ttl;
  if (ttl && is_stale(status, *ttl)) return ReadResult(std::nullopt);

  std::string text;
  char buffer[65536];
  while (true) {
    const auto got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return platform::unexpected(read_failed(*path, error_text(errno)));
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  // Checked on the whole text, because a multi-byte character may straddle two reads of the
  // buffer.
  if (!platform::is_valid_utf8(text)) {
    return platform::unexpected(read_failed(*path, "stream did not contain valid UTF-8"));
  }
  return ReadResult(std::move(text));
}

platform::Expected<void, CacheError> save_to_cache(const CacheFilePath& path,
                                                   std::string_view body) {
  if (path.components.empty()) {
    return platform::unexpected(
        CacheError{CacheErrorKind::CacheFileParentDirectoryNotFound, path.full(), {}});
  }
  if (!path.directory.empty()) {
    std::error_code error;
    fs::create_directories(path.directory, error);
    if (error) return platform::unexpected(save_failed(path, error.value()));
  }
  auto parent = open_parent(path, true);
  if (!parent) return platform::unexpected(save_failed(path, parent.error()));

  // The temporary file is made in the target's own directory, so that the rename stays within one
  // directory. O_EXCL refuses a name that already exists instead of writing into it.
  const std::string temporary = temporary_name();
  Descriptor file(::openat(parent->get(), temporary.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.valid()) return platform::unexpected(save_failed(path, errno));
  // For use only once the temporary file exists. The error arrives as an argument, so its value is
  // taken before unlinkat can change errno.
  const auto give_up = [&](int error) {
    ::unlinkat(parent->get(), temporary.c_str(), 0);
    return platform::unexpected(save_failed(path, error));
  };
  // The process's umask can take bits away from the mode given to openat; this sets exactly 0600.
  if (::fchmod(file.get(), 0600) != 0) return give_up(errno);
  if (auto written = write_all(file.get(), body); !written) return give_up(written.error());
  // Closed before the rename, so that a write failure reported only at closing still leaves the
  // old copy in place.
  if (const int error = file.close(); error != 0) return give_up(error);
  if (::renameat(parent->get(), temporary.c_str(), parent->get(),
                 path.components.back().c_str()) != 0) {
    return give_up(errno);
  }
  return {};
}

}  // namespace varno::cache
