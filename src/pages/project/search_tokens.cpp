/*
 * Splits token-field text at ASCII or full-width commas, trims each piece of ASCII white space and
 * the ideographic space, and drops pieces that end up empty. While the user is still typing, the
 * text after the last comma comes back as `rest` for the field to keep. Once the input has ended,
 * that text becomes a token too.
 */
#include "pages/project/search_tokens.h"

#include <string>

namespace pages {
namespace {

constexpr std::string_view kIdeographicSpace = "\xe3\x80\x80";
constexpr std::string_view kFullWidthComma = "\xef\xbc\x8c";

// The byte length of the white space `text` starts with (or ends with, `atEnd`), or 0.
std::size_t spaceAt(std::string_view text, bool atEnd) {
  if (text.empty()) return 0;
  char c = atEnd ? text.back() : text.front();
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') return 1;
  bool ideographic = atEnd ? text.ends_with(kIdeographicSpace) : text.starts_with(kIdeographicSpace);
  return ideographic ? kIdeographicSpace.size() : 0;
}

std::string_view trim(std::string_view text) {
  while (std::size_t n = spaceAt(text, false)) text.remove_prefix(n);
  while (std::size_t n = spaceAt(text, true)) text.remove_suffix(n);
  return text;
}

}  // namespace

ui::TokenSplit SplitSearchTokens(std::string_view text, bool ended) {
  ui::TokenSplit cut;
  auto finish = [&](std::string_view piece) {
    std::string_view token = trim(piece);
    if (!token.empty()) cut.tokens.emplace_back(token);
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    // The full-width comma is three UTF-8 bytes, so a match skips all three. Any other byte
    // advances one at a time.
    std::size_t width = text.substr(i).starts_with(kFullWidthComma) ? kFullWidthComma.size() : text[i] == ',' ? 1 : 0;
    if (width == 0) {
      ++i;
      continue;
    }
    finish(text.substr(start, i - start));
    i += width;
    start = i;
  }
  // "a， ,b" not ended gives the token "a" (the blank middle piece is dropped) and the rest "b".
  if (ended) {
    finish(text.substr(start));
  } else {
    cut.rest = std::string(text.substr(start));
  }
  return cut;
}

}  // namespace pages
