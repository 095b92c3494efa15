/*
 * Reads a Config out of a plain TOML document. DocumentFront tells the generic RecordReader how to
 * look into a DocumentValue and how to word its failures, and the public functions find the value
 * to read and hand it over. buffer_document makes the detached copy that with_buffered lends to
 * the reader. Failures travel as message strings.
 */
#include "config/document_reader.hpp"

#include <limits>
#include <span>

#include "config/buffered_reader.hpp"
#include "config/config_descriptors.hpp"
#include "config/record_reader.hpp"
#include "varno-document/value_description.hpp"

namespace varno::config {
namespace {

using document::DocumentTable;
using document::DocumentValue;
using document::ValueKind;

// The accessors do not look at the kind themselves, so a caller has to go by shape first and then
// use the accessor that fits.
struct DocumentFront {
  using Value = DocumentValue;
  using Failure = std::string;

  static constexpr std::string_view kBooleanExpected = "Boolean";
  static constexpr Wording kBooleanWording = Wording::Kind;
  static constexpr std::string_view kListExpected = "Array";
  static constexpr Wording kListWording = Wording::Kind;
  static constexpr Positional kPositional = Positional::IgnoreSurplus;

  static Shape shape(const Value& value) {
    switch (value.kind()) {
      case ValueKind::Boolean: return Shape::Boolean;
      case ValueKind::Integer: return Shape::Integer;
      case ValueKind::Float: return Shape::Float;
      case ValueKind::String: return Shape::Text;
      case ValueKind::Array: return Shape::Array;
      case ValueKind::Table: return Shape::Table;
      // The date-time kinds share one shape. A kind added to ValueKind would also land here until
      // it gets its own case.
      default: return Shape::DateTime;
    }
  }

  static bool boolean(const Value& value) { return value.as_boolean(); }

  static std::optional<std::uint8_t> small_unsigned(const Value& value) {
    const auto integer = value.as_integer().value;
    // Checked on the wide integer before the cast: 255 passes, while 256 and -1 give nothing. The
    // cast alone would turn 256 into 0.
    if (integer < 0 || integer > std::numeric_limits<std::uint8_t>::max()) return std::nullopt;
    return static_cast<std::uint8_t>(integer);
  }

  static const std::string& text(const Value& value) { return value.as_string().text; }

  // The span does not own the elements, so the value must outlive it.
  static std::span<const Value> elements(const Value& value) { return value.as_array().values; }

  static std::size_t entry_count(const Value& value) { return value.as_table().size(); }

  // A visitor that returns false stops the walk and makes the result false; an empty table gives
  // true.
  template <class Visit>
  static bool for_each_entry(const Value& value, Visit&& visit) {
    for (const auto& [key, entry] : value.as_table()) {
      if (!visit(std::string_view(key), entry)) return false;
    }
    return true;
  }

  // The wording changes only how date-times are named.
  static std::string describe(const Value& value, Wording wording) {
    return document::describe_document_value(value, wording == Wording::Kind
                                                        ? document::DateTimeWording::ByKind
                                                        : document::DateTimeWording::NewtypeStruct);
  }

  // The message is made at once, because the failure type of this front is the string itself.
  template <class Make>
  static Failure fail(Make&& make) {
    return make();
  }

  template <class Read>
  static auto with_buffered(const Value& value, Read&& read) {
    // The buffered copy is a temporary that dies when this call ends, so what read returns must
    // not point into it.
    return read(BufferedValue::from_document(value));
  }
};

using Reader = RecordReader<DocumentFront>;

BufferedValue buffer_document(const DocumentValue& source, std::size_t depth) {
  // Bounds the recursion. The source is at depth 0, and any value that sits at the limit, even a
  // scalar, becomes opaque instead of being copied.
  if (depth == kBufferDepthLimit) return {BufferedValue::Opaque{}};
  switch (source.kind()) {
    case ValueKind::Boolean: return {source.as_boolean()};
    case ValueKind::Integer: return {source.as_integer().value};
    case ValueKind::Float: return {source.as_float()};
    case ValueKind::String: return {source.as_string().text};
    case ValueKind::Array: {
      BufferedValue::Sequence sequence;
      sequence.reserve(source.as_array().values.size());
      for (const auto& element : source.as_array().values) {
        sequence.push_back(buffer_document(element, depth + 1));
      }
      return {std::move(sequence)};
    }
    case ValueKind::Table: {
      BufferedValue::Map map;
      map.reserve(source.as_table().size());
      for (const auto& [key, entry] : source.as_table()) {
        map.push_back({key, buffer_document(entry, depth + 1)});
      }
      return {std::move(map)};
    }
    default:  // the four date-time kinds
      return {BufferedValue::Opaque{}};
  }
}

}  // namespace

BufferedValue BufferedValue::from_document(const DocumentValue& source) {
  return buffer_document(source, 0);
}

platform::Expected<Config, std::string> read_config_table(DocumentTable root) {
  // The table is wrapped as a value so that root tables and nested values share one reading path.
  return read_config_value(DocumentValue(std::move(root)));
}

platform::Expected<Config, std::string> read_config_value(const DocumentValue& value) {
  return Reader::read<Config>(value);
}

platform::Expected<std::optional<Config>, std::string> read_pyproject_table(
    const DocumentTable& root) {
  const DocumentValue* tool = root.find("tool");
  // A missing `tool` is no failure.
  if (tool == nullptr) return std::optional<Config>();
  const DocumentValue* varno = nullptr;
  switch (tool->kind()) {
    case ValueKind::Table:
      varno = tool->as_table().find("varno");
      break;
    case ValueKind::Array:
      // An empty array is a failure, unlike a table without `varno`: by position, the one field of
      // the record is missing.
      if (tool->as_array().values.empty()) {
        return platform::unexpected(invalid_length_message(0, record_length_text("Tool", 1)));
      }
      // Only the first element is taken; later ones are not looked at.
      varno = &tool->as_array().values.front();
      break;
    default:
      return platform::unexpected(invalid_type_message(
          DocumentFront::describe(*tool, Wording::General), record_kind_text("Tool")));
  }
  if (varno == nullptr) return std::optional<Config>();
  auto config = read_config_value(*varno);
  if (!config) return platform::unexpected(std::move(config).error());
  return std::optional<Config>(std::move(*config));
}

platform::Expected<TomlVersion, std::string> deserialize_toml_version(
    std::string_view name, const DocumentValue* content) {
  // The name is checked before the content, so an unknown name that also has content is reported
  // as an unknown name.
  const auto version = enum_from_text<TomlVersion>(name);
  if (!version) {
    return platform::unexpected(unknown_variant_message(name, enum_names<TomlVersion>()));
  }
  if (auto checked = document::document_value_invalid_type(content); !checked) {
    return platform::unexpected(std::move(checked).error());
  }
  return *version;
}

}  // namespace varno::config
