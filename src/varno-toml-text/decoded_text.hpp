#pragma once
// The outcome of decoding a string or key text: a view of the input when no
// decoding was needed, an owned text when escapes were resolved, or the error.

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "varno-toml-text/toml_text_error.hpp"

namespace varno::toml_text {

class DecodedText {
 public:
  static DecodedText view(std::string_view text) { return DecodedText(State(std::in_place_index<0>, text)); }
  static DecodedText owned(std::string text) {
    return DecodedText(State(std::in_place_index<1>, std::move(text)));
  }
  DecodedText(TomlTextError error) : state_(std::in_place_index<2>, error) {}

  bool has_error() const { return state_.index() == 2; }
  explicit operator bool() const { return !has_error(); }
  bool is_view() const { return state_.index() == 0; }
  bool is_owned() const { return state_.index() == 1; }

  // The decoded text; only without an error. A view borrows the input.
  std::string_view text() const {
    return is_view() ? std::get<0>(state_) : std::string_view(std::get<1>(state_));
  }
  // The decoded text as an owned string (copies a view).
  std::string to_string() && {
    return is_view() ? std::string(std::get<0>(state_)) : std::move(std::get<1>(state_));
  }
  TomlTextError error() const { return std::get<2>(state_); }

  friend bool operator==(const DecodedText&, const DecodedText&) = default;

 private:
  using State = std::variant<std::string_view, std::string, TomlTextError>;
  explicit DecodedText(State state) : state_(std::move(state)) {}

  State state_;
};

}  // namespace varno::toml_text
