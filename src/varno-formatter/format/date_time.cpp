#include "varno-formatter/format/date_time.hpp"

namespace varno::format {

std::string replace_date_time_delimiter(std::string_view text, char delimiter) {
  constexpr std::size_t kSeparator = 10;  // after "YYYY-MM-DD"
  std::string result(text);
  if (result.size() > kSeparator) result[kSeparator] = delimiter;
  return result;
}

}  // namespace varno::format
