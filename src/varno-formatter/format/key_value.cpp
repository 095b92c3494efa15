#include "varno-formatter/format/key_value.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <variant>

#include "platform/internal_error.hpp"
#include "varno-formatter/format/alignment_width.hpp"
#include "varno-formatter/format/blank_lines.hpp"
#include "varno-formatter/format/comma.hpp"
#include "varno-formatter/format/comment.hpp"
#include "varno-formatter/format/key.hpp"
#include "varno-formatter/format/one_line_source.hpp"
#include "varno-formatter/format/value.hpp"
#include "varno-text/span.hpp"

namespace varno::format {
namespace {

ast::Keys keys_of(const ast::KeyValue& key_value) {
  auto keys = key_value.keys();
  if (!keys) platform::internal_failure("a key-value has no keys");
  return *keys;
}

// The keys and the value of a key-value (its first KEYS child and its first
// child of a value kind), and whether a comment stands among the tokens it
// starts with, as `format_leading_comments_of` looks for one: found in one
// walk over its children.
struct KeysAndValue {
  ast::Keys keys;
  ast::Value value;
  bool leading_comment = false;
};

KeysAndValue keys_and_value(const ast::KeyValue& key_value) {
  const parser::SyntaxTape& tape = key_value.tape();
  std::optional<std::uint32_t> keys;
  std::optional<std::uint32_t> value;
  bool leading = true;  // only white space and line breaks so far
  bool leading_comment = false;
  for (const std::uint32_t child : key_value.children()) {
    const parser::TapeEntry entry = tape.entry(child);
    if (entry.is_token()) {
      if (leading && entry.kind != lexer::SyntaxKind::WHITESPACE && entry.kind != lexer::SyntaxKind::LINE_BREAK) {
        leading_comment = entry.kind == lexer::SyntaxKind::COMMENT;
        leading = false;
      }
      continue;
    }
    leading = false;
    if (entry.kind == lexer::SyntaxKind::KEYS) {
      if (!keys) keys = child;
    } else if (!value && ast::is_value_kind(entry.kind)) {
      value = child;
    }
    if (keys && value) break;
  }
  if (!keys) platform::internal_failure("a key-value has no keys");
  if (!value) platform::internal_failure("a key-value has no value");
  return {ast::Keys(tape, *keys), *ast::value_cast(tape, *value), leading_comment};
}

// A key-value of plain bare keys (`plain_bare_keys`) and a scalar whose node
// opens with its token and holds tokens alone, with nothing but line breaks
// and white space before the keys: most lines are one. Where its pieces
// stand in the source, and whether the source reads as the layout writes it
// up to the scalar's end (the equals sign as the layout writes it, the scalar
// as the style writes it). A key-value whose value is an array or inline
// table copied as it stands (`one_line_source`) is one too, read as written
// up to its closing token.
struct PlainKeyValue {
  std::uint32_t from = 0;      // where the keys start
  std::uint32_t keys_end = 0;
  std::uint32_t token = 0;     // the scalar's token, or the container's node
  std::uint32_t token_end = 0;
  std::uint32_t last = 0;      // the key-value's last entry, its trailing comment when it is one
  lexer::SyntaxKind kind = lexer::SyntaxKind::TOMBSTONE;
  bool as_written = false;
};

// The end of the subtree of the entry `k` of a node's entries `entries`,
// which start at the tape's entry `node`, counted from that node.
std::uint32_t subtree_end_in(const parser::SyntaxTape& tape, std::span<const parser::PackedEntry> entries,
                             std::uint32_t node, std::uint32_t k) {
  const std::uint32_t size = entries[k].size();
  return size != 0 ? k + size : tape.subtree_end(node + k) - node;  // 0: a size kept on the side
}

std::optional<PlainKeyValue> plain_key_value(const FormatContext& context, const ast::KeyValue& key_value) {
  using lexer::SyntaxKind;
  const parser::SyntaxTape& tape = key_value.tape();
  const std::uint32_t node = key_value.index();
  // The key-value's entries, read in one span: most lines are one, and each
  // field is read off its entry without a check of its own.
  const std::span<const parser::PackedEntry> entries = tape.packed_entries(node, tape.subtree_end(node));
  const auto count = static_cast<std::uint32_t>(entries.size());
  std::uint32_t keys = 1;
  for (; keys < count && entries[keys].is_token(); ++keys) {
    const SyntaxKind kind = entries[keys].kind();
    if (kind != SyntaxKind::WHITESPACE && kind != SyntaxKind::LINE_BREAK) return std::nullopt;
  }
  if (keys >= count || entries[keys].kind() != SyntaxKind::KEYS) return std::nullopt;
  const std::uint32_t keys_end = subtree_end_in(tape, entries, node, keys);
  if (!plain_bare_keys_in(entries, keys, keys_end)) return std::nullopt;
  // The tokens between the keys and the value are "=" and white space.
  std::uint32_t value = keys_end;
  while (value < count && entries[value].is_token()) ++value;
  if (value >= count) return std::nullopt;
  const SyntaxKind kind = entries[value].kind();
  const std::uint32_t value_end = subtree_end_in(tape, entries, node, value);
  const std::uint32_t from = entries[keys + 1].start();
  const std::uint32_t keys_text_end = entries[keys_end].start();
  const std::string_view source = tape.source();
  if (kind == SyntaxKind::ARRAY || kind == SyntaxKind::INLINE_TABLE) {
    // A container copied as it stands, where no line width applies.
    if (context.settings().line_width && !context.directive_content()) return std::nullopt;
    const auto text = one_line_source(context.settings(), tape, node + value);
    if (!text) return std::nullopt;
    const auto text_start = static_cast<std::uint32_t>(text->data() - source.data());
    const auto text_end = static_cast<std::uint32_t>(text_start + text->size());
    if (!source_reads(source, keys_text_end, text_start, context.settings().key_value_equals_sign)) {
      return std::nullopt;
    }
    return PlainKeyValue{from, keys_text_end, node + value, text_end, node + value_end - 1, kind, true};
  }
  if (!lexer::is_scalar(kind)) return std::nullopt;
  const std::uint32_t token = value + 1;
  if (token >= value_end || !entries[token].is_token() || entries[token].kind() != kind) return std::nullopt;
  for (std::uint32_t i = token + 1; i < value_end; ++i) {
    if (!entries[i].is_token()) return std::nullopt;
  }
  const std::uint32_t token_start = entries[token].start();
  const std::uint32_t token_end = token + 1 < count ? entries[token + 1].start() : tape.end(node);
  PlainKeyValue plain{from, keys_text_end, node + token, token_end, node + value_end - 1, kind, false};
  plain.as_written =
      source_reads(source, keys_text_end, token_start, context.settings().key_value_equals_sign) &&
      scalar_written_as_is(context.settings(), kind, std::string_view(source.data() + token_start, token_end - token_start));
  return plain;
}

// Laid out straight from its entries, writing what the general road below
// writes for it: the indentation, the keys' text, the equals sign and the
// scalar with its trailing comment.
void format_plain_key_value(FormatContext& context, const parser::SyntaxTape& tape, const PlainKeyValue& plain,
                            std::optional<std::uint64_t> comment_column) {
  const std::string_view source = tape.source();
  context.write_indent();
  if (plain.as_written) {
    // The keys, the equals sign and the scalar go in one piece.
    context.write_str(std::string_view(source.data() + plain.from, plain.token_end - plain.from));
    if (tape.kind(plain.last) == lexer::SyntaxKind::COMMENT) {
      format_aligned_trailing_comment(context, ast::Comment(tape, plain.last), comment_column);
    }
    return;
  }
  context.write_str(std::string_view(source.data() + plain.from, plain.keys_end - plain.from));
  context.write_str(context.settings().key_value_equals_sign);
  format_scalar_tokens(context, plain.kind, tape, plain.token, plain.last, comment_column);
}

// `format_key_value` of a key-value that is not plain, or under equals-sign
// padding: its leading comments, keys, equals sign and value.
void format_general_key_value(FormatContext& context, const ast::KeyValue& key_value,
                              std::optional<std::uint64_t> equals_width, std::optional<std::uint64_t> comment_column) {
  const KeysAndValue parts = keys_and_value(key_value);
  if (parts.leading_comment && !context.measure_mode()) {
    format_leading_comments(context, ast::leading_comments(key_value));
  }
  context.write_indent();
  format_keys(context, parts.keys, equals_width);
  context.write_str(context.settings().key_value_equals_sign);
  context.set_skip_next_indent();
  format_value(context, parts.value, comment_column);
}

// Each key-value of the group and the comma after it, walked anew on every
// call: cheaper than collecting them when most groups are walked once.
template <class Visit>
void for_each_pair(const ast::KeyValueGroup& group, Visit visit) {
  const parser::SyntaxTape& tape = group.tape();
  for_each_item_with_comma(
      tape, group.index(),
      [](const parser::TapeEntry& entry) { return !entry.is_token() && entry.kind == lexer::SyntaxKind::KEY_VALUE; },
      [&](std::uint32_t item, const std::optional<ast::Comma>& comma) {
        visit(ast::KeyValueWithComma{ast::KeyValue(tape, item), comma});
        return true;
      });
}

void format_key_value_group(FormatContext& context, const ast::KeyValueGroup& group) {
  const FormatSettings& settings = context.settings();
  std::optional<std::uint64_t> equals_width;
  if (settings.key_value_equals_sign_alignment) {
    std::uint64_t widest = 0;
    for_each_pair(group, [&](const ast::KeyValueWithComma& pair) {
      widest = std::max(widest, key_alignment_width(context, keys_of(pair.key_value)));
    });
    equals_width = widest;
  }
  std::optional<std::uint64_t> comment_column;
  if (settings.trailing_comment_alignment) {
    // The widest line of the group as laid out without comments, indentation
    // and equals-sign padding included.
    std::uint64_t widest = 0;
    for_each_pair(group, [&](const ast::KeyValueWithComma& pair) {
      widest = std::max(widest, context.widest_line_apart(ApartMode::Measure, [&] {
        format_key_value(context, pair.key_value, equals_width, std::nullopt);
      }));
    });
    comment_column = widest;
  }

  // Key-values at depth 0 without padding, a comma or a trailing comment
  // whose source reads as their layout make runs, one per line with the
  // layout's line ending between them: a run is the source from its first
  // keys to its last scalar, written in one piece when it ends.
  const bool runs = !equals_width && !comment_column && context.indent_depth() == 0 && !context.skip_next_indent();
  const std::string_view source = group.tape().source();
  std::optional<text::Span> run;
  const auto end_run = [&] {
    if (run) context.write_str(std::string_view(source.data() + run->start, run->end - run->start));
    run.reset();
  };

  bool first = true;
  for_each_pair(group, [&](const ast::KeyValueWithComma& pair) {
    std::optional<PlainKeyValue> plain;
    if (!equals_width) plain = plain_key_value(context, pair.key_value);
    if (runs && !pair.comma) {
      if (plain && plain->as_written && group.tape().kind(plain->last) != lexer::SyntaxKind::COMMENT) {
        if (run && source_reads(source, run->end, plain->from, context.line_ending())) {
          run->end = plain->token_end;
          return;
        }
        end_run();
        if (!first) context.write_line_ending();
        first = false;
        run = text::Span{plain->from, plain->token_end};
        return;
      }
    }
    end_run();
    if (!first) context.write_line_ending();
    first = false;
    // What the memories hold concerns earlier key-values; kept small, they stay fast.
    if (!context.directive_content()) context.bound_memories();
    if (plain) {
      format_plain_key_value(context, group.tape(), *plain, comment_column);
    } else {
      format_general_key_value(context, pair.key_value, equals_width, comment_column);
    }
    if (pair.comma) {
      const bool trailing = value_trailing_comment(ast::value_view(key_value_value(pair.key_value))).has_value();
      format_body_comma(context, *pair.comma, trailing, comment_column);
    }
  });
  end_run();
}

}  // namespace

void format_body_groups(FormatContext& context, std::span<const ast::BodyGroup> items) {
  bool first = true;
  for (const ast::BodyGroup& item : items) {
    const auto* comments = std::get_if<ast::DanglingCommentGroup>(&item);
    if (comments && context.measure_mode()) continue;
    if (!first) write_item_separator(context, item);
    first = false;
    if (comments) {
      format_dangling_comment_group(context, *comments);
    } else {
      format_key_value_group(context, std::get<ast::KeyValueGroup>(item));
    }
  }
}

void format_key_value(FormatContext& context, const ast::KeyValue& key_value, std::optional<std::uint64_t> equals_width,
                      std::optional<std::uint64_t> comment_column) {
  if (!equals_width) {
    if (const auto plain = plain_key_value(context, key_value)) {
      format_plain_key_value(context, key_value.tape(), *plain, comment_column);
      return;
    }
  }
  format_general_key_value(context, key_value, equals_width, comment_column);
}

}  // namespace varno::format
