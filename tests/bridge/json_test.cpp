// The JSON reader and writer pages' arguments and the log lines go through.
#include <gtest/gtest.h>

#include "bridge/json_reader.h"
#include "bridge/json_writer.h"

namespace bridge::json {
namespace {

// Folds a parse or write failure into one text starting "error: ", so each case compares a single
// string whichever step fails.
std::string roundTrip(std::string_view text) {
  auto value = Parse(text);
  if (!value) return "error: " + value.error().message;
  std::string out;
  if (auto written = AppendValue(out, *value); !written) return "error: " + written.error().message;
  return out;
}

// Writing normalises the text. White space goes, number text stays as written (-0 and 1.5e+3
// survive), members are sorted and escapes are decoded. Non-ASCII text is written raw, but <, >,
// &, U+2028 and U+2029 are escaped. Each bad UTF-8 byte becomes its own U+FFFD, so an encoded
// surrogate's three bytes give three.
TEST(Json, ReadsAndWritesValues) {
  struct Case {
    std::string_view input, output;
  } cases[] = {
      {"  null ", "null"},
      {"[true,false,-0,1.5e+3,0.25]", "[true,false,-0,1.5e+3,0.25]"},
      {R"({"b":1,"a":{"d":[],"c":{}}})", R"({"a":{"c":{},"d":[]},"b":1})"},  // members sorted at every level
      {R"("\u00e9\ud83d\ude00\/")", "\"é😀/\""},
      {R"("\ud800x")", "\"\xef\xbf\xbdx\""},  // a lone surrogate becomes U+FFFD
      {"\"a\xff\"", R"("a\ufffd")"},          // invalid UTF-8 is read, then replaced on output
      {R"("<a href='x'>&</a>")", R"("\u003ca href='x'\u003e\u0026\u003c/a\u003e")"},
      {"\"\xe2\x80\xa8\xe2\x80\xa9\"", R"("\u2028\u2029")"},
      {R"("\u0001\b\f\n\r\t\"\\")", R"("\u0001\b\f\n\r\t\"\\")"},
      {"\"\xe4\xb8\xad\xe6\x96\x87\"", "\"中文\""},
      {"\"\xed\xa0\x80\"", R"("\ufffd\ufffd\ufffd")"},  // an encoded surrogate is not valid UTF-8
  };
  for (const Case& test : cases) EXPECT_EQ(roundTrip(test.input), test.output) << test.input;
}

// Covers a trailing comma, a leading zero, a fraction without digits, a raw newline, an unknown or
// short escape, text after the value, an unquoted key and an unterminated string.
TEST(Json, RejectsMalformedText) {
  for (std::string_view input : {"", "{", "[1,]", "{\"a\" 1}", "01", "1.", "-", "tru", "\"a\nb\"", "\"\\x\"",
                                 "\"\\u12\"", "[1] 2", "{a:1}", "\"open"}) {
    auto value = Parse(input);
    ASSERT_FALSE(value) << input;
    EXPECT_TRUE(value.error().message.starts_with("invalid JSON at byte ")) << value.error().message;
  }
}

// The parser keeps both members in order and leaves refusing a repeated name to the request
// decoders.
TEST(Json, KeepsDuplicateMembersForTheDecoder) {
  auto value = Parse(R"({"a":1,"a":2})");
  ASSERT_TRUE(value);
  ASSERT_EQ(value->members.size(), 2u);
  EXPECT_EQ(value->members[1].value.text, "2");
}

// The depth limit is inclusive: ten nested arrays pass with maxDepth 10 and fail with 9.
TEST(Json, EnforcesLimits) {
  std::string deep(10, '[');
  deep += std::string(10, ']');
  EXPECT_TRUE(Parse(deep, {.maxDepth = 10}));
  auto tooDeep = Parse(deep, {.maxDepth = 9});
  ASSERT_FALSE(tooDeep);
  EXPECT_NE(tooDeep.error().message.find("nesting is deeper than 9 levels"), std::string::npos);

  // The size counts the whole text, quotes included: 6 letters plus 2 quotes are 8 bytes, over the
  // limit of 4.
  auto tooLarge = Parse("\"abcdef\"", {.maxBytes = 4});
  ASSERT_FALSE(tooLarge);
  EXPECT_EQ(tooLarge.error().message, "JSON text of 8 bytes is larger than the 4 bytes allowed");

  // Nesting far beyond the limit fails cleanly instead of exhausting the stack.
  EXPECT_FALSE(Parse(std::string(1'000'000, '['), {.maxBytes = 2'000'000}));
}

// The writer checks a number's text instead of trusting the Number kind.
TEST(Json, RefusesToWriteAnInvalidNumber) {
  Value value{.kind = Kind::Number, .text = "NaN"};
  std::string out;
  auto written = AppendValue(out, value);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, "\"NaN\" is not a JSON number");
}

}  // namespace
}  // namespace bridge::json
