#pragma once
// Broken invariants that no input can cause. They are the only exceptions the
// system throws; the module boundary turns them into a "GenericFailure" error.

#include <stdexcept>
#include <string>

namespace varno::platform {

class InternalError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

[[noreturn]] void internal_failure(const std::string& message);

}  // namespace varno::platform
