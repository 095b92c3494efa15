/*
 * Supplies the non-template half of the option reader: it buffers the entries of a table and reads
 * rule and sort options from the buffered values. The header's templates copy a rule set table
 * into a list of entries, and for each key that a part takes they call the record readers here. A
 * failure comes back as a text and ends the read, except that a sort option first tries its second
 * form.
 */
#include "varno-comment-directive/option_reader.hpp"

#include <fmt/format.h>

#include "config/buffered_reader.hpp"

namespace varno::comment_directive {
namespace {

using config::BufferedValue;

// The name of the union in its mismatch message.
constexpr std::string_view kSortOptionsName = "SortOptions";

// Only a stored boolean is accepted, with no conversion: the text "true" or the number 1 gives the
// type error.
ReadResult<bool> read_disabled(const BufferedValue& value) {
  if (const bool* flag = std::get_if<bool>(&value.value)) return *flag;
  return platform::unexpected(config::invalid_type_message(config::describe_buffered_value(value), "a boolean"));
}

// "{n} element(s) in sequence": the expectation of a sequence longer than its
// record.
std::string elements_in_sequence_text(std::size_t count) {
  return fmt::format("{} element{} in sequence", count, count == 1 ? "" : "s");
}

}  // namespace

BufferedValue document_value_to_content(const document::DocumentValue& value) {
  return BufferedValue::from_document(value);
}

template <class Options>
ReadResult<Options> deserialize_rule_options(const BufferedValue& value, RecordForms forms) {
  constexpr std::string_view name = config::RecordTraits<Options>::name;
  constexpr std::size_t field_count = config::kFieldCount<Options>;
  static_assert(field_count == 1, "the one field is `disabled`");
  Options options;
  if (const auto* map = std::get_if<BufferedValue::Map>(&value.value)) {
    // An empty map runs no step and still succeeds, leaving `disabled` unset.
    for (const auto& [key, entry] : *map) {
      if (key != config::kRecordKeys<Options>[0]) continue;
      auto disabled = read_disabled(entry);
      if (!disabled) return platform::unexpected(std::move(disabled).error());
      options.disabled = *disabled;
    }
    return options;
  }
  const auto* sequence = std::get_if<BufferedValue::Sequence>(&value.value);
  // Tables have returned above, so only an array can still fit here, and TableOnly refuses that
  // too.
  if (sequence == nullptr || forms == RecordForms::TableOnly) {
    return platform::unexpected(
        config::invalid_type_message(config::describe_buffered_value(value), config::record_kind_text(name)));
  }
  // The fields in order, each from its element; then no element may be left.
  if (sequence->empty()) {
    return platform::unexpected(config::invalid_length_message(0, config::record_length_text(name, field_count)));
  }
  auto disabled = read_disabled(sequence->front());
  if (!disabled) return platform::unexpected(std::move(disabled).error());
  options.disabled = *disabled;
  // The length is checked after the first element is read, so [true, false] fails for its length
  // 2, but ["x", false] fails for the type of "x".
  if (sequence->size() > field_count) {
    return platform::unexpected(
        config::invalid_length_message(sequence->size(), elements_in_sequence_text(field_count)));
  }
  return options;
}

// The header only declares this template, so a further record type read from other files needs its
// own line here, or the program does not link.
template ReadResult<WarnRuleOptions> deserialize_rule_options(const BufferedValue&, RecordForms);
template ReadResult<ErrorRuleOptions> deserialize_rule_options(const BufferedValue&, RecordForms);
template ReadResult<SortDisabledOptions> deserialize_rule_options(const BufferedValue&, RecordForms);

ReadResult<SortOptions> deserialize_sort_options(const BufferedValue& value, RecordForms forms) {
  // The two forms in order; the reasons of a failed form are dropped.
  if (auto method = config::RecordReader<config::BufferedFront>::read<SortMethod>(value)) return SortOptions(*method);
  if (auto disabled = deserialize_rule_options<SortDisabledOptions>(value, forms)) return SortOptions(*disabled);
  return platform::unexpected(config::union_mismatch_message(kSortOptionsName));
}

namespace reader_detail {

std::string invalid_record_type(const document::DocumentValue& value, std::string_view record_name) {
  return config::invalid_type_message(
      document::describe_document_value(value, document::DateTimeWording::NewtypeStruct),
      config::record_kind_text(record_name));
}

// Every slot starts full and in table order; claim_rule_set_part empties the slots it takes and
// skips the empty ones, so a later part sees only what is left.
BufferedEntryList buffer_entries(const document::DocumentTable& table) {
  BufferedEntryList entries;
  entries.reserve(table.size());
  for (const auto& [key, value] : table) entries.emplace_back(std::in_place, key, document_value_to_content(value));
  return entries;
}

}  // namespace reader_detail
}  // namespace varno::comment_directive
