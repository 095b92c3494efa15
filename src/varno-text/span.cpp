/*
 * Shifts a span by an unsigned offset and prints it for debugging.
 */
#include "varno-text/span.hpp"

#include <limits>

#include "platform/internal_error.hpp"

namespace varno::text {

Span operator+(Span span, std::uint32_t offset) {
  constexpr auto max = std::numeric_limits<std::uint32_t>::max();
  // Comparing with max - offset cannot wrap, while start + offset could; a sum of exactly max
  // still passes.
  if (span.start > max - offset || span.end > max - offset) {
    platform::internal_failure("Span +offset overflowed");
  }
  return Span{span.start + offset, span.end + offset};
}

std::ostream& operator<<(std::ostream& out, const Span& span) {
  return out << "Span { start: " << span.start << ", end: " << span.end << " }";
}

}  // namespace varno::text
