#pragma once
// Test support: what an edited and formatted document must keep. Its data is
// compared up to the reordering the editor may do: table keys as sets, array
// elements as multisets. Its comments are compared as a multiset of their
// texts without white space (directive contents by their data). The output
// must parse without errors and format to itself.

#include <string>
#include <string_view>
#include <vector>

#include "varno-text/toml_version.hpp"

namespace varno::editor::testing {

// The document's data with every table's keys and every array's elements in a
// fixed order; "<parse errors>" or "<tree errors>" when the text has them.
std::string data_up_to_order(std::string_view text, text::TomlVersion version);

// `text` formatted by the library format operation under `config` (a
// configuration TOML text) as the document at `path` (a relative "#:schema"
// path is taken from its directory); the text itself when it does not format.
std::string format_with_config(std::string_view text, const std::string& config,
                               const std::string& path = "doc.toml");

struct OrderingCheck {
  std::string formatted;
  std::vector<std::string> problems;  // empty when every property holds
};

// Formats `text` (valid under `version`, which `config` names when it is
// v1.1.0) as the document at `path` and checks the output.
OrderingCheck check_ordering(std::string_view text, const std::string& config, text::TomlVersion version,
                             const std::string& path = "doc.toml");

// One way of asking for orders: the content of a directive put on every node
// that takes one, or none, and a configuration text.
struct OrderSetting {
  std::string name;
  std::string directive;
  std::string config;
};

// No directive; the configuration's switch off; ascending, descending and
// version-sort for table keys and array values; both disabled.
std::vector<OrderSetting> order_settings();

// `text` with a "# varno:" line of `content` above its head, above every
// header, and above every key-value of a body that holds an array or an inline
// table; the text itself when `content` is empty.
std::string with_directives(const std::string& text, const std::string& content);

}  // namespace varno::editor::testing
