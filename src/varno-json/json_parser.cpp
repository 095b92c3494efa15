#include "varno-json/json_parser.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/unicode.hpp"
#include "varno-json-lexer/json_lexer.hpp"
#include "varno-json/json_tree_builder.hpp"

namespace varno::json {

using json_lexer::JsonLexer;
using json_lexer::JsonSyntaxKind;
using json_lexer::JsonToken;
using detail::RawMember;
using detail::RawNode;

std::string JsonParseError::message() const {
  static constexpr std::array<std::string_view, 7> kMessages{
#define VARNO_JSON_PARSE_ERROR_MESSAGE(name, message) message,
      VARNO_JSON_PARSE_ERRORS(VARNO_JSON_PARSE_ERROR_MESSAGE)
#undef VARNO_JSON_PARSE_ERROR_MESSAGE
  };
  const std::string_view text = kMessages[static_cast<std::size_t>(kind)];
  switch (kind) {
    case JsonParseErrorKind::UnexpectedToken:
      return fmt::format(fmt::runtime(text), json_lexer::json_syntax_kind_name(expected),
                         json_lexer::json_syntax_kind_name(actual));
    case JsonParseErrorKind::NestingTooDeep: return fmt::format(fmt::runtime(text), kMaxNestingDepth);
    case JsonParseErrorKind::DuplicateKey: return fmt::format(fmt::runtime(text), key);
    default: return std::string(text);
  }
}

namespace {

// Whether a decimal text whose conversion left the float range lies above it
// (true) or below it (false), from the position of its first significant
// digit and its exponent.
bool decimal_overflows(std::string_view text) {
  std::size_t position = text.empty() || text[0] != '-' ? 0 : 1;
  std::int64_t magnitude = 0;  // decimal exponent of the first significant digit
  bool seen_significant = false;
  std::int64_t integer_digits = 0;
  while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
    if (text[position] != '0' || seen_significant) {
      seen_significant = true;
      ++integer_digits;
    }
    ++position;
  }
  if (seen_significant) {
    magnitude = integer_digits - 1;
  } else if (position < text.size() && text[position] == '.') {
    ++position;
    std::int64_t zeros = 0;
    while (position < text.size() && text[position] == '0') {
      ++zeros;
      ++position;
    }
    magnitude = -zeros - 1;
  }
  while (position < text.size() && text[position] != 'e' && text[position] != 'E') ++position;
  if (position < text.size()) {
    ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
      negative = text[position] == '-';
      ++position;
    }
    std::int64_t exponent = 0;
    for (; position < text.size(); ++position) {
      exponent = std::min<std::int64_t>(exponent * 10 + (text[position] - '0'), 1'000'000'000);
    }
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude >= 0;
}

// The number of a NUMBER token. Every number goes through a 64-bit float, so
// integers beyond 2^53 round; a text beyond the float range keeps its
// infinite float, one below it becomes zero.
JsonNumber convert_number(std::string_view text) {
  const bool negative = text[0] == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.size() <= 15 && digits.find_first_not_of("0123456789") == std::string_view::npos) {
    // Exact in a float, so the float's classification gives the same integer.
    std::int64_t value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return JsonNumber::integer(negative ? -value : value);
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    const double limit = decimal_overflows(text) ? std::numeric_limits<double>::infinity() : 0.0;
    value = negative ? -limit : limit;
  }
  return platform::json_number_from_float(value);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class JsonParser {
 public:
  JsonParser(std::string_view source, JsonTree& tree) : lexer_(source), source_(source), tree_(tree) {
    // Room for the open containers' elements of most texts, so the stacks
    // seldom grow (and copy) while the parse runs.
    items_.reserve(source.size() / 64 + 16);
    members_.reserve(source.size() / 64 + 16);
    advance();
  }

  // One value at depth 0, then the end of the text.
  bool parse_document(RawNode& out) {
    if (!parse_value(0, out)) return false;
    if (current_.kind != JsonSyntaxKind::EOF_) return unexpected(JsonSyntaxKind::EOF_);
    return true;
  }

  JsonParseError& error() { return error_; }
  std::vector<std::uint32_t> take_line_starts() { return lexer_.take_line_starts(); }

 private:
  void advance() { lexer_.next_token(current_); }
  std::string_view token_text() const {
    return source_.substr(current_.span.start, current_.span.length());
  }

  bool fail(JsonParseErrorKind kind) {
    error_.kind = kind;
    return false;
  }
  bool unexpected(JsonSyntaxKind expected) {
    error_.kind = JsonParseErrorKind::UnexpectedToken;
    error_.expected = expected;
    error_.actual = current_.kind;
    return false;
  }

  bool parse_value(std::uint32_t depth, RawNode& out) {
    switch (current_.kind) {
      case JsonSyntaxKind::NULL_:
        out = make_null_node(current_.span);
        advance();
        return true;
      case JsonSyntaxKind::BOOLEAN:
        out = make_bool_node(token_text() == "true", current_.span);
        advance();
        return true;
      case JsonSyntaxKind::NUMBER:
        out = make_number_node(convert_number(token_text()), current_.span);
        advance();
        return true;
      case JsonSyntaxKind::STRING: return parse_string(out);
      case JsonSyntaxKind::BRACKET_START: return parse_array(depth, out);
      case JsonSyntaxKind::BRACE_START: return parse_object(depth, out);
      default: return fail(JsonParseErrorKind::InvalidValue);
    }
  }

  // The elements and members of the open containers wait on two stacks
  // shared by all levels, and are copied into the tree when their container
  // closes.
  bool parse_array(std::uint32_t depth, RawNode& out) {
    if (depth >= kMaxNestingDepth) return fail(JsonParseErrorKind::NestingTooDeep);
    const std::uint32_t start = current_.span.start;
    advance();
    const std::size_t base = items_.size();
    if (current_.kind != JsonSyntaxKind::BRACKET_END) {
      while (true) {
        RawNode item;
        if (!parse_value(depth + 1, item)) return false;
        items_.push_back(item);
        if (current_.kind == JsonSyntaxKind::COMMA) {
          advance();
          if (current_.kind == JsonSyntaxKind::BRACKET_END) break;
          continue;
        }
        if (current_.kind == JsonSyntaxKind::BRACKET_END) break;
        return unexpected(JsonSyntaxKind::BRACKET_END);
      }
    }
    const std::uint32_t end = current_.span.end;
    advance();
    out = make_array_node(tree_, items_.data() + base, items_.size() - base, text::Span{start, end});
    items_.resize(base);
    return true;
  }

  bool parse_object(std::uint32_t depth, RawNode& out) {
    if (depth >= kMaxNestingDepth) return fail(JsonParseErrorKind::NestingTooDeep);
    const std::uint32_t start = current_.span.start;
    advance();
    const std::size_t base = members_.size();
    MemberIndex index;
    if (current_.kind != JsonSyntaxKind::BRACE_END) {
      while (true) {
        if (current_.kind != JsonSyntaxKind::STRING) return unexpected(JsonSyntaxKind::STRING);
        RawMember member;
        if (!parse_string(member.key)) return false;
        const std::size_t count = members_.size() - base;
        const std::string_view key_text{member.key.text, member.key.count};
        const std::size_t hash = MemberIndex::needs_hash(count) ? detail::hash_key(key_text) : 0;
        const std::size_t found = index.find(members_.data() + base, count, key_text, hash);
        if (found < count) {
          const RawNode& key = members_[base + found].key;
          error_.key.assign(key.text, key.count);
          return fail(JsonParseErrorKind::DuplicateKey);
        }
        if (current_.kind != JsonSyntaxKind::COLON) return unexpected(JsonSyntaxKind::COLON);
        advance();
        if (!parse_value(depth + 1, member.value)) return false;
        members_.push_back(member);
        index.add(members_.data() + base, count + 1, hash);
        if (current_.kind == JsonSyntaxKind::COMMA) {
          advance();
          if (current_.kind == JsonSyntaxKind::BRACE_END) break;
          continue;
        }
        if (current_.kind == JsonSyntaxKind::BRACE_END) break;
        return unexpected(JsonSyntaxKind::BRACE_END);
      }
    }
    const std::uint32_t end = current_.span.end;
    advance();
    out = make_object_node(tree_, members_.data() + base, members_.size() - base, text::Span{start, end}, &index);
    members_.resize(base);
    return true;
  }

  bool parse_string(RawNode& out) {
    if (current_.kind != JsonSyntaxKind::STRING) return unexpected(JsonSyntaxKind::STRING);
    // Field by field: the token was written that way (see JsonLexer).
    const text::Span span = current_.span;
    const bool has_escapes = current_.has_escapes;
    const std::string_view content = source_.substr(span.start + 1, span.length() - 2);
    advance();
    if (!has_escapes) {
      out = make_string_node(tree_, content, span);
      return true;
    }
    if (!decode_escapes(content, decoded_)) return false;
    out = make_string_node(tree_, decoded_, span);
    return true;
  }
  bool decode_escapes(std::string_view content, std::string& out) {
    out.clear();
    out.reserve(content.size());
    std::size_t position = 0;
    while (position < content.size()) {
      const std::size_t backslash = content.find('\\', position);
      if (backslash == std::string_view::npos) {
        out.append(content.substr(position));
        break;
      }
      out.append(content.substr(position, backslash - position));
      position = backslash + 1;
      if (position >= content.size()) return fail(JsonParseErrorKind::InvalidEscape);
      const char escaped = content[position++];
      switch (escaped) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t unit = 0;
          if (!read_hex4(content, position, unit)) return fail(JsonParseErrorKind::InvalidUnicodeEscape);
          if (unit >= 0xDC00 && unit <= 0xDFFF) return fail(JsonParseErrorKind::InvalidCodePoint);
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            std::uint32_t low = 0;
            std::size_t after = position + 2;
            if (position + 1 >= content.size() || content[position] != '\\' || content[position + 1] != 'u' ||
                !read_hex4(content, after, low) || low < 0xDC00 || low > 0xDFFF) {
              return fail(JsonParseErrorKind::InvalidCodePoint);
            }
            position = after;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          }
          platform::append_utf8(out, unit);
          break;
        }
        default: return fail(JsonParseErrorKind::InvalidEscape);
      }
    }
    return true;
  }

  static bool read_hex4(std::string_view content, std::size_t& position, std::uint32_t& value) {
    if (position + 4 > content.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const int digit = hex_value(content[position + i]);
      if (digit < 0) return false;
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    position += 4;
    return true;
  }

  JsonLexer lexer_;
  JsonToken current_;
  std::string_view source_;
  JsonTree& tree_;
  JsonParseError error_;
  std::vector<RawNode> items_;
  std::vector<RawMember> members_;
  std::string decoded_;  // reused for strings with escapes
};

}  // namespace

platform::Expected<ParsedJson, JsonError> parse_json(std::string_view text) {
  if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
    return platform::unexpected(JsonError::plain("JSON text too large (4 GiB or more)"));
  }
  // The nodes take about as much room as the text; one block of that size
  // holds most trees whole.
  auto tree = std::make_shared<JsonTree>(text.size() + text.size() / 2);
  JsonParser parser(text, *tree);
  auto* root = tree->allocate_array<RawNode>(1);
  if (!parser.parse_document(*root)) return platform::unexpected(JsonError::parse(std::move(parser.error())));
  tree->root = root;
  JsonNodeRef root_ref(root);
  return ParsedJson{JsonValueNode(std::move(tree), root_ref),
                    text::OwnedLineIndex::copy_of(text, parser.take_line_starts())};
}

}  // namespace varno::json
