// Feeds arbitrary bytes to the readers of messages from the page's bridge script.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto header = bridge::ParseMessageHeader(std::string_view(reinterpret_cast<const char*>(data), size));
  if (header && header->type == bridge::MessageType::Call) {
    if (auto call = bridge::ParseCallBody(header->body)) (void)bridge::EncodeCallFailure(header->id, call->key);
  }
  return 0;
}
