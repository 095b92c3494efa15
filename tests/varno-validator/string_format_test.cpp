/*
 * Checks each string format against texts it must accept and texts it must refuse. A case names
 * its format; expect_cases finds the rule of that name in the format table, runs its check on the
 * text and compares the answer. The order of the table is tested separately, since other code
 * picks a rule by its numeric code. Several cases record leniencies, such as a "+" standing in for
 * a leading digit, so a stricter parser would fail here.
 */
#include "varno-validator/validate/format/string_format.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace varno::validate::format {
namespace {

// The text owns its characters, so a case can hold a computed string or one with an embedded NUL.
struct FormatCase {
  std::string_view format;
  std::string text;
  bool valid;
};

// An unknown name fails the test but does not stop it: a fatal assertion cannot be used in a
// function that returns a value. The first rule is returned only because a reference has to refer
// to something, so the result that follows for such a case means nothing.
const StringFormatRule& rule_named(std::string_view name) {
  for (const auto& rule : kStringFormatRules) {
    if (rule.name == name) return rule;
  }
  ADD_FAILURE() << "no format " << name;
  return kStringFormatRules[0];
}

// The trace adds the format and text to a failure message, which would otherwise show just two
// booleans. A mismatch does not end the loop, so one run lists every wrong case.
void expect_cases(std::initializer_list<FormatCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + ": " + c.text);
    EXPECT_EQ(rule_named(c.format).check(c.text), c.valid);
  }
}

// The position of a rule is its code, so inserting or reordering formats changes what existing
// codes mean. A new format has to be added here at the same position.
TEST(StringFormat, TableHoldsTheFormatsByCode) {
  const std::string_view names[] = {"email", "hostname", "uri", "uri-reference", "uuid", "ipv4", "ipv6",
                                    "date-time", "date-time-local", "date", "time", "time-local", "regex",
                                    "json-pointer"};
  // Fatal, because the loop below indexes names by the size of the rule table and would read past
  // its end if the table were longer.
  ASSERT_EQ(kStringFormatRules.size(), std::size(names));
  for (std::uint8_t code = 0; code < kStringFormatRules.size(); ++code) {
    EXPECT_EQ(string_format_rule(code).name, names[code]);
  }
}

TEST(StringFormat, Dates) {
  // The layout is strict about width and separators, so a one-digit month or a "/" is refused, yet
  // a number may begin with "+": "+2" is read as month 2, which makes 2024-+2-29 a leap day. A "+"
  // after a digit, as in "1+", is not a number. The day is checked against the month and year,
  // which is why April 31 fails while December 31 passes.
  expect_cases({
      {"date", "2024-02-29", true},   // leap year
      {"date", "2000-02-29", true},   // divisible by 400
      {"date", "1900-02-29", false},  // divisible by 100 only
      {"date", "2023-02-29", false},
      {"date", "2023-02-28", true},
      {"date", "2023-04-30", true},
      {"date", "2023-04-31", false},
      {"date", "2023-12-31", true},
      {"date", "0000-01-01", true},
      {"date", "2024-13-01", false},
      {"date", "2024-00-10", false},
      {"date", "2024-01-00", false},
      {"date", "2024-+2-29", true},  // "+" in place of the month's first digit
      {"date", "+024-01-01", true},
      {"date", "2024-01-1+", false},
      {"date", "2024-1-01", false},
      {"date", "2024/01/01", false},
      {"date", "2024-01-01T", false},
      {"date", "\xEF\xBC\x92" "024-01-1", false},  // a full-width digit, ten bytes
  });
}

TEST(StringFormat, Times) {
  // Hours run to 23 and minutes to 59, in the time and in the offset alike, while seconds may
  // reach 60. "time" demands a "Z" in either case or an offset of sign, two-character hour, colon
  // and minute; "time-local" refuses both. In "++1:00" the first "+" is the sign and "+1" is the
  // hour.
  expect_cases({
      {"time", "12:00:00Z", true},
      {"time", "12:00:00z", true},
      {"time", "23:59:60Z", true},  // a leap second
      {"time", "23:59:61Z", false},
      {"time", "24:00:00Z", false},
      {"time", "12:60:00Z", false},
      {"time", "12:00:00.123+01:00", true},
      {"time", "12:00:00-23:59", true},
      {"time", "12:00:00+24:00", false},
      {"time", "12:00:00+01:60", false},
      {"time", "12:00:00+0100", false},
      {"time", "12:00:00+1:00", false},
      {"time", "12:00:00++1:00", true},  // the offset's hour may start with "+"
      {"time", "12:00:00", false},       // no offset
      {"time", "12:00:00.Z", false},     // a "." without digits
      {"time", "12:00:00 Z", false},
      {"time", "+1:00:00Z", true},
      {"time-local", "12:00:00", true},
      {"time-local", "23:59:60.999999", true},
      {"time-local", "12:00:00.", false},
      {"time-local", "12:00:00Z", false},
      {"time-local", "12:00", false},
      {"time-local", "12.00.00", false},
  });
  // The parser takes the time and any fraction, then returns what is left for the caller to judge,
  // so trailing text is no error at this level. A null result means that the time itself is
  // malformed, as with the one-digit seconds below.
  EXPECT_EQ(parse_partial_time("12:34:56.789rest"), "rest");
  EXPECT_EQ(parse_partial_time("12:34:56xyz"), "xyz");
  EXPECT_EQ(parse_partial_time("12:34:5"), std::nullopt);
}

TEST(StringFormat, DateTimes) {
  // The date and time parts keep their own rules: a wrong leap day fails even with a perfect time.
  // The separator may be "T", "t" or a space but cannot be left out, and the local form differs in
  // refusing an offset.
  expect_cases({
      {"date-time", "2024-02-29T12:00:00Z", true},
      {"date-time", "2024-02-29t12:00:00z", true},
      {"date-time", "2024-02-29 12:00:00+01:00", true},  // a space separates too
      {"date-time", "2023-02-29T12:00:00Z", false},
      {"date-time", "2024-02-29T12:00:00", false},
      {"date-time", "2024-02-2912:00:00Z", false},
      {"date-time", "2024-02-29", false},
      {"date-time-local", "2024-02-29T12:00:00", true},
      {"date-time-local", "2024-02-29 12:00:00.5", true},
      {"date-time-local", "2024-02-29T12:00:00Z", false},
      {"date-time-local", "2024-02-29T", false},
  });
}

// Some literals are split in two because a hex escape takes in every hex digit that follows:
// without the break before "cher", the "c" would become part of the escape for the byte BC.
TEST(StringFormat, Email) {
  // A quoted local part may hold spaces and "@" but must not be empty. An unquoted one may not
  // begin or end with a dot or have two in a row, and ends at 64 characters. A display name is
  // accepted if the address stands in a closed pair of angle brackets. Domain labels hold up to 63
  // characters and cannot begin or end with a hyphen.
  expect_cases({
      {"email", "joe.bloggs@example.com", true},
      {"email", "te~st@example.com", true},
      {"email", "a!#$%&'*+-/=?^_`{|}~@example.com", true},
      {"email", "\"joe bloggs\"@example.com", true},
      {"email", "\"joe@bloggs\"@example.com", true},  // split at the last "@"
      {"email", "\"a\\\"b\"@example.com", true},
      {"email", "\"a\"@example.com", true},
      {"email", "\"\"@example.com", false},
      {"email", "\"a\\\"@example.com", false},  // the closing quote is escaped
      {"email", "joe@[127.0.0.1]", true},
      {"email", "joe@[IPv6:::1]", true},
      {"email", "joe@[a\\b]", false},
      {"email", "j\xC3\xBC" "rgen@b\xC3\xBC" "cher.de", true},  // letters of any script
      {"email", "a@localhost", true},
      {"email", "Joe Bloggs <joe@example.com>", true},
      {"email", "Joe Bloggs <joe@example.com", false},
      {"email", "2962", false},
      {"email", ".test@example.com", false},
      {"email", "test.@example.com", false},
      {"email", "te..st@example.com", false},
      {"email", "a b@example.com", false},
      {"email", "@example.com", false},
      {"email", "a@", false},
      {"email", "a@-example.com", false},
      {"email", "a@example-.com", false},
      {"email", "a@example..com", false},
      {"email", std::string(64, 'a') + "@example.com", true},
      {"email", std::string(65, 'a') + "@example.com", false},
      {"email", "a@" + std::string(63, 'b') + ".com", true},
      {"email", "a@" + std::string(64, 'b') + ".com", false},
  });
}

TEST(StringFormat, HostnamesAgainstThePublicSuffixList) {
  std::string many_labels;  // 127 labels, 253 characters
  // 126 times "a." makes 252 characters, and the final "c" brings the name to the limit of 253.
  for (int i = 0; i < 126; ++i) many_labels += "a.";
  many_labels += "c";
  // The long names probe the total length: three labels of 63, three dots and 61 more characters
  // make 189 + 3 + 61 = 253, which passes, and one more character is refused. A single label ends
  // at 63. One trailing dot is accepted, but a lone dot or an empty label inside the name is not.
  expect_cases({
      {"hostname", "example.com", true},
      {"hostname", "example.com.", true},
      {"hostname", "localhost", true},
      {"hostname", "localhost.", true},
      {"hostname", "www.example.co.uk", true},
      {"hostname", "co.uk", true},          // a public suffix itself
      {"hostname", "foo.kawasaki.jp", true},  // under a wildcard rule
      {"hostname", "xn--bcher-kva.example", true},
      {"hostname", "b\xC3\xBC" "cher.example", true},
      {"hostname", "", false},
      {"hostname", ".", false},
      {"hostname", "..", false},
      {"hostname", "a..b", false},
      {"hostname", ".example.com", false},
      {"hostname", "-example.com", false},
      {"hostname", "example-.com", false},
      {"hostname", "ex_ample.com", false},
      {"hostname", "example.123", false},  // a numeric last label
      {"hostname", "123.example", true},
      {"hostname", std::string(63, 'a') + ".com", true},
      {"hostname", std::string(64, 'a') + ".com", false},
      {"hostname", std::string(64, 'a'), false},
      {"hostname", std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." +
                       std::string(61, 'd'), true},  // 253 characters
      {"hostname", std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." +
                       std::string(62, 'd'), false},
      {"hostname", many_labels, true},
      {"hostname", "a." + many_labels, false},  // 128 labels
  });
}

TEST(StringFormat, UrisAndReferences) {
  // "uri" needs a scheme, so "//example.com" and "/abs/path" fail there but pass as references,
  // and so does the empty text. A "%" must be followed by two hex digits, and a second "#" is
  // refused. Backslashes, spaces and "^" have to be percent-encoded.
  expect_cases({
      {"uri", "https://example.com/a?b#c", true},
      {"uri", "urn:isbn:0451450523", true},
      {"uri", "mailto:joe@example.com", true},
      {"uri", "file:///tmp/x", true},
      {"uri", "//example.com", false},
      {"uri", "/abs/path", false},
      {"uri", "relative", false},
      {"uri", "http://exa mple.com", false},
      {"uri", "", false},
      {"uri-reference", "https://example.com", true},
      {"uri-reference", "//example.com/a", true},
      {"uri-reference", "/abs/path", true},
      {"uri-reference", "a/b?c=d&e#frag", true},
      {"uri-reference", "%41b%2f", true},
      {"uri-reference", "", true},
      {"uri-reference", "#", true},
      {"uri-reference", "?#", true},
      {"uri-reference", "a b", false},
      {"uri-reference", "%4", false},
      {"uri-reference", "%GG", false},
      {"uri-reference", "a#b#c", false},
      {"uri-reference", "a?b?c#d?e", true},  // "?" inside a query or fragment
      {"uri-reference", "\\\\server\\share", false},
      {"uri-reference", "a^b", false},
  });
}

TEST(StringFormat, UuidsAndAddresses) {
  // Exactly 32 digits in mixed case, so dropping the first one below leaves 31 and must fail.
  const std::string hex32 = "0123456789abcdefABCDEF0123456789";
  // A UUID may be bare, hyphenated, hyphenated in braces, or hyphenated after "urn:uuid:". The
  // text with a missing hyphen has 36 characters like a proper one, so the places of the hyphens
  // matter and not just the length. The NUL case passes its length of 8 explicitly; otherwise the
  // string would end before the NUL and be a valid address. IPv6 texts take neither a zone nor
  // brackets.
  expect_cases({
      {"uuid", hex32, true},
      {"uuid", "2eb8aa08-aa98-11ea-b4aa-73b441d16380", true},
      {"uuid", "{2EB8AA08-AA98-11EA-B4AA-73B441D16380}", true},
      {"uuid", "{2eb8aa08-aa98-11ea-b4aa-73b441d1638}", false},  // 37 characters
      {"uuid", "URN:uuid:2eb8aa08-aa98-11ea-b4aa-73b441d16380", true},
      {"uuid", "urn:uuid:" + hex32, false},
      {"uuid", "2eb8aa08aa98-11ea-b4aa-73b441d163800", false},
      {"uuid", "2eb8aa08-aa98-11ea-b4aa-73b441d1638g", false},
      {"uuid", hex32.substr(1), false},
      {"ipv4", "192.168.0.1", true},
      {"ipv4", "0.0.0.0", true},
      {"ipv4", "255.255.255.255", true},
      {"ipv4", "256.0.0.1", false},
      {"ipv4", "1.2.3", false},
      {"ipv4", "01.2.3.4", false},
      {"ipv4", "1.2.3.4 ", false},
      {"ipv4", "0127.0.0.1", false},
      {"ipv4", std::string("1.2.3.4\0", 8), false},
      {"ipv6", "::1", true},
      {"ipv6", "::", true},
      {"ipv6", "2001:db8::1", true},
      {"ipv6", "1:2:3:4:5:6:7:8", true},
      {"ipv6", "ABCD:EF01::", true},
      {"ipv6", "::ffff:192.168.0.1", true},
      {"ipv6", "1:2:3:4:5:6:7:8:9", false},
      {"ipv6", "12345::", false},
      {"ipv6", "1::2::3", false},
      {"ipv6", "::1%eth0", false},
      {"ipv6", "[::1]", false},
      {"ipv6", "1.2.3.4", false},
  });
}

TEST(StringFormat, RegexAndJsonPointer) {
  expect_cases({
      {"regex", "^a+$", true},
      {"regex", "\\u0041", true},
      {"regex", "(?<n>x)\\k<n>", true},
      {"regex", "^(abc]", false},
      {"regex", "\\a", false},
      {"json-pointer", "", true},
      {"json-pointer", "/", true},
      {"json-pointer", "/foo/0", true},
      {"json-pointer", "/a~0b/~1", true},
      {"json-pointer", "a", false},
      {"json-pointer", "/a~2", false},
      {"json-pointer", "/a~", false},
  });
}

}  // namespace
}  // namespace varno::validate::format
