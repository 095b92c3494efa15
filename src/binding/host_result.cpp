/*
 * Builds the compact host values that lint and format return. Both entry points first look for the
 * cheapest form, null or a bare string, and otherwise go through `packed_to_host`, which converts
 * the packed diagnostics part by part and gathers the handles in one array. Numbers are copied as
 * a block into a typed array, while strings are created one at a time. The first host call that
 * fails ends the conversion, and its status is passed up in the error.
 */
#include "binding/host_result.hpp"

#include <cstring>
#include <string>
#include <vector>

#include "binding/host_error.hpp"

namespace varno::binding {
namespace {

using platform::unexpected;

// The vector holds bare handles, so the handle scope in which they were created must still be
// open. An empty vector gives an empty array.
HostResult<napi_value> array_to_host(napi_env env, const std::vector<napi_value>& elements) {
  napi_value array = nullptr;
  if (const napi_status status = napi_create_array_with_length(env, elements.size(), &array);
      status != napi_ok) {
    return unexpected(status_error(status, "Failed to create napi Array"));
  }
  for (std::uint32_t index = 0; index < elements.size(); ++index) {
    if (const napi_status status = napi_set_element(env, array, index, elements[index]);
        status != napi_ok) {
      return unexpected(status_error(status, "Failed to set element with index `" + std::to_string(index) + "`"));
    }
  }
  return array;
}

HostResult<napi_value> strings_to_host(napi_env env, const std::vector<std::string>& texts) {
  std::vector<napi_value> elements;
  elements.reserve(texts.size());
  for (const std::string& text : texts) {
    auto element = string_to_host(env, text);
    if (!element) return element;
    elements.push_back(*element);
  }
  return array_to_host(env, elements);
}

// The numbers are copied into memory that the host owns, so the result does not depend on the
// vector's lifetime. Three numbers take a 12-byte buffer and give a typed array of length 3.
HostResult<napi_value> numbers_to_host(napi_env env, const std::vector<std::uint32_t>& numbers) {
  void* data = nullptr;
  napi_value buffer = nullptr;
  const std::size_t bytes = numbers.size() * sizeof(std::uint32_t);
  if (const napi_status status = napi_create_arraybuffer(env, bytes, &data, &buffer); status != napi_ok) {
    return unexpected(status_error(status, "Failed to create an ArrayBuffer"));
  }
  // With no numbers either pointer may be null, and `memcpy` must not be given a null pointer even
  // for zero bytes.
  if (bytes != 0) std::memcpy(data, numbers.data(), bytes);
  napi_value array = nullptr;
  // The length counts elements, whereas the offset of 0 counts bytes.
  if (const napi_status status =
          napi_create_typedarray(env, napi_uint32_array, numbers.size(), buffer, 0, &array);
      status != napi_ok) {
    return unexpected(status_error(status, "Failed to create a Uint32Array"));
  }
  return array;
}

// [numbers, messages, strings, heads], then `formatted` when it is given.
HostResult<napi_value> packed_to_host(napi_env env, const PackedDiagnostics& packed,
                                      const std::string* formatted) {
  auto numbers = numbers_to_host(env, packed.numbers);
  if (!numbers) return numbers;
  auto messages = strings_to_host(env, packed.messages);
  if (!messages) return messages;
  auto strings = strings_to_host(env, packed.strings);
  if (!strings) return strings;
  auto heads = numbers_to_host(env, packed.heads);
  if (!heads) return heads;
  // The reader finds the parts by position, so this order is part of the contract with index.js.
  std::vector<napi_value> elements{*numbers, *messages, *strings, *heads};
  // Without a text the array keeps four elements, so its length tells whether there is one. An
  // empty text still counts as given and is added.
  if (formatted) {
    auto text = string_to_host(env, *formatted);
    if (!text) return text;
    elements.push_back(*text);
  }
  return array_to_host(env, elements);
}

}  // namespace

HostResult<napi_value> lint_result_to_host(napi_env env, const LintOutput& output) {
  // The null pointer means that no formatted text exists, so lint results have four elements.
  if (!output.diagnostics.empty()) return packed_to_host(env, output.diagnostics, nullptr);
  napi_value null = nullptr;
  if (const napi_status status = napi_get_null(env, &null); status != napi_ok) {
    return unexpected(status_error(status, "Failed to create napi null value"));
  }
  return null;
}

HostResult<napi_value> format_result_to_host(napi_env env, const FormatOutput& output) {
  // Points into `output` to avoid copying the text; the pointer is used only during this call.
  const std::string* formatted = output.formatted ? &*output.formatted : nullptr;
  // A bare string needs both conditions. With neither diagnostics nor text, the result is still
  // the packed form, with four empty parts, so that it cannot be taken for an empty text.
  if (output.diagnostics.empty() && formatted) return string_to_host(env, *formatted);
  return packed_to_host(env, output.diagnostics, formatted);
}

}  // namespace varno::binding
