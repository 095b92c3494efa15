/*
 * Walks JSON trees by pointer, one token at a time, through a shared step function.
 * find_json_pointer_target takes the text literally, with empty tokens counting as names, while
 * resolve_json_pointer percent-decodes a URI fragment first and skips empty pieces. Both give an
 * empty reference as soon as a step fails. The escape and unescape functions are inverses for
 * names put into pointers.
 */
#include "varno-schema-store/schema/json_pointer.hpp"

#include <limits>

#include "platform/percent_encoding.hpp"
#include "platform/unicode.hpp"

namespace varno::schema {

namespace {

// One step from `node` by an unescaped token: a member of an object, an
// element of an array.
json::JsonNodeRef step(json::JsonNodeRef node, std::string_view token) {
  // The node decides how a token is read: "0" is a member name in an object but an index in an
  // array. A scalar has nothing below it.
  if (const json::JsonObjectRef object = node.as_object()) return object.get(token);
  if (const json::JsonArrayRef array = node.as_array()) {
    const std::optional<std::size_t> index = json_pointer_index(token);
    if (!index || *index >= array.size()) return {};
    return array[*index];
  }
  return {};
}

}  // namespace

// One leading '+' is allowed and leading zeros are accepted, so "+7" and "007" both give 7. An
// empty token, a lone "+" and "-1" give none.
std::optional<std::size_t> json_pointer_index(std::string_view token) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  std::size_t value = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::size_t>(c - '0');
    // Tested before multiplying, so `value` never wraps. With 64-bit sizes, 1844674407370955161
    // may still take the digit 5, which gives the maximum, but not 6.
    if (value > (std::numeric_limits<std::size_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// "~1" must be replaced before "~0". "~01" passes the first loop unchanged and becomes "~1" in the
// second; in the reverse order it would end as "/". A '~' followed by anything else is kept.
std::string unescape_json_pointer_token(std::string_view token) {
  std::string slashes;
  slashes.reserve(token.size());
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (token[i] == '~' && i + 1 < token.size() && token[i + 1] == '1') {
      slashes += '/';
      ++i;
    } else {
      slashes += token[i];
    }
  }
  std::string out;
  out.reserve(slashes.size());
  for (std::size_t i = 0; i < slashes.size(); ++i) {
    if (slashes[i] == '~' && i + 1 < slashes.size() && slashes[i + 1] == '0') {
      out += '~';
      ++i;
    } else {
      out += slashes[i];
    }
  }
  return out;
}

// One pass is enough, as inserted characters are not looked at again: "a/b~" becomes "a~1b~0", and
// "~1" becomes "~01".
std::string escape_json_pointer_token(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

json::JsonNodeRef find_json_pointer_target(json::JsonNodeRef root, std::string_view pointer) {
  // An empty pointer finds nothing; only "#" names the root. "#/" goes on to look for a member
  // with an empty name.
  if (pointer.empty()) return {};
  if (pointer == "#") return root;
  if (pointer.substr(0, 2) != "#/") return {};
  std::string_view rest = pointer.substr(2);
  json::JsonNodeRef node = root;
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view token = rest.substr(0, slash);
    // Tokens without '~' skip the two unescaping passes.
    node = step(node, token.find('~') == std::string_view::npos ? std::string(token)
                                                                 : unescape_json_pointer_token(token));
    if (!node || slash == std::string_view::npos) return node;
    rest = rest.substr(slash + 1);
  }
}

json::JsonNodeRef resolve_json_pointer(json::JsonNodeRef root, std::string_view reference) {
  if (reference.empty() || reference.front() != '#') return {};
  // Decoding comes before splitting, so "%2F" separates tokens just as "/" does, while "~1" is
  // unescaped only after the split and stays inside its token.
  const std::string decoded = platform::lossy_utf8(platform::percent_decode(reference.substr(1)));
  json::JsonNodeRef node = root;
  std::size_t start = 0;
  // The bound includes the end position, where the last piece may be empty; `start` then becomes
  // size + 1 and ends the loop.
  while (start <= decoded.size()) {
    std::size_t slash = decoded.find('/', start);
    if (slash == std::string::npos) slash = decoded.size();
    const std::string_view piece = std::string_view(decoded).substr(start, slash - start);
    // Skipping empty pieces makes "#", "#/" and "#//" all give the root, and "#/a/" the same node
    // as "#/a".
    if (!piece.empty()) {
      node = step(node, unescape_json_pointer_token(piece));
      if (!node) return {};
    }
    start = slash + 1;
  }
  return node;
}

}  // namespace varno::schema
