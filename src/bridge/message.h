// The messages between a page's bridge script and the native side. A message is text: a short
// header line that the UI thread reads, and for a call the key and the arguments, one JSON text a
// line, that a worker reads. Each message is answered, a refused one with an error reply:
//
//   "hello"                                 → {"generation":G}
//   "call G N\n<key as a JSON string>\n<argument JSON>\n…"
//                                           → {"id":N,"ok":true,"result":<json>}
//                                             {"id":N,"ok":false,"error":"…"}
//   "cancel G N"                            → null
//
// The page's JSON serialisation never writes a raw line break, so lines separate the parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace bridge {

// A whole message may be this long; a business page's calls are kilobytes. The page runtime
// object refuses longer calls itself (the build writes the same figure into it).
inline constexpr std::size_t kMaxMessageBytes = LUMENO_BRIDGE_MAX_MESSAGE_BYTES;
// A call passes at most this many arguments.
inline constexpr std::size_t kMaxArguments = 16;

enum class MessageType { Hello, Call, Cancel };

// What the header line says. `body` is the rest of a call's text, unread.
struct MessageHeader {
  MessageType type = MessageType::Hello;
  std::uint64_t generation = 0;
  std::uint64_t id = 0;
  std::string_view body;
};

// Reads the header line only; looks at no more than its first few dozen bytes.
lumeno::Result<MessageHeader> ParseMessageHeader(std::string_view message);

struct CallBody {
  std::string key;
  // Each argument's JSON text, unread.
  std::vector<std::string> arguments;
};

// Reads the key and splits the arguments of a call's body.
lumeno::Result<CallBody> ParseCallBody(std::string_view body);

// The refusal of a message longer than kMaxMessageBytes.
std::string TooLargeText(std::size_t bytes);

std::string EncodeHelloReply(std::uint64_t generation);
// `result` must be one JSON value.
std::string EncodeCallSuccess(std::uint64_t id, std::string_view result);
std::string EncodeCallFailure(std::uint64_t id, std::string_view error);

}  // namespace bridge
