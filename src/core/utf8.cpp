// UTF-8 decoding checks the second byte's range per lead byte, which rules out overlong forms,
// surrogates and values past U+10FFFF without a second pass over the decoded value.
#include "core/utf8.h"

namespace lumeno::utf8 {

// The lead byte sets the sequence length and the payload bits. For the four special leads, the
// allowed range of the second byte is narrowed. Six bits from each continuation byte are then
// folded in. Example: E2 82 AC gives length 3 and start 0x2, then (0x2<<6)|0x02 = 0x82, then
// (0x82<<6)|0x2C = 0x20AC.
Decoded Decode(std::string_view text, std::size_t index) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(index);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t codePoint;
  unsigned char low = 0x80, high = 0xbf;  // allowed range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    codePoint = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    codePoint = lead & 0x0f;
    if (lead == 0xe0) low = 0xa0;   // overlong
    if (lead == 0xed) high = 0x9f;  // surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xf0) low = 0x90;   // overlong
    if (lead == 0xf4) high = 0x8f;  // past U+10FFFF
  } else {
    // C0, C1, F5 to FF and bare continuation bytes start no sequence, and the empty Decoded
    // (length 0) reports that.
    return {};
  }
  // Comparing against the remaining size means index + length is never computed; since index is
  // inside the text, the subtraction cannot wrap.
  if (length > text.size() - index) return {};
  // Only the second byte gets a narrowed range; the loop checks every continuation byte for the
  // 10xxxxxx form.
  if (byte(index + 1) < low || byte(index + 1) > high) return {};
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char next = byte(index + k);
    if ((next & 0xc0) != 0x80) return {};
    codePoint = (codePoint << 6) | (next & 0x3f);
  }
  return {codePoint, length};
}

bool IsValid(std::string_view text) {
  std::size_t index = 0;
  while (index < text.size()) {
    // ASCII bytes are stepped over without calling Decode.
    if (static_cast<unsigned char>(text[index]) < 0x80) {
      ++index;
      continue;
    }
    // Length 0 means ill-formed, which includes a sequence cut off at the end of the text.
    std::size_t length = Decode(text, index).length;
    if (length == 0) return false;
    index += length;
  }
  return true;
}

// The byte count follows from the value's range, for values up to U+10FFFF. Example: U+00E9 gives
// 0xC0|3 = C3, then 0x80|0x29 = A9.
void Append(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3f)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3f)));
  }
}

}  // namespace lumeno::utf8
