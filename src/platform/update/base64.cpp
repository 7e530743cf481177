/*
 * Decodes standard padded Base64. It trims the surrounding white space, requires a multiple of
 * four characters, and packs each group of four 6-bit values into a 24-bit integer from which up
 * to three bytes are taken.
 */
#include "platform/update/base64.h"

namespace update {

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // White space inside the text is not skipped, and valueOf rejects it later. Text that is empty
  // after trimming passes here and decodes to an empty vector.
  if (text.size() % 4 != 0) return std::nullopt;

  auto valueOf = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::vector<std::uint8_t> bytes;
  // Reserves three bytes per group; padding can only make the result shorter.
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t at = 0; at < text.size(); at += 4) {
    bool last = at + 4 == text.size();
    int padding = 0;
    std::uint32_t group = 0;
    for (std::size_t index = 0; index < 4; ++index) {
      char c = text[at + index];
      if (c == '=') {
        // Padding only at the end of the last group, at most two characters.
        if (!last || index < 2) return std::nullopt;
        ++padding;
        // Padding still shifts the group so the real characters stay in the top bits. "TQ==" gives
        // 19<<18 | 16<<12 = 0x4D0000, so only the byte 0x4D is kept.
        group <<= 6;
        continue;
      }
      int value = valueOf(c);
      // padding > 0 rejects a real character after "=", as in "TQ=A".
      if (value < 0 || padding > 0) return std::nullopt;
      group = (group << 6) | std::uint32_t(value);
    }
    bytes.push_back(std::uint8_t(group >> 16));
    // One "=" keeps two bytes and two keep one.
    if (padding < 2) bytes.push_back(std::uint8_t(group >> 8));
    if (padding < 1) bytes.push_back(std::uint8_t(group));
  }
  return bytes;
}

}  // namespace update
