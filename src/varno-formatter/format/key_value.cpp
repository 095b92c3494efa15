#include "varno-formatter/format/key_value.hpp"

#include <algorithm>
#include <variant>

#include "platform/internal_error.hpp"
#include "varno-formatter/format/alignment_width.hpp"
#include "varno-formatter/format/blank_lines.hpp"
#include "varno-formatter/format/comma.hpp"
#include "varno-formatter/format/comment.hpp"
#include "varno-formatter/format/key.hpp"
#include "varno-formatter/format/value.hpp"

namespace varno::format {
namespace {

ast::Keys keys_of(const ast::KeyValue& key_value) {
  auto keys = key_value.keys();
  if (!keys) platform::internal_failure("a key-value has no keys");
  return *keys;
}

// Each key-value of the group and the comma after it, walked anew on every
// call: cheaper than collecting them when most groups are walked once.
template <class Visit>
void for_each_pair(const ast::KeyValueGroup& group, Visit visit) {
  ast::ChildIter iter(group);
  while (const auto pair = ast::next_key_value_with_comma(iter)) visit(*pair);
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

  bool first = true;
  for_each_pair(group, [&](const ast::KeyValueWithComma& pair) {
    if (!first) context.write_line_ending();
    first = false;
    // What the memories hold concerns earlier key-values; kept small, they stay fast.
    if (!context.directive_content()) context.bound_memories();
    format_key_value(context, pair.key_value, equals_width, comment_column);
    if (pair.comma) {
      const bool trailing = value_trailing_comment(ast::value_view(key_value_value(pair.key_value))).has_value();
      format_body_comma(context, *pair.comma, trailing, comment_column);
    }
  });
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
  format_leading_comments_of(context, key_value);
  context.write_indent();
  format_keys(context, keys_of(key_value), equals_width);
  const std::string& space = context.settings().key_value_equals_sign_space;
  context.write_str(space);
  context.write_str("=");
  context.write_str(space);
  context.set_skip_next_indent();
  format_value(context, key_value_value(key_value), comment_column);
}

}  // namespace varno::format
