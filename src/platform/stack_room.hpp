#pragma once
// Room on the machine stack for walks whose depth the input decides and that
// are too intricate to turn into loops over an explicit stack (the validator's
// mutual recursion between tables, arrays, keys and schema combinators).
//
// Such a walk calls `with_stack_room` at each level. While the calling thread
// has enough stack left, the work runs right there; when it is close to the
// end, the work moves to a fresh thread with a large stack and the caller
// waits for it. The fresh stack is only reserved address space until pages
// are touched, so a shallow walk costs one comparison per level and a deep one
// a thread start every few thousand levels. Past a fixed number of such moves
// the walk ends as an internal failure rather than growing without end.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace varno::platform {

// Bytes of stack left below the caller's frame on this thread.
std::size_t stack_left();

// Runs `work(context)` on a new thread with a large stack, waits for it and
// rethrows what it threw. Past the limit of nested moves it is the internal
// failure "the input nests too deeply".
void run_on_fresh_stack(void (*work)(void*), void* context);

// The least stack a level may need before it calls on: what one level of the
// deepest walk uses between two calls of `with_stack_room`, with room to spare.
#ifdef __SANITIZE_ADDRESS__
inline constexpr std::size_t kStackRedZone = 512 * 1024;
#else
inline constexpr std::size_t kStackRedZone = 128 * 1024;
#endif

// Calls `work()` and gives its result, on this thread's stack while it has
// room, else on a fresh one.
template <class Work>
auto with_stack_room(Work&& work) -> std::invoke_result_t<Work&> {
  using Result = std::invoke_result_t<Work&>;
  if (stack_left() >= kStackRedZone) return work();
  struct Call {
    Work& work;
    std::optional<Result> result;
  } call{work, std::nullopt};
  run_on_fresh_stack([](void* context) {
    Call& inner = *static_cast<Call*>(context);
    inner.result.emplace(inner.work());
  }, &call);
  return std::move(*call.result);
}

// The address range of the calling thread's stack, looked up once per
// thread; both ends are zero where the thread's stack cannot be told.
struct StackRange {
  std::uintptr_t low = 0;
  std::uintptr_t high = 0;
};
StackRange this_thread_stack();

// The stack a walk was last seen running on, kept by the walk itself so that
// each level compares its frame with two bounds in hand instead of asking
// the thread for them (a thread-local lookup, which a loadable module pays
// for with a call). A frame outside the range is on another thread's stack:
// the range is then looked up again, so a bound that went stale never lets a
// level run short of stack.
class StackBound {
 public:
  bool has_room() const {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return here >= range_.low + kStackRedZone && here < range_.high;
  }

 private:
  template <class Work>
  friend auto with_stack_room(StackBound& bound, Work&& work) -> std::invoke_result_t<Work&>;
  StackRange range_;
};

// with_stack_room for a walk that keeps its stack's bound in `bound`.
template <class Work>
auto with_stack_room(StackBound& bound, Work&& work) -> std::invoke_result_t<Work&> {
  using Result = std::invoke_result_t<Work&>;
  if (bound.has_room()) return work();
  if (stack_left() >= kStackRedZone) {
    bound.range_ = this_thread_stack();
    return work();
  }
  struct Call {
    StackBound& bound;
    Work& work;
    std::optional<Result> result;
  } call{bound, work, std::nullopt};
  run_on_fresh_stack([](void* context) {
    Call& inner = *static_cast<Call*>(context);
    // The fresh stack is the walk's while the work runs; the caller's bound
    // is given back however the work ends.
    struct Restore {
      StackBound& bound;
      StackRange saved;
      ~Restore() { bound.range_ = saved; }
    } restore{inner.bound, inner.bound.range_};
    inner.bound.range_ = this_thread_stack();
    inner.result.emplace(inner.work());
  }, &call);
  return std::move(*call.result);
}

}  // namespace varno::platform
