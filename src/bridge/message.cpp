/*
 * Parses the text protocol between a page's bridge script and the native side, and formats its
 * replies. ParseMessageHeader sorts the first line into hello, call or cancel. For a call it
 * returns the rest as a body view into the caller's text, and ParseCallBody splits that body into
 * a JSON-string key and one argument text per line.
 */
#include "bridge/message.h"

#include <fmt/format.h>

#include <charconv>

#include "bridge/json_reader.h"
#include "bridge/json_writer.h"
#include "core/try.h"

namespace bridge {
namespace {

// "cancel" + two counters of at most 20 digits + separators, with room to spare.
constexpr std::size_t kMaxHeaderBytes = 64;
// A key is a service and an operation name.
constexpr json::Limits kKeyLimits{.maxBytes = 256, .maxDepth = 1};

// Only decimal digits that fill the whole text pass: "17" gives 17, while "", "-1", "1x" or
// anything above UINT64_MAX fails.
lumeno::Result<std::uint64_t> counter(std::string_view text, std::string_view name) {
  std::uint64_t number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    return lumeno::Fail(fmt::format("the {} of the message is not a whole number", name));
  return number;
}

}  // namespace

lumeno::Result<MessageHeader> ParseMessageHeader(std::string_view message) {
  // Only the first 65 bytes are searched, so a 64-byte line still ends in a newline that is found.
  std::string_view head = message.substr(0, kMaxHeaderBytes + 1);
  std::size_t lineEnd = head.find('\n');
  // Without a newline, a message of at most 64 bytes is itself the header line, as for hello and
  // cancel.
  if (lineEnd == std::string_view::npos && message.size() > kMaxHeaderBytes)
    return lumeno::Fail("the message has no header line");
  std::string_view line = head.substr(0, lineEnd);
  MessageHeader header;
  if (lineEnd != std::string_view::npos) header.body = message.substr(lineEnd + 1);

  std::size_t firstSpace = line.find(' ');
  std::string_view type = line.substr(0, firstSpace);
  if (type == "hello" && firstSpace == std::string_view::npos && lineEnd == std::string_view::npos) return header;
  if (type != "call" && type != "cancel") return lumeno::Fail("unknown message type");
  header.type = type == "call" ? MessageType::Call : MessageType::Cancel;
  if (header.type == MessageType::Call && lineEnd == std::string_view::npos) return lumeno::Fail("the call has no key");
  if (header.type == MessageType::Cancel && lineEnd != std::string_view::npos)
    return lumeno::Fail("a cancellation has no body");

  // "cancel 3 17" gives generation 3 and id 17. "cancel" alone has no call id, and "cancel 3 17 x"
  // fails on the id text "17 x".
  std::string_view numbers = firstSpace == std::string_view::npos ? std::string_view{} : line.substr(firstSpace + 1);
  std::size_t secondSpace = numbers.find(' ');
  if (secondSpace == std::string_view::npos) return lumeno::Fail("the message has no call id");
  auto generation = counter(numbers.substr(0, secondSpace), "generation");
  LUMENO_TRY(generation);
  auto id = counter(numbers.substr(secondSpace + 1), "call id");
  LUMENO_TRY(id);
  header.generation = *generation;
  header.id = *id;
  return header;
}

lumeno::Result<CallBody> ParseCallBody(std::string_view body) {
  CallBody call;
  std::size_t lineEnd = body.find('\n');
  auto key = json::Parse(body.substr(0, lineEnd), kKeyLimits);
  if (!key || key->kind != json::Kind::String) return lumeno::Fail("the key of the call is not a JSON string");
  call.key = std::move(key->text);
  // Every further line is one unparsed argument, so a trailing newline adds an empty last
  // argument.
  while (lineEnd != std::string_view::npos) {
    // The count is checked before each append, so 16 arguments pass and a 17th fails.
    if (call.arguments.size() == kMaxArguments)
      return lumeno::Fail(fmt::format("a call passes at most {} arguments", kMaxArguments));
    body.remove_prefix(lineEnd + 1);
    lineEnd = body.find('\n');
    call.arguments.emplace_back(body.substr(0, lineEnd));
  }
  return call;
}

std::string TooLargeText(std::size_t bytes) {
  return fmt::format("the call is too large: {} bytes, at most {} are allowed", bytes, kMaxMessageBytes);
}

std::string EncodeHelloReply(std::uint64_t generation) { return fmt::format("{{\"generation\":{}}}", generation); }

std::string EncodeCallSuccess(std::uint64_t id, std::string_view result) {
  // The result is spliced in unescaped, unlike the error text of a failure.
  return fmt::format("{{\"id\":{},\"ok\":true,\"result\":{}}}", id, result);
}

std::string EncodeCallFailure(std::uint64_t id, std::string_view error) {
  std::string out = fmt::format("{{\"id\":{},\"ok\":false,\"error\":", id);
  json::AppendString(out, error);
  out.push_back('}');
  return out;
}

}  // namespace bridge
