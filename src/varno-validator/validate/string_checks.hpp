#pragma once
// What a string schema asks of a text, checked one after another: `const`,
// then `enum`, the two length limits, `format`, and last `pattern`. String
// values and table keys both go through them. The schema's keywords arrive as
// a plain record, so the checks know nothing of how schemas are held.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regex.hpp"
#include "varno-comment-directive/rule_set.hpp"
#include "varno-comment-directive/value/string.hpp"
#include "varno-document/diagnostic.hpp"
#include "varno-text/span.hpp"
#include "varno-validator/validate/evaluation.hpp"

namespace varno::validate {

// The keywords of a string schema that the checks read.
struct StringKeywords {
  std::optional<std::string_view> const_value;
  std::optional<std::span<const std::string>> enum_values;
  std::optional<std::uint32_t> max_length;  // in code points
  std::optional<std::uint32_t> min_length;
  std::optional<std::uint8_t> format;  // a format code (format/string_format.hpp)
  std::optional<std::string_view> pattern;
};

// The value as messages show it, made only when a message needs it: given
// as a text, or as a plain function that writes it from the value. It holds
// only pointers, so making and copying one for every value costs nothing.
class DisplayText {
 public:
  DisplayText(const char* text) : text_(text) {}
  DisplayText(std::string_view text) : text_(text) {}
  DisplayText(const std::string& text) : text_(text) {}

  // The text `write(value)` gives; the value must outlive the record.
  template <auto write, class T>
  static DisplayText written_by(const T& value) {
    DisplayText display;
    display.value_ = &value;
    display.write_ = [](const void* named) -> std::string { return write(*static_cast<const T*>(named)); };
    return display;
  }

  std::string operator()() const { return write_ ? write_(value_) : std::string(text_); }

 private:
  DisplayText() = default;

  std::string_view text_;
  const void* value_ = nullptr;
  std::string (*write_)(const void*) = nullptr;
};

// Reports that a directive switched off the named rule where it had nothing
// to suppress; appends the "unused-noqa" warning unless that rule is off too.
// Empty when the value has no directives.
using NeedlessDisableReport = std::function<void(std::string_view rule_name, std::vector<document::Diagnostic>&)>;

class ValidationRun;

struct StringCheckInput {
  std::string_view text;     // the decoded string, or the key's text
  DisplayText display;  // the value as messages show it (a string in its TOML quotes)
  text::Span range;
  const StringKeywords& keywords;
  // Whether the run checks the schema's format at all (see the caller).
  bool format_asserted = false;
  // The value's directive rules; both absent when it has no directive.
  const comment_directive::CommonLintRules* common_rules = nullptr;
  const comment_directive::StringLintRules* string_rules = nullptr;
  // The compiled patterns of the schema: the run's, else a cache's; without
  // either the pattern is compiled here.
  platform::RegexCache* patterns = nullptr;
  NeedlessDisableReport report_needless_disable = {};
  ValidationRun* run = nullptr;
};

// Success, or a failure. Its `has_error` is set when some check rejected the
// text, even one whose rule a directive switched off; a failure that holds
// only needless-disable warnings has it clear. The const and enum checks are
// counted in the score either way.
ValidationResult validate_string_format(const StringCheckInput& input);

// A string (or a key) where the schema wants a date, time or date-time: when
// the document's schema lists the format among its string formats
// (`format_listed`), the text is checked with it; otherwise it is a type
// mismatch against `expected_type` (displayed).
ValidationResult check_string_as_date_time(std::string_view text, const DisplayText& display, text::Span range,
                                           std::uint8_t format, bool format_listed, std::string expected_type,
                                           const comment_directive::CommonLintRules* common_rules,
                                           const comment_directive::StringLintRules* string_rules);

}  // namespace varno::validate
