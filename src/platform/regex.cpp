#include "platform/regex.hpp"

#include <pcre2.h>

#include <cstdint>
#include <new>

#include "platform/regex_dialect.hpp"

namespace varno::platform {
namespace {

// Steps of the matcher before a search gives up: a few milliseconds of
// backtracking, far beyond what any pattern of a real schema needs.
constexpr std::uint32_t kMatchLimit = 1'000'000;
// Nested backtracking points of the interpreter, and the memory they take (KiB).
constexpr std::uint32_t kDepthLimit = 100'000;
constexpr std::uint32_t kHeapLimitKib = 64 * 1024;
// The JIT keeps its backtracking on a stack of its own, which grows to this.
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;

constexpr std::uint32_t kCompileOptions = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY |
                                          PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF;

// What one thread needs to run searches: the limits, the JIT stack, and room
// for the one match position a search reports. None of it may be shared
// between threads; patterns may.
class SearchResources {
 public:
  SearchResources()
      : context_(pcre2_match_context_create(nullptr)),
        jit_stack_(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr)),
        data_(pcre2_match_data_create(1, nullptr)) {
    if (context_ == nullptr || jit_stack_ == nullptr || data_ == nullptr) throw std::bad_alloc();
    pcre2_set_match_limit(context_, kMatchLimit);
    pcre2_set_depth_limit(context_, kDepthLimit);
    pcre2_set_heap_limit(context_, kHeapLimitKib);
    pcre2_jit_stack_assign(context_, nullptr, jit_stack_);
  }
  ~SearchResources() {
    pcre2_match_data_free(data_);
    pcre2_jit_stack_free(jit_stack_);
    pcre2_match_context_free(context_);
  }
  SearchResources(const SearchResources&) = delete;
  SearchResources& operator=(const SearchResources&) = delete;

  pcre2_match_context* context() const { return context_; }
  pcre2_match_data* data() const { return data_; }

 private:
  pcre2_match_context* context_;
  pcre2_jit_stack* jit_stack_;
  pcre2_match_data* data_;
};

SearchResources& thread_search_resources() {
  thread_local SearchResources resources;
  return resources;
}

std::string pcre2_error_text(int code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (length < 0) return "the pattern does not compile";
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

}  // namespace

Expected<Regex, RegexError> Regex::compile(std::string_view pattern) {
  auto translated = ecmascript_pattern_to_pcre2(pattern);
  if (!translated) return unexpected(std::move(translated).error());
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated->data()), translated->size(),
                                   kCompileOptions, &error_code, &error_offset, nullptr);
  if (code == nullptr) {
    if (error_code == PCRE2_ERROR_NOMEMORY) throw std::bad_alloc();
    return unexpected(RegexError{pcre2_error_text(error_code)});
  }
  // Where the JIT is unavailable or refuses the pattern, the interpreter runs it.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  return Regex(std::shared_ptr<const pcre2_real_code_8>(code, [](const pcre2_real_code_8* c) {
    pcre2_code_free(const_cast<pcre2_code*>(c));
  }));
}

RegexSearch Regex::search(std::string_view text) const {
  SearchResources& resources = thread_search_resources();
  const int result = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                                 resources.data(), resources.context());
  // Zero: a match whose groups did not fit the one-pair vector.
  if (result >= 0) return RegexSearch::Found;
  if (result == PCRE2_ERROR_NOMATCH) return RegexSearch::NotFound;
  if (result == PCRE2_ERROR_NOMEMORY) throw std::bad_alloc();
  return RegexSearch::Failed;
}

const Regex* RegexCache::find_or_compile(std::string_view pattern) {
  if (shared_ != nullptr) {
    if (auto shared = shared_->find_or_compile_within(pattern, shared_limit_)) return *shared;
  }
  return *find_or_compile_within(pattern, SIZE_MAX);
}

std::optional<const Regex*> RegexCache::find_or_compile_within(std::string_view pattern, std::size_t limit) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(pattern);
  if (found == entries_.end()) {
    if (entries_.size() >= limit) return std::nullopt;
    auto compiled = Regex::compile(pattern);
    std::optional<Regex> entry;
    if (compiled) entry.emplace(std::move(compiled).value());
    found = entries_.emplace(std::string(pattern), std::move(entry)).first;
  }
  return found->second ? &*found->second : nullptr;
}

}  // namespace varno::platform
