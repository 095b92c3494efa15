#include "varno-linter/rule/dotted_keys_out_of_order.hpp"

#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-linter/rule/order_groups.hpp"

namespace varno::linter {

void dotted_keys_out_of_order(std::span<const ast::KeyValue> key_values, SeverityLevel level, LintContext& context) {
  if (key_values.empty()) return;
  OrderGroups groups(context.scratch.order_groups, key_values.size(), key_values.front().tape(),
                     ast::TrailingComment::Excluded);
  for (std::uint32_t ordinal = 0; ordinal < key_values.size(); ++ordinal) {
    const ast::KeyValue& key_value = key_values[ordinal];
    const auto keys = key_value.keys();
    if (!keys) continue;
    const auto key_nodes = keys->key_nodes();
    if (key_nodes.begin() == key_nodes.end()) continue;
    toml_text::DecodedText text =
        ast::text_node_text(key_value.tape(), (*key_nodes.begin()).index, context.toml_version);
    if (!text) continue;
    if (text.is_view()) {
      groups.add(text.text(), ordinal, key_value.index());
    } else {
      groups.add(std::move(text).to_string(), ordinal, key_value.index());
    }
  }
  groups.report(LintWarningKind::DottedKeysOutOfOrder, level, context.diagnostics);
}

}  // namespace varno::linter
