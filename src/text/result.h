// What an operation that can fail for a reason gives back: its value, or why
// there is none. This is the core's one way to report such a failure; the
// other is a stream's latched failure (a decoder's ReadRows, the image
// layer's IoFailed after a load or a save). The reason is a plain-English
// text for logs and verbose reports, or a richer `Why` where a caller must
// tell failures apart.
#ifndef SHIFRODEL_TEXT_RESULT_H_
#define SHIFRODEL_TEXT_RESULT_H_

#include <concepts>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace shifrodel {

// A failure on its way into a Result of any value type.
template <typename Why = std::string>
struct Failure {
  Why why;
};
// Spelled out for compilers that deduce no aggregate's arguments (clang 14).
template <typename Why>
Failure(Why) -> Failure<Why>;

// The common case: a failure told in plain English.
inline Failure<> Fail(std::string why) { return {std::move(why)}; }

template <typename T, typename Why = std::string>
class [[nodiscard]] Result {
 public:
  template <typename U = T>
  requires std::constructible_from<T, U&&> &&
      (!std::same_as<std::remove_cvref_t<U>, Result>)Result(U&& value)
      : value_(std::forward<U>(value)) {}
  template <typename W>
  requires std::constructible_from<Why, W&&> Result(Failure<W> failure)
      : why_(std::move(failure.why)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

  // Why there is no value; only when !ok().
  const Why& why() const { return why_; }
  Why&& TakeWhy() { return std::move(why_); }

 private:
  std::optional<T> value_;
  Why why_{};
};

// An operation that gives nothing but may fail.
template <typename Why>
class [[nodiscard]] Result<void, Why> {
 public:
  Result() = default;
  template <typename W>
  requires std::constructible_from<Why, W&&> Result(Failure<W> failure)
      : failed_(true), why_(std::move(failure.why)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }

  const Why& why() const { return why_; }
  Why&& TakeWhy() { return std::move(why_); }

 private:
  bool failed_ = false;
  Why why_{};
};

}  // namespace shifrodel

#endif  // SHIFRODEL_TEXT_RESULT_H_
