#include "binding/host_result.hpp"

#include <array>
#include <fmt/format.h>

#include "binding/host_error.hpp"

namespace varno::binding {
namespace {

using platform::unexpected;

napi_property_descriptor data_property(const char* name, napi_value value) {
  return {name, nullptr, nullptr, nullptr, nullptr, value, napi_default_jsproperty, nullptr};
}

// A plain object with the given properties, defined in order.
template <std::size_t N>
HostResult<napi_value> object_with(napi_env env,
                                   const std::array<napi_property_descriptor, N>& properties) {
  napi_value object = nullptr;
  if (const napi_status status = napi_create_object(env, &object); status != napi_ok) {
    return unexpected(status_error(status, "Failed to create object"));
  }
  if (const napi_status status = napi_define_properties(env, object, N, properties.data());
      status != napi_ok) {
    return unexpected(status_error(status, "Failed to define properties"));
  }
  return object;
}

HostResult<napi_value> uint32_to_host(napi_env env, std::uint32_t number) {
  napi_value value = nullptr;
  if (const napi_status status = napi_create_uint32(env, number, &value); status != napi_ok) {
    return unexpected(status_error(status, "Failed to create a number"));
  }
  return value;
}

HostResult<napi_value> diagnostic_to_host(napi_env env, const JsDiagnostic& diagnostic) {
  auto level = string_to_host(env, diagnostic.level);
  if (!level) return level;
  auto code = string_to_host(env, diagnostic.code);
  if (!code) return code;
  auto message = string_to_host(env, diagnostic.message);
  if (!message) return message;
  auto start = position_to_host(env, diagnostic.start_line, diagnostic.start_column);
  if (!start) return start;
  auto end = position_to_host(env, diagnostic.end_line, diagnostic.end_column);
  if (!end) return end;
  auto range = object_with<2>(env, {data_property("start", *start), data_property("end", *end)});
  if (!range) return range;

  napi_value source_file = nullptr;
  if (diagnostic.source_file) {
    auto text = string_to_host(env, *diagnostic.source_file);
    if (!text) return text;
    source_file = *text;
  } else if (const napi_status status = napi_get_null(env, &source_file); status != napi_ok) {
    return unexpected(status_error(status, "Failed to create napi null value"));
  }
  return object_with<5>(env, {data_property("level", *level), data_property("code", *code),
                              data_property("message", *message), data_property("range", *range),
                              data_property("sourceFile", source_file)});
}

}  // namespace

HostResult<napi_value> position_to_host(napi_env env, std::uint32_t line, std::uint32_t column) {
  auto line_value = uint32_to_host(env, line);
  if (!line_value) return line_value;
  auto column_value = uint32_to_host(env, column);
  if (!column_value) return column_value;
  return object_with<2>(
      env, {data_property("line", *line_value), data_property("column", *column_value)});
}

HostResult<napi_value> diagnostics_to_host(napi_env env, const std::vector<JsDiagnostic>& list) {
  napi_value array = nullptr;
  if (const napi_status status = napi_create_array_with_length(env, list.size(), &array);
      status != napi_ok) {
    return unexpected(status_error(status, "Failed to create napi Array"));
  }
  for (std::uint32_t index = 0; index < list.size(); ++index) {
    auto object = diagnostic_to_host(env, list[index]);
    if (!object) return object;
    if (const napi_status status = napi_set_element(env, array, index, *object);
        status != napi_ok) {
      return unexpected(
          status_error(status, fmt::format("Failed to set element with index `{}`", index)));
    }
  }
  return array;
}

HostResult<napi_value> lint_result_to_host(napi_env env, const LintOutput& output) {
  auto diagnostics = diagnostics_to_host(env, output.diagnostics);
  if (!diagnostics) return diagnostics;
  return object_with<1>(env, {data_property("diagnostics", *diagnostics)});
}

HostResult<napi_value> format_result_to_host(napi_env env, const FormatOutput& output) {
  auto diagnostics = diagnostics_to_host(env, output.diagnostics);
  if (!diagnostics) return diagnostics;
  auto result = object_with<1>(env, {data_property("diagnostics", *diagnostics)});
  if (!result || !output.formatted) return result;
  auto formatted = string_to_host(env, *output.formatted);
  if (!formatted) return formatted;
  // A property set by assignment is a writable, enumerable, configurable one.
  if (const napi_status status = napi_set_named_property(env, *result, "formatted", *formatted);
      status != napi_ok) {
    return unexpected(status_error(status, "Failed to set property"));
  }
  return result;
}

}  // namespace varno::binding
