#include "varno-linter/rule/dotted_keys_out_of_order.hpp"

#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/finding_range.hpp"
#include "varno-linter/rule/order_groups.hpp"

namespace varno::linter {

void dotted_keys_out_of_order(std::span<const ast::KeyValue> key_values, SeverityLevel level, LintContext& context) {
  OrderGroups groups(key_values.size());
  for (std::uint32_t ordinal = 0; ordinal < key_values.size(); ++ordinal) {
    const ast::KeyValue& key_value = key_values[ordinal];
    const auto keys = key_value.keys();
    if (!keys) continue;
    const auto key_nodes = keys->key_nodes();
    if (key_nodes.begin() == key_nodes.end()) continue;
    toml_text::DecodedText text =
        ast::text_node_text(key_value.tape(), (*key_nodes.begin()).index, context.toml_version);
    if (!text) continue;
    const text::Span range = ast::finding_range(key_value.tape(), key_value.index());
    if (text.is_view()) {
      groups.add(text.text(), ordinal, range);
    } else {
      groups.add(std::move(text).to_string(), ordinal, range);
    }
  }
  groups.report(LintWarningKind::DottedKeysOutOfOrder, level, context.diagnostics);
}

}  // namespace varno::linter
