// Keys and signatures of downloads travel as text: standard Base64.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace update {

// Standard Base64 with padding; white space around the text is ignored. Nothing on bad input.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

}  // namespace update
