#pragma once
// Runs test code on a thread whose stack is as small as the worker threads of
// some hosts, so that a walk whose recursion follows the input's depth
// overflows there instead of passing on the main thread's large stack.

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <functional>

namespace varno::test_support {

// A quarter of what a host's worker thread has; AddressSanitizer's redzones
// make every frame several times larger, so its builds get four times that.
#ifdef __SANITIZE_ADDRESS__
inline constexpr std::size_t kSmallStack = 2048 * 1024;
#else
inline constexpr std::size_t kSmallStack = 512 * 1024;
#endif

inline void run_on_small_stack(std::function<void()> work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kSmallStack);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* argument) -> void* {
                  (*static_cast<std::function<void()>*>(argument))();
                  return nullptr;
                },
                &work),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

}  // namespace varno::test_support
