/*
 * Carries either a result or an error as an ordinary return value. A function returns its value
 * directly, or wraps its error with unexpected(), and the converting constructors build the
 * matching state. Callers test has_value() or the bool conversion before reading either side. The
 * void form keeps just an optional error, whose absence means success.
 */
#pragma once
// A value or the error that took its place. Failures about the input are values
// in this system; this is the one carrier for them.

#include <type_traits>
#include <utility>
#include <optional>
#include <variant>

namespace varno::platform {

// A separate wrapper type marks the error, so a return statement stays unambiguous even when T and
// E are the same type, as with two strings.
template <class E>
struct Unexpected {
  E error;
};

// Decaying stores the error by value: an lvalue is copied, and a string literal becomes a const
// char* from which an E of std::string can then be built.
template <class E>
Unexpected<std::decay_t<E>> unexpected(E&& error) {
  return {std::forward<E>(error)};
}

template <class T, class E>
class Expected {
 public:
  using value_type = T;
  using error_type = E;

  // The alternative is picked by index, since picking by type would not compile when T equals E.
  Expected(const T& value) : state_(std::in_place_index<0>, value) {}
  Expected(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
  template <class U>
    requires std::is_constructible_v<E, U>
  Expected(Unexpected<U> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

  bool has_value() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return has_value(); }

  // Reading the value of a failure throws std::bad_variant_access, and so does error() on a
  // success.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  E& error() & { return std::get<1>(state_); }
  const E& error() const& { return std::get<1>(state_); }
  E&& error() && { return std::get<1>(std::move(state_)); }

  friend bool operator==(const Expected&, const Expected&) = default;

 private:
  std::variant<T, E> state_;
};

// Success without a value, or an error.
template <class E>
class Expected<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  // A default-constructed object has no error and therefore means success.
  Expected() = default;
  template <class U>
    requires std::is_constructible_v<E, U>
  Expected(Unexpected<U> failure) : error_(std::in_place, std::move(failure.error)) {}

  bool has_value() const noexcept { return !error_.has_value(); }
  explicit operator bool() const noexcept { return has_value(); }

  // Unlike the general form this has no check: dereferencing the empty optional of a success is
  // undefined behavior, so test has_value() first.
  E& error() & { return *error_; }
  const E& error() const& { return *error_; }
  E&& error() && { return std::move(*error_); }

  friend bool operator==(const Expected&, const Expected&) = default;

 private:
  std::optional<E> error_;
};

}  // namespace varno::platform
