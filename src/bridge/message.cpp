#include "bridge/message.h"

#include <fmt/format.h>

#include <charconv>

#include "bridge/json_reader.h"
#include "bridge/json_writer.h"

namespace bridge {
namespace {

// Room for several arguments at the argument size limit.
constexpr json::Limits kMessageLimits{.maxBytes = 80u << 20, .maxDepth = 4};

const json::Value* find(const json::Value& object, std::string_view name) {
  const json::Value* found = nullptr;
  for (const json::Member& member : object.members) {
    if (member.name != name) continue;
    if (found != nullptr) return nullptr;
    found = &member.value;
  }
  return found;
}

lumeno::Result<std::uint64_t> counter(const json::Value& object, std::string_view name) {
  const json::Value* value = find(object, name);
  std::uint64_t number = 0;
  if (value == nullptr || value->kind != json::Kind::Number)
    return lumeno::Fail(fmt::format("member {:?} is missing or not a number", name));
  auto [end, error] = std::from_chars(value->text.data(), value->text.data() + value->text.size(), number);
  if (error != std::errc() || end != value->text.data() + value->text.size())
    return lumeno::Fail(fmt::format("member {:?} is not a whole number: {}", name, value->text));
  return number;
}

lumeno::Result<std::string> text(const json::Value& object, std::string_view name) {
  const json::Value* value = find(object, name);
  if (value == nullptr || value->kind != json::Kind::String)
    return lumeno::Fail(fmt::format("member {:?} is missing or not a string", name));
  return value->text;
}

}  // namespace

lumeno::Result<PageMessage> ParsePageMessage(std::string_view source) {
  auto parsed = json::Parse(source, kMessageLimits);
  if (!parsed) return lumeno::Unexpected(parsed.error());
  const json::Value& object = *parsed;
  if (object.kind != json::Kind::Object) return lumeno::Fail("a message must be a JSON object");
  auto type = text(object, "type");
  if (!type) return lumeno::Unexpected(type.error());

  if (*type == "hello") return PageMessage(HelloMessage{});

  auto generation = counter(object, "generation");
  if (!generation) return lumeno::Unexpected(generation.error());
  auto id = counter(object, "id");
  if (!id) return lumeno::Unexpected(id.error());
  if (*type == "cancel") return PageMessage(CancelMessage{.generation = *generation, .id = *id});
  if (*type != "call") return lumeno::Fail(fmt::format("unknown message type {:?}", *type));

  CallMessage call{.generation = *generation, .id = *id};
  auto key = text(object, "key");
  if (!key) return lumeno::Unexpected(key.error());
  call.key = std::move(*key);
  const json::Value* arguments = find(object, "arguments");
  if (arguments == nullptr || arguments->kind != json::Kind::Array)
    return lumeno::Fail("member \"arguments\" is missing or not an array");
  for (const json::Value& argument : arguments->items) {
    if (argument.kind != json::Kind::String) return lumeno::Fail("every argument must be JSON text");
    call.arguments.push_back(argument.text);
  }
  return PageMessage(std::move(call));
}

std::string EncodeHelloReply(std::uint64_t generation) {
  return fmt::format("{{\"generation\":{}}}", generation);
}

std::string EncodeCallSuccess(std::uint64_t id, std::string_view result) {
  return fmt::format("{{\"id\":{},\"ok\":true,\"result\":{}}}", id, result);
}

std::string EncodeCallFailure(std::uint64_t id, std::string_view error) {
  std::string out = fmt::format("{{\"id\":{},\"ok\":false,\"error\":", id);
  json::AppendString(out, error);
  out.push_back('}');
  return out;
}

}  // namespace bridge
