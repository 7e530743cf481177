// Fuzzes the configuration decoder: it must never crash, and whatever it accepts must encode
// and decode back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "appstate/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decoded = appstate::DecodeConfig(text);
  if (!decoded) return 0;
  auto encoded = appstate::EncodeConfig(*decoded);
  if (!encoded) std::abort();  // a decoded record is always valid UTF-8 with a finite width
  auto again = appstate::DecodeConfig(*encoded);
  if (!again || !(*again == *decoded)) std::abort();
  auto reencoded = appstate::EncodeConfig(*again);
  if (!reencoded || *reencoded != *encoded) std::abort();
  return 0;
}
