/*
 * Swaps only the outer quote characters, so the token keeps its length; a token already in the
 * target quotes contains that quote and stays unchanged.
 */
#include "varno-formatter/format/string.hpp"

namespace varno::format {

bool requotes(std::string_view token, char quote) {
  return token.size() >= 2 && token.find('\\') == std::string_view::npos &&
         token.find(quote) == std::string_view::npos;
}

std::string requote_string(std::string_view token, char quote) {
  if (!requotes(token, quote)) return std::string(token);
  std::string result(token);
  result.front() = quote;
  result.back() = quote;
  return result;
}

}  // namespace varno::format
