/*
 * Turns the message of a broken invariant into an InternalError.
 */
#include "platform/internal_error.hpp"

namespace varno::platform {

void internal_failure(const std::string& message) { throw InternalError(message); }

}  // namespace varno::platform
