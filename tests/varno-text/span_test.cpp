#include "varno-text/span.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/internal_error.hpp"

namespace varno::text {
namespace {

TEST(Span, AddingAnOffsetMovesBothEnds) {
  EXPECT_EQ((Span{3, 7} + 10), (Span{13, 17}));
  std::ostringstream out;
  out << Span{3, 7};
  EXPECT_EQ(out.str(), "Span { start: 3, end: 7 }");
}

TEST(Span, PassingThe32BitRangeIsAnInternalFailure) {
  EXPECT_THROW((void)(Span{0, 0xFFFFFFF0u} + 0x20u), platform::InternalError);
}

}  // namespace
}  // namespace varno::text
