#pragma once
// Regular expressions as JSON Schema writes them (`pattern`, `patternProperties`,
// the "regex" string format, the editor's key patterns): the ECMAScript dialect
// with Unicode semantics, run on PCRE2.
//
// A pattern is first rewritten where the two dialects read the same text
// differently (regex_dialect.hpp), then compiled with the options that bring
// PCRE2 closest to ECMAScript: UTF mode (characters are code points), "$" only
// at the very end, "[]" and "[^]" as the empty and the full class, an unset
// backreference matching the empty text. "\d", "\w" and "\b" stay ASCII as in
// ECMAScript. What PCRE2 cannot express (a lookbehind of varying length) does
// not compile.
//
// Every search runs under a match limit and a memory limit, so that a pattern
// that backtracks catastrophically gives up after a few milliseconds; that is
// reported as `Failed`, which every caller counts as "no match". Patterns are
// JIT-compiled where the platform allows it (the JIT has no depth limit, so its
// stack is capped instead).

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/expected.hpp"

struct pcre2_real_code_8;  // pcre2_code of the 8-bit library

namespace varno::platform {

// Why a pattern does not compile: the engine's own text, or ours for the
// ECMAScript rules checked before it.
struct RegexError {
  std::string message;
  friend bool operator==(const RegexError&, const RegexError&) = default;
};

enum class RegexSearch : std::uint8_t {
  Found,     // a match somewhere in the text
  NotFound,
  Failed,    // a limit stopped the search
};

class Regex {
 public:
  static Expected<Regex, RegexError> compile(std::string_view pattern);

  // Searches the whole text for a match anywhere in it (the pattern is not
  // anchored). Bytes that are not UTF-8 never match a character. Safe to call
  // from several threads at once.
  RegexSearch search(std::string_view text) const;
  // True only for `Found`: a failed search counts as no match.
  bool found_in(std::string_view text) const { return search(text) == RegexSearch::Found; }

 private:
  explicit Regex(std::shared_ptr<const pcre2_real_code_8> code) : code_(std::move(code)) {}

  std::shared_ptr<const pcre2_real_code_8> code_;  // shared read-only by copies
};

// Compiled patterns by their text, for a schema that holds patterns: each text
// is compiled once, and one that does not compile is remembered as such.
// Thread-safe, since schemas are shared between requests.
class RegexCache {
 public:
  RegexCache() = default;
  // A cache in front of which stands `shared`, a longer-lived cache that
  // takes new texts until it holds `shared_limit` of them; texts that find it
  // full are kept here. Patterns of schemas that many requests share are
  // then compiled once, and `shared` cannot grow without bound.
  RegexCache(RegexCache& shared, std::size_t shared_limit) : shared_(&shared), shared_limit_(shared_limit) {}
  RegexCache(const RegexCache&) = delete;
  RegexCache& operator=(const RegexCache&) = delete;

  // The compiled pattern, or null when the text does not compile. The pointer
  // stays valid as long as the cache (and the shared cache behind it).
  const Regex* find_or_compile(std::string_view pattern);

 private:
  // The entry of `pattern`, made unless the cache holds `limit` texts
  // already; none when it is new and there is no room.
  std::optional<const Regex*> find_or_compile_within(std::string_view pattern, std::size_t limit);

  RegexCache* shared_ = nullptr;
  std::size_t shared_limit_ = 0;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };

  std::mutex mutex_;
  // Node-based, so an entry never moves once made.
  std::unordered_map<std::string, std::optional<Regex>, TextHash, std::equal_to<>> entries_;
};

}  // namespace varno::platform
