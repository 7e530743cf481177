// Error values and the result type every fallible operation returns.
#pragma once

#include <string>
#include <utility>
#include <version>

#if defined(__cpp_lib_expected)
#include <expected>
#else
#include <type_traits>
#include <variant>
#endif

namespace lumeno {

// An error is a sentence a user or an operator can act on.
struct Error {
  std::string message;
};

#if defined(__cpp_lib_expected)

template <class T>
using Result = std::expected<T, Error>;
using Unexpected = std::unexpected<Error>;

#else

// clang 14 (our sanitizer and fuzzing compiler) cannot use libstdc++'s <expected>; this holds
// the part of its interface the code base uses.
class Unexpected {
 public:
  explicit Unexpected(Error error) : error_(std::move(error)) {}
  const Error& error() const& { return error_; }
  Error&& error() && { return std::move(error_); }

 private:
  Error error_;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result() requires std::is_void_v<T> {}
  template <class U = T>
  requires(!std::is_void_v<T> && std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Result> &&
           !std::is_same_v<std::remove_cvref_t<U>, Unexpected>) Result(U&& value)
      : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Unexpected unexpected) : state_(std::in_place_index<1>, std::move(unexpected).error()) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  decltype(auto) value() & { return std::get<0>(state_); }
  decltype(auto) value() const& { return std::get<0>(state_); }
  decltype(auto) value() && { return std::move(std::get<0>(state_)); }
  decltype(auto) operator*() & { return value(); }
  decltype(auto) operator*() const& { return value(); }
  decltype(auto) operator*() && { return std::move(*this).value(); }
  auto* operator->() { return &std::get<0>(state_); }
  const auto* operator->() const { return &std::get<0>(state_); }
  const Error& error() const& { return std::get<1>(state_); }
  Error&& error() && { return std::move(std::get<1>(state_)); }

 private:
  struct Empty {};
  using Stored = std::conditional_t<std::is_void_v<T>, Empty, T>;
  std::variant<Stored, Error> state_;
};

#endif

// `return Fail("…");` from any function returning a Result.
inline Unexpected Fail(std::string message) { return Unexpected(Error{std::move(message)}); }

}  // namespace lumeno
