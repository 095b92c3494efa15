/*
 * Moves strings and JSON-like values between the host and C++, reporting each failed host call as
 * a BindingError with its status. Strings come in through `string_from_host`, which picks one of
 * three ways to read by size; `source_from_host` adds a second reading for texts whose UTF-8 form
 * may have lost something. `json_from_host` walks a value recursively with a converter made for
 * that one call, using the same string reader for texts and keys. Limits on depth and on the
 * number of values keep that walk finite, even for cyclic objects.
 */
#include "binding/host_value.hpp"

#include <cmath>
#include <fmt/format.h>

#include "binding/host_error.hpp"
#include "platform/unicode.hpp"

namespace varno::binding {
namespace {

// U+FFFD in UTF-8: what the host writes for a lone surrogate.
constexpr std::string_view kReplacementBytes = "\xEF\xBF\xBD";

// Strings whose UTF-8 form, with the host's NUL, fits in this many bytes less
// four are read without a heap buffer of their own first.
constexpr std::size_t kSmallBytes = 512;

// Strings up to this many UTF-16 units are read in one pass.
constexpr std::size_t kOnePassUnits = 16384;

using platform::JsonValue;
using platform::unexpected;

// Converts one value tree. `values_` is shared by the whole recursion and is not reset, so a
// converter must serve a single top-level value.
class JsonFromHost {
 public:
  explicit JsonFromHost(napi_env env) : env_(env) {}

  // `depth` counts the arrays and objects around `value`.
  HostResult<JsonValue> convert(napi_value value, std::uint32_t depth) {
    // Counts containers and scalars alike, the outermost value included. Exactly `kJsonValueLimit`
    // values pass; the next one fails before its type is asked.
    if (++values_ > kJsonValueLimit) {
      return unexpected(BindingError{
          kInvalidArg, fmt::format("a value holding more than {} values", kJsonValueLimit)});
    }
    auto type = type_of(env_, value);
    if (!type) return unexpected(std::move(type).error());
    switch (*type) {
      // `undefined` becomes null at the top level and in arrays, so `[undefined]` gives `[null]`.
      // Object members that are `undefined` are dropped before they get here.
      case napi_undefined:
      case napi_null:
        return JsonValue(nullptr);
      case napi_boolean:
        return convert_bool(value);
      case napi_number:
        return convert_number(value);
      case napi_string: {
        auto text = string_from_host(env_, value);
        if (!text) return unexpected(std::move(text).error());
        return JsonValue(std::move(*text));
      }
      case napi_object:
        // Only containers are checked. In `[[1]]` the outer array arrives with depth 0, the inner
        // one with 1 and the number with 2. As many nested containers as the limit pass and one
        // more fails, which also bounds the use of the native stack and ends a cycle.
        if (depth >= kJsonDepthLimit) {
          return unexpected(BindingError{
              kInvalidArg, fmt::format("a value nested deeper than {} levels", kJsonDepthLimit)});
        }
        return convert_object(value, depth + 1);
      default:
        return unexpected(BindingError{
            kInvalidArg, fmt::format("a {} has no JSON form", value_type_name(*type))});
    }
  }

 private:
  HostResult<JsonValue> convert_bool(napi_value value) {
    bool flag = false;
    if (const napi_status status = napi_get_value_bool(env_, value, &flag); status != napi_ok) {
      return unexpected(status_error(status, "Failed to read a boolean"));
    }
    return JsonValue(flag);
  }

  HostResult<JsonValue> convert_number(napi_value value) {
    double number = 0;
    if (const napi_status status = napi_get_value_double(env_, value, &number);
        status != napi_ok) {
      return unexpected(status_error(status, "Failed to read a number"));
    }
    // JSON has no form for these numbers. They are refused rather than turned into null, as
    // `JSON.stringify` would do.
    if (!std::isfinite(number)) {
      return unexpected(BindingError{
          kInvalidArg, fmt::format("the number {} has no JSON form",
                                   std::isnan(number) ? "NaN"
                                   : number > 0       ? "Infinity"
                                                      : "-Infinity")});
    }
    return JsonValue(platform::json_number_from_host(number));
  }

  // The host reports arrays as objects, so they have to be told apart here. `depth` already
  // includes this container, and both branches pass it to their children unchanged.
  HostResult<JsonValue> convert_object(napi_value value, std::uint32_t depth) {
    bool is_array = false;
    if (const napi_status status = napi_is_array(env_, value, &is_array); status != napi_ok) {
      return unexpected(status_error(status, "Failed to examine an object"));
    }
    return is_array ? convert_array(value, depth) : convert_members(value, depth);
  }

  HostResult<JsonValue> convert_array(napi_value value, std::uint32_t depth) {
    std::uint32_t length = 0;
    if (const napi_status status = napi_get_array_length(env_, value, &length);
        status != napi_ok) {
      return unexpected(status_error(status, "Failed to get the length of an array"));
    }
    platform::JsonArray items;
    // A sparse array may claim a length far beyond its values: grow as they come.
    items.reserve(std::min(length, 1024u));
    // A hole is read as `undefined` and becomes null, and it counts as a value. An almost empty
    // array with an enormous length therefore ends at the value limit instead of running through
    // its whole length.
    for (std::uint32_t index = 0; index < length; ++index) {
      napi_value element = nullptr;
      if (const napi_status status = napi_get_element(env_, value, index, &element);
          status != napi_ok) {
        return unexpected(status_error(status, fmt::format("Failed to get element {}", index)));
      }
      auto item = convert(element, depth);
      if (!item) return item;
      items.push_back(std::move(*item));
    }
    return JsonValue(std::move(items));
  }

  HostResult<JsonValue> convert_members(napi_value value, std::uint32_t depth) {
    napi_value names = nullptr;
    // Takes the object's own enumerable string keys; inherited members and symbol keys are left
    // out. Index keys are asked for as strings because `string_from_host` would reject a number.
    if (const napi_status status = napi_get_all_property_names(
            env_, value, napi_key_own_only,
            static_cast<napi_key_filter>(napi_key_enumerable | napi_key_skip_symbols),
            napi_key_numbers_to_strings, &names);
        status != napi_ok) {
      return unexpected(status_error(status, "Failed to get the property names of an object"));
    }
    std::uint32_t count = 0;
    if (const napi_status status = napi_get_array_length(env_, names, &count);
        status != napi_ok) {
      return unexpected(status_error(status, "Failed to get the property names of an object"));
    }
    platform::JsonObject members;
    members.reserve(std::min(count, 1024u));
    for (std::uint32_t index = 0; index < count; ++index) {
      napi_value name = nullptr;
      napi_value member = nullptr;
      if (const napi_status status = napi_get_element(env_, names, index, &name);
          status != napi_ok) {
        return unexpected(status_error(status, "Failed to get the property names of an object"));
      }
      auto key = string_from_host(env_, name);
      if (!key) return unexpected(std::move(key).error());
      // Looks the member up by the host's own `name`, not by the converted `key`: a key with a
      // lone surrogate changes in UTF-8 and would no longer match. This may run a getter, whose
      // exception makes the call fail.
      if (const napi_status status = napi_get_property(env_, value, name, &member);
          status != napi_ok) {
        return unexpected(status_error(status, "Failed to get property"));
      }
      auto member_type = type_of(env_, member);
      if (!member_type) return unexpected(std::move(member_type).error());
      // Skipped before `convert`, so that an `undefined` member neither appears as null nor counts
      // towards the value limit.
      if (*member_type == napi_undefined) continue;
      auto converted = convert(member, depth);
      if (!converted) return converted;
      members.insert(std::move(*key), std::move(*converted));
    }
    return JsonValue(std::move(members));
  }

  napi_env env_;
  std::uint32_t values_ = 0;
};

}  // namespace

const char* value_type_name(napi_valuetype type) {
  switch (type) {
    case napi_undefined: return "undefined";
    case napi_null: return "null";
    case napi_boolean: return "boolean";
    case napi_number: return "number";
    case napi_string: return "string";
    case napi_symbol: return "symbol";
    case napi_object: return "object";
    case napi_function: return "function";
    case napi_external: return "external value";
    case napi_bigint: return "bigint";
  }
  // Reached only for a type outside the listed ones, such as one added by a newer host.
  return "value";
}

HostResult<napi_valuetype> type_of(napi_env env, napi_value value) {
  napi_valuetype type = napi_undefined;
  if (const napi_status status = napi_typeof(env, value, &type); status != napi_ok) {
    return unexpected(status_error(status, "Failed to get the type of a value"));
  }
  return type;
}

// Returns UTF-8 in which each lone surrogate has become U+FFFD; use `source_from_host` where that
// matters. A value of another type is not converted but gives an error that names its type.
HostResult<std::string> string_from_host(napi_env env, napi_value value) {
  // Most strings (paths, short documents) fit a small buffer on the stack: one
  // host call reads them, and only a value that is no string is asked its type.
  char small[kSmallBytes];
  // Receives the bytes written, without the NUL. The host cuts a longer text silently, so the
  // length alone must show whether all of it fitted: 507 bytes are returned at once, while 508
  // might be a cut text and are read again.
  std::size_t length = 0;
  if (const napi_status status = napi_get_value_string_utf8(env, value, small, sizeof small, &length);
      status == napi_string_expected) {
    auto type = type_of(env, value);
    if (!type) return unexpected(std::move(type).error());
    return unexpected(BindingError{
        kStringExpected, fmt::format("Expected a string, got {}", value_type_name(*type))});
  } else if (status != napi_ok) {
    return unexpected(status_error(status, "Failed to read a string"));
  }
  // The host writes whole characters only, up to four bytes each, and leaves
  // room for its NUL: a text shorter than that margin was written whole.
  if (length + 4 < sizeof small) return std::string(small, length);
  // A short string is written in one pass into room for its longest UTF-8
  // form (three bytes per UTF-16 unit); a long one is measured first, so that
  // it takes no more room than it needs.
  std::size_t units = 0;
  // With a null buffer the host only reports the length, here in UTF-16 units.
  if (const napi_status status = napi_get_value_string_utf16(env, value, nullptr, 0, &units);
      status != napi_ok) {
    return unexpected(status_error(status, "Failed to read a string"));
  }
  if (units <= kOnePassUnits) {
    // Three bytes per unit always suffice, since a surrogate pair takes two units but only four
    // bytes. For 300 times "é" this reserves 900 bytes, the host writes 600, and the resize below
    // trims the rest. At the one-pass limit the room is 49152 bytes.
    std::string text(units * 3, '\0');
    // The extra byte is the string's own terminator, which the host overwrites with another NUL.
    if (const napi_status status =
            napi_get_value_string_utf8(env, value, text.data(), text.size() + 1, &length);
        status != napi_ok) {
      return unexpected(status_error(status, "Failed to read a string"));
    }
    text.resize(length);
    return text;
  }
  // Measures in UTF-8 bytes this time, so the text is walked once more in exchange for an exact
  // allocation.
  if (const napi_status status = napi_get_value_string_utf8(env, value, nullptr, 0, &length);
      status != napi_ok) {
    return unexpected(status_error(status, "Failed to read a string"));
  }
  std::string text(length, '\0');
  // The host writes a terminating NUL: give it room for one.
  if (const napi_status status =
          napi_get_value_string_utf8(env, value, text.data(), length + 1, &length);
      status != napi_ok) {
    return unexpected(status_error(status, "Failed to read a string"));
  }
  text.resize(length);
  return text;
}

// Reads a document's text. U+FFFD in the UTF-8 form may be a real character or the trace of a lone
// surrogate, and only the UTF-16 units can tell. Texts without it, and failed reads, are returned
// as they are, which spares them the second reading.
HostResult<std::string> source_from_host(napi_env env, napi_value value) {
  auto text = string_from_host(env, value);
  if (!text || text->find(kReplacementBytes) == std::string::npos) return text;
  std::size_t length = 0;
  if (const napi_status status = napi_get_value_string_utf16(env, value, nullptr, 0, &length);
      status != napi_ok) {
    return unexpected(status_error(status, "Failed to read a string"));
  }
  // The size passed to the host counts units including the NUL, hence `length + 1`; that last unit
  // is the string's own terminator.
  std::u16string units(length, u'\0');
  if (const napi_status status = napi_get_value_string_utf16(env, value, units.data(), length + 1, &length);
      status != napi_ok) {
    return unexpected(status_error(status, "Failed to read a string"));
  }
  units.resize(length);
  // The conversion starts from the original units, so `utf8_from_utf16` decides what a lone
  // surrogate becomes, not the host.
  return platform::utf8_from_utf16(units);
}

// The length is passed explicitly, so `text` needs no terminator and may contain NULs. It must be
// UTF-8.
HostResult<napi_value> string_to_host(napi_env env, std::string_view text) {
  napi_value result = nullptr;
  if (const napi_status status = napi_create_string_utf8(env, text.data(), text.size(), &result);
      status != napi_ok) {
    return unexpected(status_error(status, "Failed to create a string"));
  }
  return result;
}

// A fresh converter starts the value count at zero, and depth 0 means that nothing encloses
// `value` yet.
HostResult<platform::JsonValue> json_from_host(napi_env env, napi_value value) {
  return JsonFromHost(env).convert(value, 0);
}

}  // namespace varno::binding
