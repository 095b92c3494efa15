#include "varno-formatter/format/string.hpp"

namespace varno::format {

std::string requote_string(std::string_view token, char quote) {
  if (token.size() < 2 || token.find('\\') != std::string_view::npos ||
      token.find(quote) != std::string_view::npos) {
    return std::string(token);
  }
  std::string result(token);
  result.front() = quote;
  result.back() = quote;
  return result;
}

}  // namespace varno::format
