// Decoding and encoding of UTF-8, shared by every place that reads text byte by byte: the JSON
// reader and writers, message quoting and the update window's page data.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumeno::utf8 {

// U+FFFD, written in place of bytes that are not valid UTF-8.
inline constexpr char32_t kReplacement = 0xfffd;

// One character read from a text.
struct Decoded {
  char32_t codePoint = 0;
  // Bytes the character takes; 0 when the byte read starts no well-formed sequence.
  std::size_t length = 0;
};

// Reads the character at text[index] (index must be inside the text). Overlong forms, encoded
// surrogates, values past U+10FFFF and sequences cut short are not well-formed.
Decoded Decode(std::string_view text, std::size_t index);

// True when the whole text is well-formed UTF-8.
bool IsValid(std::string_view text);

// Appends the UTF-8 form of a code point (up to U+10FFFF).
void Append(std::string& out, char32_t codePoint);

}  // namespace lumeno::utf8
