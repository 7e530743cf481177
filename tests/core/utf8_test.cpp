// The shared UTF-8 decoder: what counts as well-formed, and encoding back.
#include <gtest/gtest.h>

#include <string>

#include "core/utf8.h"

namespace lumeno::utf8 {
namespace {

TEST(Utf8, DecodesWellFormedSequencesAndRefusesTheRest) {
  struct Case {
    std::string text;
    char32_t codePoint;
    std::size_t length;
  };
  const Case cases[] = {
      {"A", 'A', 1},
      {std::string(1, '\0'), 0, 1},
      {"\xc2\x80", 0x80, 2},
      {"\xdf\xbf", 0x7ff, 2},
      {"\xe4\xb8\xad", 0x4e2d, 3},  // 中
      {"\xed\x9f\xbf", 0xd7ff, 3},  // just below the surrogates
      {"\xef\xbf\xbf", 0xffff, 3},
      {"\xf0\x9f\x98\x80", 0x1f600, 4},
      {"\xf4\x8f\xbf\xbf", 0x10ffff, 4},
      {"\x80", 0, 0},              // a continuation byte on its own
      {"\xc0\x80", 0, 0},          // overlong
      {"\xc1\xbf", 0, 0},          // overlong
      {"\xe0\x9f\xbf", 0, 0},      // overlong
      {"\xf0\x8f\xbf\xbf", 0, 0},  // overlong
      {"\xed\xa0\x80", 0, 0},      // an encoded surrogate
      {"\xf4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xf5\x80\x80\x80", 0, 0},
      {"\xff", 0, 0},
      {"\xe4\xb8", 0, 0},      // cut short at the end of the text
      {"\xe4\x41\xad", 0, 0},  // cut short by an ASCII byte
  };
  for (const Case& c : cases) {
    Decoded decoded = Decode(c.text, 0);
    EXPECT_EQ(decoded.length, c.length) << testing::PrintToString(c.text);
    if (c.length != 0) {
      EXPECT_EQ(decoded.codePoint, c.codePoint) << testing::PrintToString(c.text);
      EXPECT_EQ(IsValid(c.text), c.length == c.text.size());
    } else {
      EXPECT_FALSE(IsValid(c.text)) << testing::PrintToString(c.text);
    }
  }
  // Decoding starts where it is told and never reads past the text's end.
  EXPECT_EQ(Decode(std::string_view("a\xe4\xb8\xad", 3), 1).length, 0u);
  EXPECT_EQ(Decode("a\xe4\xb8\xad", 1).codePoint, 0x4e2du);
  EXPECT_TRUE(IsValid(""));
  EXPECT_FALSE(IsValid("中文\xff"));
}

TEST(Utf8, AppendWritesWhatDecodeReads) {
  for (char32_t codePoint : {0x0u, 0x7fu, 0x80u, 0x7ffu, 0x800u, 0x4e2du, 0xfffdu, 0xffffu, 0x10000u, 0x10ffffu}) {
    std::string text;
    Append(text, codePoint);
    Decoded decoded = Decode(text, 0);
    EXPECT_EQ(decoded.codePoint, codePoint);
    EXPECT_EQ(decoded.length, text.size()) << static_cast<unsigned>(codePoint);
  }
}

}  // namespace
}  // namespace lumeno::utf8
