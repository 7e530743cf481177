// The strict JSON reader and the compact writer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/json.h"

namespace lumeno::json {
namespace {

TEST(Json, ParsesAndWritesBackCompactly) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {" \t\r\n{ \"b\" : [ 1 , -0.50e+3, true, false, null ], \"a\": {} } \n",
       R"({"b":[1,-0.50e+3,true,false,null],"a":{}})"},
      {R"("\"\\\/\b\f\n\r\t\u0041\u00e9\u4e2d\ud83d\ude00")", "\"\\\"\\\\/\\b\\f\\n\\r\\tAé中😀\""},
      {"\"中文 stays\"", "\"中文 stays\""},
      {"[[],[[]],{\"\":\"\"}]", "[[],[[]],{\"\":\"\"}]"},
      {"-0", "-0"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
  };
  for (const Case& c : cases) {
    auto value = Parse(c.text);
    // The result is expected-like: on failure its error() message is streamed after the case's
    // text, so the report names both the input and the parser's reason.
    ASSERT_TRUE(value) << c.text << ": " << value.error().message;
    EXPECT_EQ(Write(*value), c.written);
  }
}

// With rejectDuplicateNames off, both "z" members are kept in document order.
TEST(Json, KeepsMemberOrderAndFindsTheLastOfAName) {
  ParseOptions lenient;
  lenient.rejectDuplicateNames = false;
  auto value = Parse(R"({"z":1,"a":2,"z":3})", lenient);
  ASSERT_TRUE(value);
  ASSERT_EQ(value->members.size(), 3u);
  EXPECT_EQ(value->members[0].name, "z");
  EXPECT_EQ(value->members[1].name, "a");
  // Find returns the later of two same-named members, here the one whose text is "3", and compares
  // names case-sensitively, so "Z" finds nothing.
  EXPECT_EQ(value->Find("z")->text, "3");
  EXPECT_EQ(value->Find("Z"), nullptr);
  // offset is the zero-based byte where the member's value starts: in {"z":1,"a":2,"z":3} the '{'
  // is byte 0, the name "a" takes bytes 7 to 9, ':' is byte 10, and the 2 is byte 11.
  EXPECT_EQ(value->Find("a")->offset, 11u);
}

// The prefix "JSON error at byte N:" gives the zero-based offset of the byte at fault. For "{} x"
// it is 3, the 'x'. For "01" it is 1, the second digit. For the repeated "a" it is 13, where the
// second "a" name starts. For "" it is 0 and for "  " it is 2, the end reached after the
// whitespace. Some cases give only the distinctive tail of the message.
TEST(Json, RejectsMalformedTextNamingTheByte) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"", "JSON error at byte 0: unexpected end of input"},
      {"  ", "JSON error at byte 2: unexpected end of input"},
      {"{} x", "JSON error at byte 3: unexpected data after the JSON value"},
      {"[1,]", "JSON error at byte 3: unexpected character ']'"},
      {"[1 2]", "JSON error at byte 3: expected ',' or ']'"},
      {"{\"a\" 1}", "JSON error at byte 5: expected ':'"},
      {"{\"a\":1,\"b\":2,\"a\":3}", "JSON error at byte 13: the member name \"a\" occurs twice"},
      {"01", "JSON error at byte 1: a number must not start with a leading zero"},
      {"1.", "digit was expected after the decimal point"},
      {"-", "a digit was expected in the number"},
      {"1e+", "a digit was expected in the exponent"},
      {"+1", "unexpected character '+'"},
      {"tru", "invalid literal, expected true"},
      {"NaN", "unexpected character 'N'"},
      {"\"a\tb\"", "JSON error at byte 2: control character 0x09 inside a string"},
      {"\"\\x41\"", "JSON error at byte 1: invalid escape \\'x'"},
      {"\"\\u12G4\"", "four hexadecimal digits"},
      {"\"\\ud800\"", "lone surrogate"},
      {"\"\\udc00\\ud800\"", "lone surrogate"},
      {"\"\xff\"", "JSON error at byte 1: the text is not valid UTF-8"},
      {"\"\xc0\x80\"", "not valid UTF-8"},          // overlong
      {"\"\xed\xa0\x80\"", "not valid UTF-8"},      // an encoded surrogate
      {"\"\xf4\x90\x80\x80\"", "not valid UTF-8"},  // past U+10FFFF
      {"\"\xe4\xb8\"", "not valid UTF-8"},          // cut short
      {"\"abc", "unexpected end of input inside a string"},
      {"\xef\xbb\xbf{}", "unexpected character 0xef"},  // no byte-order mark
  };
  for (const Case& c : cases) {
    auto value = Parse(c.text);
    ASSERT_FALSE(value) << c.text;
    // The expected text only has to occur somewhere in the message, which lets the short cases
    // above skip the byte prefix.
    EXPECT_NE(value.error().message.find(c.message), std::string::npos) << c.text << " gave " << value.error().message;
  }
}

TEST(Json, LimitsNestingDepth) {
  // nested(n) builds n '[' followed by n ']', e.g. nested(2) is "[[]]".
  auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(Parse(nested(512)));
  auto tooDeep = Parse(nested(513));
  ASSERT_FALSE(tooDeep);
  // Byte 512 is the zero-based position of the 513th '[', the first one beyond the 512 levels that
  // parse.
  EXPECT_NE(tooDeep.error().message.find("byte 512: arrays and objects are nested too deeply"), std::string::npos);
  // Far deeper input fails the same way instead of exhausting the stack.
  EXPECT_FALSE(Parse(std::string(200000, '[')));
  EXPECT_FALSE(Parse(std::string(200000, '{')));
}

TEST(Json, LenientOptionsKeepInvalidBytesAndRepeatedNames) {
  ParseOptions lenient;
  lenient.validateUtf8 = false;
  lenient.rejectDuplicateNames = false;
  auto value = Parse("{\"a\":\"x\xffy\",\"a\":\"\\ud800\"}", lenient);
  ASSERT_TRUE(value) << value.error().message;
  // With validateUtf8 off, the invalid byte is copied into the string's text unchanged.
  EXPECT_EQ(value->members[0].value.text, "x\xffy");
  // Even when lenient, the lone surrogate escape does not produce an encoded surrogate. It becomes
  // U+FFFD, the replacement character, whose UTF-8 bytes are EF BF BD.
  EXPECT_EQ(value->members[1].value.text, "\xef\xbf\xbd");
}

TEST(Json, FindsRepeatedNamesInLargeObjects) {
  std::string text = "{";
  // Each of the 100 members k0 to k99 is followed by a comma, so the text is ready for exactly one
  // more member and a closing brace.
  for (int i = 0; i < 100; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  auto unique = Parse(text + "\"last\":0}");
  ASSERT_TRUE(unique) << unique.error().message;
  EXPECT_EQ(unique->members.size(), 101u);
  // The repeated name "k3" comes about 96 members after its first use, so the duplicate check must
  // cover the whole object, not only nearby members.
  auto repeated = Parse(text + "\"k3\":0}");
  ASSERT_FALSE(repeated);
  EXPECT_NE(repeated.error().message.find("\"k3\" occurs twice"), std::string::npos);
}

// AsInt64 accepts only integer text within the int64 range: "1.0" and "1e2" are refused although
// their values are whole, and values one past either end are refused too. AsFloat refuses values
// that round to infinity, but lets tiny values underflow. 1e-50 and 1e-400 become 0, and 1e-45
// rounds to the smallest positive subnormal float.
TEST(Json, ConvertsNumbersWithinTheirRange) {
  struct Case {
    const char* text;
    bool intOk;
    std::int64_t integer;
    bool floatOk;
    float single;
  };
  const Case cases[] = {
      {"0", true, 0, true, 0.0f},
      {"-9223372036854775808", true, INT64_MIN, true, -9.223372e18f},
      {"9223372036854775807", true, INT64_MAX, true, 9.223372e18f},
      {"9223372036854775808", false, 0, true, 9.223372e18f},
      {"-9223372036854775809", false, 0, true, -9.223372e18f},
      {"1.0", false, 0, true, 1.0f},
      {"1e2", false, 0, true, 100.0f},
      {"300.5", false, 0, true, 300.5f},
      {"3.4028235e38", false, 0, true, 3.4028235e38f},
      {"3.40282356e38", false, 0, true, 3.4028235e38f},  // rounds down to the largest float
      {"3.4028236e38", false, 0, false, 0},              // past half a step: infinity
      {"3.5e38", false, 0, false, 0},
      {"-1e39", false, 0, false, 0},
      {"1e400", false, 0, false, 0},
      {"1e-50", false, 0, true, 0.0f},
      {"1e-400", false, 0, true, 0.0f},
      {"0.000000000000000000000000000000000000000000001", false, 0, true, 1e-45f},
  };
  for (const Case& c : cases) {
    auto value = Parse(c.text);
    ASSERT_TRUE(value) << c.text;
    auto integer = value->AsInt64();
    EXPECT_EQ(integer.has_value(), c.intOk) << c.text;
    // The value is compared only when a result was both expected and produced. If has_value()
    // disagreed, the check above has already failed, and this guard avoids dereferencing an empty
    // result.
    if (c.intOk && integer) {
      EXPECT_EQ(*integer, c.integer) << c.text;
    }
    auto single = value->AsFloat();
    EXPECT_EQ(single.has_value(), c.floatOk) << c.text;
    if (c.floatOk && single) {
      EXPECT_FLOAT_EQ(*single, c.single) << c.text;
    }
  }
  auto text = Parse("\"1\"");
  ASSERT_TRUE(text);
  // A string holding digits is not converted; AsInt64 fails with its own message.
  EXPECT_EQ(text->AsInt64().error().message, "a string is not a number");
  auto big = Parse("1e400");
  ASSERT_TRUE(big);
  // 1e400 is beyond the double range as well, so AsDouble refuses it just as AsFloat does.
  EXPECT_FALSE(big->AsDouble());
}

TEST(Json, AppendStringEscapesOnlyWhatJsonRequires) {
  // Raw control bytes, DEL, a line separator, HTML characters and a NUL inside the text.
  constexpr char kRaw[] = "a\"b\\c/\x01\x1f\x7f\b\f\n\r\t中\xe2\x80\xa8<&>\0z";
  // sizeof kRaw - 1 drops only the array's terminating NUL. The NUL before 'z' therefore stays in
  // the string, where building from a plain char pointer would stop at it.
  const std::string raw(kRaw, sizeof kRaw - 1);
  std::string out;
  AppendString(out, raw);
  EXPECT_EQ(out, std::string("\"a\\\"b\\\\c/\\u0001\\u001f\x7f\\b\\f\\n\\r\\t中\xe2\x80\xa8<&>\\u0000z\""));
  auto back = Parse(out);
  ASSERT_TRUE(back);
  // Parsing the escaped output gives back exactly the original bytes, embedded NUL included.
  EXPECT_EQ(back->text, raw);
}

TEST(Json, ReportsTheProblemForCallersThatWordItThemselves) {
  struct Case {
    std::string text;
    Problem problem;
    std::size_t offset;
    std::string subject;
  };
  const Case cases[] = {
      {"{\"Column\":", Problem::EndBeforeValue, 10, ""}, {"{\"n\":NaN}", Problem::UnexpectedCharacter, 5, "N"},
      {"[1,]", Problem::UnexpectedCharacter, 3, "]"},    {"{", Problem::EndBeforeMemberName, 1, ""},
      {"{\"a\":1", Problem::EndInObject, 6, ""},         {"{\"a\":1,\"a\":2}", Problem::DuplicateName, 7, "a"},
      {"nul", Problem::InvalidLiteral, 0, "null"},       {"\"\\u12\"", Problem::ShortUnicodeEscape, 3, ""},
      {"\"\\u12G4\"", Problem::BadUnicodeEscape, 3, ""}, {"\"a\x01\"", Problem::ControlCharacter, 2, "\x01"},
  };
  for (const Case& c : cases) {
    SyntaxError error;
    // {} passes default ParseOptions, so duplicate names are rejected here.
    ASSERT_FALSE(Parse(c.text, {}, error)) << c.text;
    EXPECT_EQ(error.problem, c.problem) << c.text;
    EXPECT_EQ(error.offset, c.offset) << c.text;
    EXPECT_EQ(error.subject, c.subject) << c.text;
  }
}

TEST(Json, RefusesTextsLongerThanTheLimitBeforeReadingThem) {
  ParseOptions small;
  small.maxBytes = 4;
  // maxBytes is inclusive: the four-byte "[12]" is accepted.
  EXPECT_TRUE(Parse("[12]", small));
  // Refused for its length alone, though it is not JSON either.
  SyntaxError error;
  auto tooLong = Parse("[12]x", small, error);
  ASSERT_FALSE(tooLong);
  EXPECT_EQ(error.problem, Problem::TooLarge);
  // The five-byte text fails as TooLarge at byte 4, the first byte past the limit, not as trailing
  // data after the array.
  EXPECT_EQ(tooLong.error().message, "JSON error at byte 4: the text is longer than the 4 bytes allowed");
}

TEST(Json, IsNumberAcceptsExactlyJsonNumbers) {
  // The whole text must match the JSON number grammar. There must be no surrounding whitespace.
  // The only sign allowed is a leading '-'. There must be no leading zero before further digits,
  // digits on both sides of '.', and at least one exponent digit. Hex, NaN and Infinity are
  // refused.
  for (std::string_view text : {"0", "-0", "12", "-1.5e+3", "2E-7", "0.25"}) EXPECT_TRUE(IsNumber(text)) << text;
  for (std::string_view text : {"", "01", "-", "1.", ".5", "+1", "1e", " 1", "1 ", "NaN", "Infinity", "0x10", "[1]"}) {
    EXPECT_FALSE(IsNumber(text)) << text;
  }
}

TEST(Json, AppendValueTakesAnEscaperAndAMemberOrder) {
  auto value = Parse(R"({"b":"<1>","a":{"d":[2],"c":null},"b2":true})");
  ASSERT_TRUE(value);
  // The escaper writes names and string values alike. This one wraps them in single quotes without
  // escaping anything, which makes its use visible in the output.
  auto shout = [](std::string& out, std::string_view text) {
    out += '\'';
    out += text;
    out += '\'';
  };
  std::string sorted;
  ASSERT_TRUE(AppendValue(sorted, *value, {.appendString = shout, .memberOrder = MemberOrder::ByName}));
  // MemberOrder::ByName sorts members at every level, so "a" comes before "b", "c" before "d"
  // inside "a", and "b" before "b2" because a prefix sorts first. Arrays keep their order.
  EXPECT_EQ(sorted, "{'a':{'c':null,'d':[2]},'b':'<1>','b2':true}");
  std::string inOrder;
  ASSERT_TRUE(AppendValue(inOrder, *value, {}));
  // Default options give the same output as Write.
  EXPECT_EQ(inOrder, Write(*value));

  // A hand-built Value bypasses the parser, so AppendValue checks number text itself and fails
  // rather than writing "1e" into the output.
  Value bad{.kind = Kind::Array, .items = {Value{.kind = Kind::Number, .text = "1e"}}};
  std::string out;
  auto written = AppendValue(out, bad, {});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, "\"1e\" is not a JSON number");
}

}  // namespace
}  // namespace lumeno::json
