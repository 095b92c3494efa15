/*
 * Turns a buffered configuration value into the short phrase that reading messages use for it. A
 * local visitor has an overload for each variant alternative, so the held type picks the wording:
 * scalars show their content, sequences and maps only their kind.
 */
#include "config/buffered_value.hpp"

#include <fmt/format.h>

#include "platform/float_text.hpp"
#include "varno-document/value_description.hpp"

namespace varno::config {

std::string describe_buffered_value(const BufferedValue& value) {
  struct Describe {
    std::string operator()(const BufferedValue::Unit&) const { return "null"; }
    std::string operator()(bool boolean) const { return fmt::format("boolean `{}`", boolean); }
    std::string operator()(std::int64_t integer) const {
      return fmt::format("integer `{}`", integer);
    }
    std::string operator()(double number) const {
      return fmt::format("floating point `{}`", platform::float_description_text(number));
    }
    std::string operator()(const std::string& text) const {
      return document::describe_string(text);
    }
    std::string operator()(const BufferedValue::Sequence&) const { return "sequence"; }
    std::string operator()(const BufferedValue::Map&) const { return "map"; }
    // Opaque carries no content, so a TOML date-time and a part nested below the depth limit read
    // the same.
    std::string operator()(const BufferedValue::Opaque&) const { return "newtype struct"; }
  };
  return std::visit(Describe{}, value.value);
}

}  // namespace varno::config
