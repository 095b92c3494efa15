// Writing the annotation keywords onto any kind of value schema, each in the
// form its record keeps: reference resolution carries a reference's sibling
// title, description, default, examples and deprecation onto its target.

#include <type_traits>

#include "varno-schema-store/schema/value_schema.hpp"

namespace varno::schema {

namespace {

using platform::JsonValue;

template <class Record>
constexpr bool kKeepsDescription = requires(Record record) { record.description; };
template <class Record>
constexpr bool kKeepsDeprecation = requires(Record record) { record.deprecation; };
template <class Record>
constexpr bool kKeepsDefault = requires(Record record) { record.default_value; };

// The value as the record keeps it for its default and examples, or none when
// its form does not fit.
template <class Record>
auto fit(const JsonValue& value) {
  using Kept = typename std::remove_cvref_t<decltype(std::declval<Record>().default_value)>::value_type;
  std::optional<Kept> kept;
  if constexpr (std::is_same_v<Kept, bool>) {
    if (value.kind() == JsonValue::Kind::Bool) kept = value.as_bool();
  } else if constexpr (std::is_same_v<Kept, std::int64_t>) {
    if (value.kind() == JsonValue::Kind::Number && value.as_number().is_integer()) {
      kept = value.as_number().integer_value();
    }
  } else if constexpr (std::is_same_v<Kept, double>) {
    if (value.kind() == JsonValue::Kind::Number) {
      const platform::JsonNumber& number = value.as_number();
      kept = number.is_integer() ? static_cast<double>(number.integer_value()) : number.float_value();
    }
  } else if constexpr (std::is_same_v<Kept, std::string>) {
    if (value.kind() == JsonValue::Kind::String) kept = value.as_string();
  } else if constexpr (std::is_same_v<Kept, platform::JsonObject>) {
    if (value.is_object()) kept = value.as_object();
  } else {
    kept = value;
  }
  return kept;
}

// Arrays and the combinators take every value as it is; the other kinds keep
// only values of their own form.
template <class Record>
constexpr bool kTakesAnyValue = std::is_same_v<std::remove_cvref_t<decltype(std::declval<Record>().default_value)>,
                                               std::optional<JsonValue>>;

}  // namespace

void set_value_schema_title(ValueSchema& schema, std::string title) {
  schema.visit([&](auto& record) {
    if constexpr (requires { record.title; }) record.title = std::move(title);
  });
}

void set_value_schema_description(ValueSchema& schema, std::string description) {
  schema.visit([&](auto& record) {
    if constexpr (kKeepsDescription<std::remove_cvref_t<decltype(record)>>) record.description = std::move(description);
  });
}

void set_value_schema_deprecation(ValueSchema& schema, Deprecation deprecation) {
  schema.visit([&](auto& record) {
    if constexpr (kKeepsDeprecation<std::remove_cvref_t<decltype(record)>>) record.deprecation = std::move(deprecation);
  });
}

void set_value_schema_default(ValueSchema& schema, std::optional<JsonValue> value) {
  schema.visit([&](auto& record) {
    using Record = std::remove_cvref_t<decltype(record)>;
    if constexpr (kKeepsDefault<Record>) {
      if (!value) {
        record.default_value.reset();
      } else if (auto kept = fit<Record>(*value)) {
        record.default_value = std::move(*kept);
      }
    }
  });
}

void set_value_schema_examples(ValueSchema& schema, std::optional<std::vector<JsonValue>> values) {
  schema.visit([&](auto& record) {
    using Record = std::remove_cvref_t<decltype(record)>;
    if constexpr (kKeepsDefault<Record>) {
      if (!values) {
        record.examples.reset();
      } else if constexpr (kTakesAnyValue<Record>) {
        record.examples = std::move(*values);
      } else {
        typename std::remove_cvref_t<decltype(record.examples)>::value_type kept;
        for (const JsonValue& value : *values) {
          if (auto fitted = fit<Record>(value)) kept.push_back(std::move(*fitted));
        }
        if (!kept.empty()) record.examples = std::move(kept);
      }
    }
  });
}

}  // namespace varno::schema
