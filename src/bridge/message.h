// The messages between a page's runtime object and the native side. The page sends JSON text;
// the native side answers each message with JSON text.
//
//   {"type":"hello"}                                      → {"generation":G}
//   {"type":"call","generation":G,"id":N,"key":K,"arguments":["<json>",…]}
//                                                         → {"id":N,"ok":true,"result":<json>}
//                                                           {"id":N,"ok":false,"error":"…"}
//   {"type":"cancel","generation":G,"id":N}               → null
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/error.h"

namespace bridge {

struct HelloMessage {};

struct CallMessage {
  std::uint64_t generation = 0;
  std::uint64_t id = 0;
  std::string key;
  std::vector<std::string> arguments;
};

struct CancelMessage {
  std::uint64_t generation = 0;
  std::uint64_t id = 0;
};

using PageMessage = std::variant<HelloMessage, CallMessage, CancelMessage>;

lumeno::Result<PageMessage> ParsePageMessage(std::string_view text);

std::string EncodeHelloReply(std::uint64_t generation);
// `result` must be one JSON value.
std::string EncodeCallSuccess(std::uint64_t id, std::string_view result);
std::string EncodeCallFailure(std::uint64_t id, std::string_view error);

}  // namespace bridge
