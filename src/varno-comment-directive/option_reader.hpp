#pragma once
// Turns the merged content of a key or value directive (a plain table) into
// its option records. Unknown keys are tolerated and skipped silently (the
// directive's schema check is what reports them), but a value whose form does
// not fit makes the whole read fail with an error text. Callers throw that
// text away and treat the directive as setting nothing; the texts still spell
// out the expected forms so tests and anyone debugging can see why.
//
// A rule set table is read in two passes: first its entries are copied into a
// buffered list, then each part in turn takes the entries for its own keys and
// reads them. Whatever no part takes is dropped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "config/buffered_value.hpp"
#include "config/messages.hpp"
#include "config/record_descriptor.hpp"
#include "platform/expected.hpp"
#include "varno-comment-directive/rule_options.hpp"
#include "varno-comment-directive/rule_set.hpp"
#include "varno-comment-directive/value_directive_content.hpp"
#include "varno-document/document_value.hpp"
#include "varno-document/value_description.hpp"

namespace varno::comment_directive {

template <class T>
using ReadResult = platform::Expected<T, std::string>;

// The forms a record may take.
enum class RecordForms : std::uint8_t {
  TableOrArray,  // a table of its keys, or an array of its values in key order
  TableOnly,     // a table: how the linter reads the directives of its nodes
};

// The entries of a rule set table waiting to be taken: a key with its buffered
// value, reset to nullopt when a part takes it.
using BufferedEntryList = std::vector<std::optional<std::pair<std::string, config::BufferedValue>>>;

// The buffered form of a document value: booleans, numbers and texts as they
// are, arrays as sequences, tables as maps in order, a date-time as an item
// that no reader takes.
config::BufferedValue document_value_to_content(const document::DocumentValue& value);

// WarnRuleOptions, ErrorRuleOptions or SortDisabledOptions, whose one field
// `disabled` is a boolean: a map by key, or a sequence of exactly one element.
template <class Options>
ReadResult<Options> deserialize_rule_options(const config::BufferedValue& value, RecordForms forms);

// A SortMethod text, else the SortDisabledOptions form; else "data did not
// match any variant of untagged enum SortOptions".
ReadResult<SortOptions> deserialize_sort_options(const config::BufferedValue& value, RecordForms forms);

// EmptyFormatRules, GroupBoundaryFormatRules or GroupBoundaryLintRules: any
// table or array, nothing inside looked at.
template <class Rules>
ReadResult<Rules> deserialize_empty_rules(const document::DocumentValue& value);

// Takes out the entries of the part's keys, in list order, and reads them.
template <class Part>
ReadResult<Part> claim_rule_set_part(BufferedEntryList& entries, RecordForms forms);

// A composite rule set: a table, whose parts are claimed in order.
template <class Set>
ReadResult<Set> deserialize_rule_set(const document::DocumentValue& value, RecordForms forms);

// DirectiveFormatOptions or DirectiveLintOptions: a table whose "rules" is read
// with the kind's rule set reader, or (TableOrArray) an array whose first
// element is.
template <class Options>
ReadResult<Options> deserialize_directive_options(const document::DocumentValue& value, RecordForms forms);

// The content of one directive kind: "format" and "lint", other keys passed
// over.
template <class Content>
ReadResult<Content> deserialize_value_directive_content(const document::DocumentTable& content,
                                                        RecordForms forms = RecordForms::TableOrArray);

// ---------------------------------------------------------------------------

namespace reader_detail {

template <class T>
struct IsRuleSet : std::false_type {};
template <class... Parts>
struct IsRuleSet<RuleSet<Parts...>> : std::true_type {};

template <class T>
inline constexpr bool kIsEmptyRules =
    std::is_same_v<T, EmptyFormatRules> || std::is_same_v<T, GroupBoundaryFormatRules> ||
    std::is_same_v<T, GroupBoundaryLintRules>;

template <class T>
inline constexpr bool kIsRuleOptions = std::is_same_v<T, WarnRuleOptions> || std::is_same_v<T, ErrorRuleOptions>;

// "invalid type: {}, expected struct {name}", a date-time named "newtype
// struct".
std::string invalid_record_type(const document::DocumentValue& value, std::string_view record_name);

// Reads a rule set member from its document value.
template <class Rules>
ReadResult<Rules> read_rules(const document::DocumentValue& value, RecordForms forms) {
  if constexpr (IsRuleSet<Rules>::value) {
    return deserialize_rule_set<Rules>(value, forms);
  } else {
    static_assert(kIsEmptyRules<Rules>, "a rule set is composite or empty");
    return deserialize_empty_rules<Rules>(value);
  }
}

// Reads a part member from its claimed value.
template <class Member>
ReadResult<Member> read_claimed(const config::BufferedValue& value, RecordForms forms) {
  if constexpr (std::is_same_v<Member, SortOptions>) {
    return deserialize_sort_options(value, forms);
  } else {
    static_assert(kIsRuleOptions<Member>, "a part holds rule options or sort options");
    return deserialize_rule_options<Member>(value, forms);
  }
}

// Reads `value` into the optional field of the record at `index`.
template <class Record, class Value, class Read>
std::optional<std::string> read_field(Record& record, std::size_t index, const Value& value, Read&& read) {
  std::optional<std::string> failure;
  config::visit_field<Record>(index, [&](const auto& field) {
    using Member = typename std::remove_reference_t<decltype(record.*field.member)>::value_type;
    auto read_value = read.template operator()<Member>(value);
    if (read_value) {
      record.*field.member = std::move(*read_value);
    } else {
      failure = std::move(read_value).error();
    }
  });
  return failure;
}

template <class Part, class Set>
bool claim_into(BufferedEntryList& entries, Set& set, RecordForms forms, std::optional<std::string>& failure) {
  auto part = claim_rule_set_part<Part>(entries, forms);
  if (!part) {
    failure = std::move(part).error();
    return false;
  }
  static_cast<Part&>(set) = std::move(*part);
  return true;
}

template <class... Parts>
ReadResult<RuleSet<Parts...>> read_parts([[maybe_unused]] BufferedEntryList& entries,
                                         [[maybe_unused]] RecordForms forms) {
  // A set without parts reads from any table.
  RuleSet<Parts...> set{};
  std::optional<std::string> failure;
  if ((claim_into<Parts>(entries, set, forms, failure) && ...)) return set;
  return platform::unexpected(std::move(*failure));
}

template <class Set>
struct PartsReader;
template <class... Parts>
struct PartsReader<RuleSet<Parts...>> {
  static ReadResult<RuleSet<Parts...>> read(BufferedEntryList& entries, RecordForms forms) {
    return read_parts<Parts...>(entries, forms);
  }
};

BufferedEntryList buffer_entries(const document::DocumentTable& table);

}  // namespace reader_detail

template <class Rules>
ReadResult<Rules> deserialize_empty_rules(const document::DocumentValue& value) {
  const auto kind = value.kind();
  if (kind == document::ValueKind::Table || kind == document::ValueKind::Array) return Rules{};
  return platform::unexpected(reader_detail::invalid_record_type(value, config::RecordTraits<Rules>::name));
}

template <class Part>
ReadResult<Part> claim_rule_set_part(BufferedEntryList& entries, RecordForms forms) {
  Part part{};
  for (auto& slot : entries) {
    if (!slot) continue;
    const auto index = config::field_index<Part>(slot->first);
    if (!index) continue;
    const auto claimed = std::move(*slot);
    slot.reset();
    auto failure =
        reader_detail::read_field(part, *index, claimed.second, [&]<class Member>(const config::BufferedValue& value) {
          return reader_detail::read_claimed<Member>(value, forms);
        });
    if (failure) return platform::unexpected(std::move(*failure));
  }
  return part;
}

template <class Set>
ReadResult<Set> deserialize_rule_set(const document::DocumentValue& value, RecordForms forms) {
  if (value.kind() != document::ValueKind::Table) {
    return platform::unexpected(config::invalid_type_message(
        document::describe_document_value(value, document::DateTimeWording::ByKind), "Table"));
  }
  BufferedEntryList entries = reader_detail::buffer_entries(value.as_table());
  return reader_detail::PartsReader<Set>::read(entries, forms);
}

template <class Options>
ReadResult<Options> deserialize_directive_options(const document::DocumentValue& value, RecordForms forms) {
  using Rules = typename Options::Rules;
  constexpr std::string_view name = config::RecordTraits<Options>::name;
  Options options;
  const document::DocumentValue* rules = nullptr;
  if (value.kind() == document::ValueKind::Table) {
    rules = value.as_table().find("rules");
  } else if (value.kind() == document::ValueKind::Array && forms == RecordForms::TableOrArray) {
    // Element i is field i; elements past the one field are not looked at.
    const auto& elements = value.as_array().values;
    if (elements.empty()) {
      return platform::unexpected(config::invalid_length_message(0, config::record_length_text(name, 1)));
    }
    rules = &elements.front();
  } else {
    return platform::unexpected(reader_detail::invalid_record_type(value, name));
  }
  if (rules != nullptr) {
    auto read = reader_detail::read_rules<Rules>(*rules, forms);
    if (!read) return platform::unexpected(std::move(read).error());
    options.rules = std::move(*read);
  }
  return options;
}

template <class Content>
ReadResult<Content> deserialize_value_directive_content(const document::DocumentTable& content, RecordForms forms) {
  Content record;
  for (const auto& [key, value] : content) {
    const auto index = config::field_index<Content>(key);
    if (!index) continue;
    auto failure =
        reader_detail::read_field(record, *index, value, [&]<class Member>(const document::DocumentValue& entry) {
          return deserialize_directive_options<Member>(entry, forms);
        });
    if (failure) return platform::unexpected(std::move(*failure));
  }
  return record;
}

}  // namespace varno::comment_directive
