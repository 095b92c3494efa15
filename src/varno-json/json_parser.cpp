#include "varno-json/json_parser.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>

#include <fmt/format.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  const char* position = text.data() + (negative ? 1 : 0);
  const char* const end = text.data() + text.size();
  // The digits, read once: at most 15 of them (integer and fraction
  // together) make a significand below 2^53, exact in a float. Unsigned, so
  // that the longer runs, left to the full conversion, wrap harmlessly.
  std::uint64_t significand = 0;
  std::size_t digits = 0;
  for (; position != end && *position >= '0' && *position <= '9'; ++position, ++digits) {
    significand = significand * 10 + static_cast<std::uint64_t>(*position - '0');
  }
  if (position == end && digits <= 15) {
    // Exact in a float, so the float's classification gives the same integer.
    const auto value = static_cast<std::int64_t>(significand);
    return JsonNumber::integer(negative ? -value : value);
  }
  std::int64_t exponent = 0;  // of ten, applied to the significand
  if (position != end && *position == '.') {
    for (++position; position != end && *position >= '0' && *position <= '9'; ++position, ++digits, --exponent) {
      significand = significand * 10 + static_cast<std::uint64_t>(*position - '0');
    }
  }
  if (digits <= 15 && position != end) {
    // An exponent of at most three digits; longer ones take the full path.
    ++position;
    const bool negative_exponent = *position == '-';
    if (*position == '+' || *position == '-') ++position;
    std::int64_t written = 0;
    if (end - position <= 3) {
      for (; position != end; ++position) written = written * 10 + (*position - '0');
      exponent += negative_exponent ? -written : written;
    } else {
      digits = 16;
    }
  }
  if (digits <= 15 && exponent >= -22 && exponent <= 22) {
    // Both the significand and the power of ten are exact floats, so one
    // multiplication or division rounds once, as a full conversion would.
    static constexpr std::array<double, 23> kPowers{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double value = static_cast<double>(significand);
    value = exponent < 0 ? value / kPowers[static_cast<std::size_t>(-exponent)]
                         : value * kPowers[static_cast<std::size_t>(exponent)];
    return platform::json_number_from_float(negative ? -value : value);
  }
  double value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)stop;
  if (error == std::errc::result_out_of_range) {
    const double limit = decimal_overflows(text) ? std::numeric_limits<double>::infinity() : 0.0;
    value = negative ? -limit : limit;
  }
  return platform::json_number_from_float(value);
}

// The set bits of `bits`, counted in registers: the baseline instruction
// set has no count instruction, and std::popcount would call out for it.
std::size_t bit_count(std::uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555ULL;
  bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<std::size_t>((bits * 0x0101010101010101ULL) >> 56);
}

// 0, then the offset after every line feed of `text`. In a text that
// parses every line feed stands between tokens, so these are the line
// starts the lexer would find; they are known before the parse, which then
// runs over the copy of the text that the line index owns.
std::vector<std::uint32_t> line_starts_of(std::string_view text) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  // Filled through a pointer, with room for a whole block's starts ahead of
  // the last, so that a block's first starts are written without a test.
  std::size_t capacity = size / 24 + 128;
  std::unique_ptr<std::uint32_t[]> starts(new std::uint32_t[capacity]);
  std::size_t count = 0;
  starts[count++] = 0;
  // Room for 64 more starts.
  const auto make_room = [&] {
    if (count + 64 <= capacity) return;
    std::unique_ptr<std::uint32_t[]> larger(new std::uint32_t[capacity * 2]);
    std::copy(starts.get(), starts.get() + count, larger.get());
    starts = std::move(larger);
    capacity *= 2;
  };
  std::size_t position = 0;
#if defined(__SSE2__)
  const __m128i line_feeds = _mm_set1_epi8('\n');
  const auto marks_of = [&](std::size_t at) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, line_feeds))));
  };
  for (; position + 64 <= size; position += 64) {
    std::uint64_t marks = marks_of(position) | marks_of(position + 16) << 16 | marks_of(position + 32) << 32 |
                          marks_of(position + 48) << 48;
    make_room();
    const std::size_t hits = bit_count(marks);
    const auto after = static_cast<std::uint32_t>(position + 1);
    std::uint32_t* const out = starts.get() + count;
    // Indented lines are mostly longer than 16 bytes: four starts are
    // written whatever the block holds, and the count keeps the true ones.
    for (std::size_t k = 0; k < 4; ++k) {
      out[k] = after + static_cast<std::uint32_t>(std::countr_zero(marks));
      marks &= marks - 1;
    }
    for (std::size_t k = 4; k < hits; ++k) {
      out[k] = after + static_cast<std::uint32_t>(std::countr_zero(marks));
      marks &= marks - 1;
    }
    count += hits;
  }
#endif
  make_room();  // the rest is shorter than a block, or the whole text without SSE2
  for (; position < size; ++position) {
    if (bytes[position] == '\n') {
      starts[count++] = static_cast<std::uint32_t>(position + 1);
      if (count == capacity) make_room();
    }
  }
  return std::vector<std::uint32_t>(starts.get(), starts.get() + count);
}

// The position of `key` among the first keys of an object, too few to be
// indexed, or `count`: the index's own search, read in place here.
std::size_t find_among_few(const RawMember* members, std::size_t count, std::string_view key) {
  for (std::size_t i = 0; i < count; ++i) {
    const RawNode& candidate = members[i].key;
    if (candidate.count == key.size() && std::memcmp(candidate.text, key.data(), key.size()) == 0) return i;
  }
  return count;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class JsonParser {
 public:
  // `source` is the text the tree keeps, whose line starts are known.
  JsonParser(std::string_view source, JsonTree& tree)
      : lexer_(source, /*record_line_starts=*/false), source_(source), tree_(tree) {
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

 private:
  // Inlined wherever the parse moves on, as the lexer's dispatch is (see
  // JsonLexer::next_token).
  // `likely` is the first byte of the token expected next, when there is
  // one most texts hold there (see JsonLexer::next_token).
  template <char likely = 0>
  [[gnu::always_inline]] void advance() { lexer_.next_token<likely>(current_); }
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
      case JsonSyntaxKind::BRACKET_START: return parse_array(depth, out);
      case JsonSyntaxKind::BRACE_START: return parse_object(depth, out);
      default: return parse_scalar(out);
    }
  }

  // A value that is no array or object, or the error of a token that starts
  // no value. Inlined into each place that reads values, so that each has
  // its own copies of the branches that follow.
  [[gnu::always_inline]] bool parse_scalar(RawNode& out) {
    switch (current_.kind) {
      case JsonSyntaxKind::NULL_:
        put_node(out, JsonNodeKind::Null, false, 0, current_.span, 0);
        advance<','>();
        return true;
      case JsonSyntaxKind::BOOLEAN:
        put_node(out, JsonNodeKind::Bool, source_[current_.span.start] == 't', 0, current_.span, 0);
        advance<','>();
        return true;
      case JsonSyntaxKind::NUMBER: {
        const JsonNumber number = convert_number(token_text());
        if (number.is_integer()) {
          put_node(out, JsonNodeKind::Number, true, 0, current_.span,
                   std::bit_cast<std::uint64_t>(number.integer_value()));
        } else {
          put_node(out, JsonNodeKind::Number, false, 0, current_.span, std::bit_cast<std::uint64_t>(number.float_value()));
        }
        advance<','>();
        return true;
      }
      case JsonSyntaxKind::STRING: return parse_string<','>(out);
      default: return fail(JsonParseErrorKind::InvalidValue);
    }
  }

  // Writes every byte of a node in place, a few wide stores at a time: a
  // node put together elsewhere and copied in whole would be loaded before
  // its pieces are stored, which stalls the processor. `payload` holds the
  // bits of the pointer or number.
  static void put_node(RawNode& out, JsonNodeKind kind, bool flag, std::uint32_t count, text::Span span,
                       std::uint64_t payload) {
    static_assert(offsetof(RawNode, kind) == 0 && offsetof(RawNode, flag) == 1 && offsetof(RawNode, count) == 4 &&
                  offsetof(RawNode, span) == 8 && offsetof(RawNode, integer) == 16 && sizeof(RawNode) == 24);
    if constexpr (std::endian::native == std::endian::little) {
      const std::uint64_t head = static_cast<std::uint64_t>(kind) | static_cast<std::uint64_t>(flag) << 8 |
                                 static_cast<std::uint64_t>(count) << 32;
      const std::uint64_t where = static_cast<std::uint64_t>(span.start) | static_cast<std::uint64_t>(span.end) << 32;
      auto* bytes = reinterpret_cast<unsigned char*>(&out);
      std::memcpy(bytes, &head, 8);
      std::memcpy(bytes + 8, &where, 8);
      std::memcpy(bytes + 16, &payload, 8);
    } else {
      std::memset(static_cast<void*>(&out), 0, sizeof out);
      out.kind = kind;
      out.flag = flag;
      out.count = count;
      out.span = span;
      std::memcpy(&out.integer, &payload, 8);
    }
  }

  // Whether the current token starts an array or object, whose parse
  // pushes onto the stacks below.
  bool at_container() const {
    return current_.kind == JsonSyntaxKind::BRACKET_START || current_.kind == JsonSyntaxKind::BRACE_START;
  }

  // Parses a value into `stack[index]`. A scalar is written there at once; a
  // container, whose elements may move the stack, is written once it closes.
  template <class Element, class Field>
  bool parse_value_into(std::uint32_t depth, std::vector<Element>& stack, std::size_t index, Field field) {
    if (!at_container()) return parse_scalar(stack[index].*field);
    RawNode container;
    if (!parse_value(depth, container)) return false;
    stack[index].*field = container;
    return true;
  }

  // The elements and members of the open containers wait on two stacks
  // shared by all levels, and are copied into the tree when their container
  // closes. Each gets its place on the stack before it is read, so that its
  // node is written there field by field: a node put together elsewhere and
  // copied in whole is loaded before its pieces are stored, which stalls the
  // processor.
  bool parse_array(std::uint32_t depth, RawNode& out) {
    if (depth >= kMaxNestingDepth) return fail(JsonParseErrorKind::NestingTooDeep);
    const std::uint32_t start = current_.span.start;
    advance();
    const std::size_t base = items_.size();
    if (current_.kind != JsonSyntaxKind::BRACKET_END) {
      while (true) {
        const std::size_t index = items_.size();
        items_.emplace_back();
        if (!parse_value_into(depth + 1, items_, index, &Item::node)) return false;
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
    advance<','>();
    static_assert(sizeof(Item) == sizeof(RawNode));
    out = make_array_node(tree_, reinterpret_cast<const RawNode*>(items_.data() + base), items_.size() - base,
                          text::Span{start, end});
    items_.resize(base);
    return true;
  }

  bool parse_object(std::uint32_t depth, RawNode& out) {
    if (depth >= kMaxNestingDepth) return fail(JsonParseErrorKind::NestingTooDeep);
    const std::uint32_t start = current_.span.start;
    advance<'"'>();
    const std::size_t base = members_.size();
    MemberIndex index;
    if (current_.kind != JsonSyntaxKind::BRACE_END) {
      while (true) {
        if (current_.kind != JsonSyntaxKind::STRING) return unexpected(JsonSyntaxKind::STRING);
        const std::size_t at = members_.size();
        const std::size_t count = at - base;
        members_.emplace_back();
        if (!parse_string<':'>(members_[at].key)) return false;
        const std::string_view key_text{members_[at].key.text, members_[at].key.count};
        const std::size_t hash = MemberIndex::needs_hash(count) ? detail::hash_key(key_text) : 0;
        const std::size_t found = MemberIndex::needs_hash(count)
                                      ? index.find(members_.data() + base, count, key_text, hash)
                                      : find_among_few(members_.data() + base, count, key_text);
        if (found < count) {
          const RawNode& key = members_[base + found].key;
          error_.key.assign(key.text, key.count);
          return fail(JsonParseErrorKind::DuplicateKey);
        }
        if (current_.kind != JsonSyntaxKind::COLON) return unexpected(JsonSyntaxKind::COLON);
        advance();
        if (!parse_value_into(depth + 1, members_, at, &RawMember::value)) return false;
        // The index takes no members until the object grows past the few
        // that are searched one by one.
        if (MemberIndex::needs_hash(count)) index.add(members_.data() + base, count + 1, hash);
        if (current_.kind == JsonSyntaxKind::COMMA) {
          advance<'"'>();
          if (current_.kind == JsonSyntaxKind::BRACE_END) break;
          continue;
        }
        if (current_.kind == JsonSyntaxKind::BRACE_END) break;
        return unexpected(JsonSyntaxKind::BRACE_END);
      }
    }
    const std::uint32_t end = current_.span.end;
    advance<','>();
    out = make_object_node(tree_, members_.data() + base, members_.size() - base, text::Span{start, end}, &index);
    members_.resize(base);
    return true;
  }

  // `next` is the first byte of the token that most texts hold after it.
  template <char next>
  [[gnu::always_inline]] bool parse_string(RawNode& out) {
    if (current_.kind != JsonSyntaxKind::STRING) return unexpected(JsonSyntaxKind::STRING);
    // Field by field: the token was written that way (see JsonLexer).
    const text::Span span = current_.span;
    const bool has_escapes = current_.has_escapes;
    const std::string_view content = source_.substr(span.start + 1, span.length() - 2);
    advance<next>();
    if (!has_escapes) {
      // Views the text the tree keeps.
      put_node(out, JsonNodeKind::String, false, static_cast<std::uint32_t>(content.size()), span,
               reinterpret_cast<std::uintptr_t>(content.data()));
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
  // An element on the stack: a node that `emplace_back` leaves as it is
  // rather than zeroing it first.
  struct Item {
    Item() {}  // NOLINT: no initialisation on purpose
    RawNode node;
  };
  std::vector<Item> items_;
  std::vector<RawMember> members_;
  std::string decoded_;  // reused for strings with escapes
};

}  // namespace

platform::Expected<ParsedJson, JsonError> parse_json(std::string_view text) {
  if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
    return platform::unexpected(JsonError::plain("JSON text too large (4 GiB or more)"));
  }
  // The tree keeps the line index's copy of the text, and strings without
  // escapes view their bytes there instead of being copied one by one.
  text::OwnedLineIndex owned = text::OwnedLineIndex::copy_of(text, line_starts_of(text));
  // The nodes take about as much room as the text; one block of that size
  // holds most trees whole.
  auto tree = std::make_shared<JsonTree>(text.size() + text.size() / 2);
  JsonParser parser(owned.text(), *tree);
  auto* root = tree->allocate_array<RawNode>(1);
  if (!parser.parse_document(*root)) return platform::unexpected(JsonError::parse(std::move(parser.error())));
  tree->root = root;
  tree->keep_text(owned);
  JsonNodeRef root_ref(root);
  return ParsedJson{JsonValueNode(std::move(tree), root_ref), std::move(owned)};
}

}  // namespace varno::json
