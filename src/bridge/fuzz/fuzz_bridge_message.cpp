// Feeds arbitrary bytes to the parser of messages from the page runtime.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto message = bridge::ParsePageMessage(std::string_view(reinterpret_cast<const char*>(data), size));
  if (message) {
    if (auto* call = std::get_if<bridge::CallMessage>(&*message)) (void)bridge::EncodeCallFailure(call->id, call->key);
  }
  return 0;
}
