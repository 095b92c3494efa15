/*
 * Checks and swaps the single byte between date and time.
 */
#include "varno-formatter/format/date_time.hpp"

namespace varno::format {

bool replaces_date_time_delimiter(std::string_view text, char delimiter) {
  // A bare date has size 10, so 10 > 10 fails and nothing needs replacing.
  return text.size() > kDateTimeSeparator && text[kDateTimeSeparator] != delimiter;
}

std::string replace_date_time_delimiter(std::string_view text, char delimiter) {
  std::string result(text);
  if (result.size() > kDateTimeSeparator) result[kDateTimeSeparator] = delimiter;
  return result;
}

}  // namespace varno::format
