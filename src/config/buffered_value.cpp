#include "config/buffered_value.hpp"

#include "config/value_description.hpp"
#include "platform/float_text.hpp"

namespace varno::config {

std::string describe_buffered_value(const BufferedValue& value) {
  struct Describe {
    std::string operator()(const BufferedValue::Unit&) const { return "null"; }
    std::string operator()(bool boolean) const { return describe_boolean(boolean); }
    std::string operator()(std::int64_t integer) const { return describe_integer(integer); }
    std::string operator()(double number) const {
      return describe_float(platform::float_description_text(number));
    }
    std::string operator()(const std::string& text) const { return describe_string(text); }
    std::string operator()(const BufferedValue::Sequence&) const { return "sequence"; }
    std::string operator()(const BufferedValue::Map&) const { return "map"; }
    std::string operator()(const BufferedValue::Opaque&) const { return "newtype struct"; }
  };
  return std::visit(Describe{}, value.value);
}

}  // namespace varno::config
