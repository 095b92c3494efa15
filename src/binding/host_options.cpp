/*
 * Reads the JavaScript `Options` object into the C++ `Options`, stopping at the first field that
 * fails. `options_from_host` sorts out absent options and fetches `config`, then hands over to
 * `options_from_fields`, which callers that already hold the properties can enter directly.
 * Fetching a property can run a JavaScript getter, so the order is visible to the caller:
 * `config`, its `content` and `path` when it is an object, then `overrideConfig`. Most failures
 * get the name of the field appended to their message.
 */
#include "binding/host_options.hpp"

#include <fmt/format.h>

#include "binding/host_error.hpp"

namespace varno::binding {
namespace {

using platform::unexpected;

// The closing comma and space stay in the finished message, and `on_field` adds a space of its
// own: "Value is none of these types `bool`, `String`, `ConfigFile`,  on Options.config".
constexpr const char* kNoneOfTheseTypes = "Value is none of these types `{}`, `{}`, `{}`, ";

// "{error} on Options.{field}"
BindingError on_field(BindingError error, const char* field) {
  error.message = fmt::format("{} on {}.{}", error.message, "Options", field);
  return error;
}

BindingError config_type_error() {
  return on_field(
      BindingError{kInvalidArg, fmt::format(kNoneOfTheseTypes, "bool", "String", "ConfigFile")},
      "config");
}

// A missing property is no failure: the host yields `undefined`, which callers must handle. A
// getter that throws makes the call fail.
HostResult<napi_value> property(napi_env env, napi_value object, const char* name) {
  napi_value value = nullptr;
  if (const napi_status status = napi_get_named_property(env, object, name, &value);
      status != napi_ok) {
    return unexpected(status_error(status, "Failed to get property"));
  }
  return value;
}

HostResult<bool> is_undefined(napi_env env, napi_value value) {
  auto type = type_of(env, value);
  if (!type) return unexpected(std::move(type).error());
  return *type == napi_undefined;
}

// `content` first, then `path`; each must be present and a string.
HostResult<ConfigFile> config_file_from_host(napi_env env, napi_value object) {
  ConfigFile file;
  // Any failure here, be it a missing `path`, a number as `content` or a getter that throws, is
  // reported as the same type error; the more precise error is dropped.
  for (auto [name, target] : {std::pair{"content", &file.content}, {"path", &file.path}}) {
    auto value = property(env, object, name);
    if (!value) return unexpected(config_type_error());
    auto text = string_from_host(env, *value);
    if (!text) return unexpected(config_type_error());
    *target = std::move(*text);
  }
  return file;
}

HostResult<std::optional<ConfigOption>> config_from_host(napi_env env, napi_value value) {
  // `false` is what most callers pass: read as a boolean first, it needs no
  // question about its type.
  if (bool flag = false; napi_get_value_bool(env, value, &flag) == napi_ok) {
    return std::optional<ConfigOption>(flag);
  }
  auto type = type_of(env, value);
  if (!type) return unexpected(std::move(type).error());
  switch (*type) {
    // An empty option means that `config` was not given, which differs from an option holding
    // `false`.
    case napi_undefined:
      return std::optional<ConfigOption>();
    // A boolean gets here only if the read above failed; reading again gives the status to report.
    case napi_boolean: {
      bool flag = false;
      if (const napi_status status = napi_get_value_bool(env, value, &flag); status != napi_ok) {
        return unexpected(on_field(status_error(status, "Failed to read a boolean"), "config"));
      }
      return std::optional<ConfigOption>(flag);
    }
    case napi_string: {
      auto text = string_from_host(env, value);
      if (!text) return unexpected(on_field(std::move(text).error(), "config"));
      return std::optional<ConfigOption>(std::move(*text));
    }
    // Arrays have this type too and are accepted only if they carry string `content` and `path`
    // properties. `null` has its own type and falls to the default, so `config: null` is an error
    // while `config: undefined` is not.
    case napi_object: {
      auto file = config_file_from_host(env, value);
      if (!file) return unexpected(std::move(file).error());
      return std::optional<ConfigOption>(std::move(*file));
    }
    default:
      return unexpected(config_type_error());
  }
}

}  // namespace

HostResult<std::optional<Options>> options_from_host(napi_env env, napi_value value) {
  auto type = type_of(env, value);
  if (!type) return unexpected(std::move(type).error());
  // Absent options and empty ones stay distinct: `null` gives an empty optional, `{}` gives an
  // `Options` with neither field set.
  if (*type == napi_undefined || *type == napi_null) return std::optional<Options>();

  auto config = property(env, value, "config");
  if (!config) return unexpected(std::move(config).error());
  return options_from_fields(env, value, *config, nullptr);
}

// `value` is used only when `overrideConfig` has to be fetched here. A non-null `given_override`
// takes precedence over `override_left_out`.
HostResult<std::optional<Options>> options_from_fields(napi_env env, napi_value value, napi_value config,
                                                       const napi_value* given_override,
                                                       bool override_left_out) {
  Options options;
  auto config_option = config_from_host(env, config);
  if (!config_option) return unexpected(std::move(config_option).error());
  options.config = std::move(*config_option);

  napi_value override_config = nullptr;
  if (given_override) {
    override_config = *given_override;
  } else if (override_left_out && !(options.config && std::holds_alternative<ConfigFile>(*options.config))) {
    // Skipping the fetch is right only when `config` was no object: reading `content` and `path`
    // may have run getters that changed `overrideConfig`.
    return std::optional<Options>(std::move(options));
  } else {
    auto fetched = property(env, value, "overrideConfig");
    if (!fetched) return unexpected(std::move(fetched).error());
    override_config = *fetched;
  }
  auto absent = is_undefined(env, override_config);
  if (!absent) return unexpected(std::move(absent).error());
  // Only `undefined` counts as absent. `overrideConfig: null` is converted and stored as a JSON
  // null, so the field is then set.
  if (!*absent) {
    auto json = json_from_host(env, override_config);
    // A function given as the override reads "a function has no JSON form on
    // Options.overrideConfig".
    if (!json) return unexpected(on_field(std::move(json).error(), "overrideConfig"));
    options.override_config = std::move(*json);
  }
  return std::optional<Options>(std::move(options));
}

}  // namespace varno::binding
