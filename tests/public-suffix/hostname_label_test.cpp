#include "public-suffix/hostname_label.hpp"

#include <gtest/gtest.h>

#include <string>

namespace varno::public_suffix {
namespace {

using enum HostnameLabelError;

std::string repeat(std::string_view text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

struct LabelCase {
  std::string label;
  bool is_last;
  HostnameLabelError expected;
};

void expect_all(const std::vector<LabelCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(check_hostname_label(c.label, c.is_last)),
              static_cast<int>(c.expected))
        << '"' << c.label << "\" is_last=" << c.is_last;
  }
}

TEST(CheckHostnameLabel, CountsCharactersNotBytes) {
  expect_all({
      {"", false, EmptyLabel},
      {"", true, EmptyLabel},
      {repeat("a", 63), false, Valid},
      {repeat("a", 64), false, LabelTooLong},
      {repeat("é", 63), false, Valid},  // 126 bytes
      {repeat("é", 64), false, LabelTooLong},
      {"ab" + repeat("😀", 61), false, Valid},  // 246 bytes
      {"ab" + repeat("😀", 62), false, LabelTooLong},
      {repeat("a", 63) + "_", false, LabelTooLong},  // length is tested first
  });
}

TEST(CheckHostnameLabel, AllowsAsciiLettersDigitsAndInnerHyphens) {
  expect_all({
      {"-", false, InvalidFirstCharacter},
      {"_", false, InvalidFirstCharacter},
      {"/", false, InvalidFirstCharacter},
      {":", false, InvalidFirstCharacter},
      {"@", false, InvalidFirstCharacter},
      {"[", false, InvalidFirstCharacter},
      {"`", false, InvalidFirstCharacter},
      {"{", false, InvalidFirstCharacter},
      {"0", false, Valid},
      {"9", false, Valid},
      {"A", false, Valid},
      {"Z", false, Valid},
      {"z", false, Valid},
      {"-a", false, InvalidFirstCharacter},
      {"a-", false, InvalidLastCharacter},
      {"a_", false, InvalidLastCharacter},
      {"a_b", false, InvalidCharacter},
      {"a b", false, InvalidCharacter},
      {"a~b", false, InvalidCharacter},
      {"a\x7f" "b", false, InvalidCharacter},
      {std::string("a\0b", 3), false, InvalidCharacter},
      {"a-b", false, Valid},
      {"a--b", false, Valid},
      {"ab--cd", false, Valid},
  });
}

TEST(CheckHostnameLabel, LetsEveryCharacterOutsideAsciiPass) {
  expect_all({
      {"é", false, Valid},
      {"aé", false, Valid},
      {"a€b", false, Valid},
      {"😀", false, Valid},
      {"-é", false, InvalidFirstCharacter},
      {"é-", false, InvalidLastCharacter},
  });
}

TEST(CheckHostnameLabel, RejectsARightmostLabelThatReadsAsANumber) {
  expect_all({
      {"7", true, NumericLastLabel},
      {"007", true, NumericLastLabel},
      {"+12", true, NumericLastLabel},
      {"-12", true, NumericLastLabel},
      {"12.", true, NumericLastLabel},
      {".5", true, NumericLastLabel},
      {"-.5", true, NumericLastLabel},
      {"1.25", true, NumericLastLabel},
      {"1e5", true, NumericLastLabel},
      {"1E5", true, NumericLastLabel},
      {"1e+5", true, NumericLastLabel},
      {"1e-5", true, NumericLastLabel},
      {"1.e5", true, NumericLastLabel},
      {"1e400", true, NumericLastLabel},
      {"1e-400", true, NumericLastLabel},
      {repeat("9", 30), true, NumericLastLabel},
      {"inf", true, NumericLastLabel},
      {"INFINITY", true, NumericLastLabel},
      {"-NaN", true, NumericLastLabel},
      {"+Inf", true, NumericLastLabel},
      {"infinity", true, NumericLastLabel},
  });
}

TEST(CheckHostnameLabel, PassesOtherRightmostLabelsToTheCharacterTests) {
  expect_all({
      {"1e", true, Valid},
      {"e5", true, Valid},
      {"0x1f", true, Valid},
      {"infinit", true, Valid},
      {"nan0", true, Valid},
      {"1_0", true, InvalidCharacter},
      {"1e+", true, InvalidLastCharacter},
      {"+", true, InvalidFirstCharacter},
      {"-", true, InvalidFirstCharacter},
      {".e5", true, InvalidFirstCharacter},
      {" 1", true, InvalidFirstCharacter},
      {"1 ", true, InvalidLastCharacter},
      {"١٢٣", true, Valid},  // Arabic-Indic digits
      {"12", false, Valid},
      {"inf", false, Valid},
      {"1e5", false, Valid},
      {"-1", false, InvalidFirstCharacter},
      {"1.5", false, InvalidCharacter},
  });
}

}  // namespace
}  // namespace varno::public_suffix
