/*
 * Holds the operations pages may call and the declared events, and binds the WebBridge operations
 * into that table. A call looks up its method by key, runs it, and re-parses the returned text to
 * check that it is one JSON value. Argument texts are parsed only when needed, one at a time,
 * through ArgumentAt with the page limits. Decoding errors number arguments from 1.
 */
#include "bridge/services.h"

#include <fmt/format.h>

#include "bridge/json_writer.h"
#include "bridge/message.h"
#include "core/try.h"

namespace bridge {
namespace {

// Print data of a few thousand table cells fits; what a page sends cannot cost the program more
// than a few megabytes once read.
constexpr json::Limits kArgumentLimits{.maxBytes = kMaxMessageBytes, .maxDepth = 64, .maxValues = 50'000};
// The result check has a looser size bound than arguments and no value count.
constexpr json::Limits kResultLimits{.maxBytes = 256u << 20, .maxDepth = 512};

lumeno::Unexpected invalidArgument(std::size_t index, const lumeno::Error& error) {
  // Reports 1-based positions, so index 0 reads "invalid argument 1: …".
  return lumeno::Fail(fmt::format("invalid argument {}: {}", index + 1, error.message));
}

template <class Decoded>
lumeno::Result<Decoded> decodeArgument(const Arguments& arguments, std::size_t index,
                                       lumeno::Result<Decoded> (*decode)(const json::Value&)) {
  auto value = ArgumentAt(arguments, index);
  LUMENO_TRY(value);
  // Parse errors from ArgumentAt already carry the prefix; only decoder errors get it here.
  auto decoded = decode(*value);
  if (!decoded) return invalidArgument(index, decoded.error());
  return decoded;
}

lumeno::Result<std::string> encodeProcessResult(const lumeno::Result<ProcessResult>& result) {
  LUMENO_TRY(result);
  return EncodeProcessResult(*result);
}

}  // namespace

lumeno::Result<json::Value> ArgumentAt(const Arguments& arguments, std::size_t index) {
  // A missing argument yields a default json::Value instead of an error, so trailing arguments are
  // never required.
  if (index >= arguments.size()) return json::Value{};
  auto value = json::Parse(arguments[index], kArgumentLimits);
  if (!value) return invalidArgument(index, value.error());
  return value;
}

lumeno::Result<void> Services::Bind(std::string key, Method method) {
  // A duplicate key fails and keeps the first binding.
  if (methods_.contains(key)) return lumeno::Fail(fmt::format("method {} is bound twice", key));
  methods_.emplace(std::move(key), std::move(method));
  return {};
}

lumeno::Result<void> Services::DeclareEvent(std::string name) {
  if (!events_.insert(std::move(name)).second) return lumeno::Fail("the event is declared twice");
  return {};
}

lumeno::Result<std::string> Services::Call(const CallContext& context, std::string_view key,
                                           const Arguments& arguments) const {
  auto method = methods_.find(key);
  if (method == methods_.end()) return lumeno::Fail(fmt::format("method {} is not bound", key));
  auto result = method->second(context, arguments);
  if (!result) return result;
  // What reaches the page must be one valid JSON value, whatever an operation produced.
  if (auto valid = json::Parse(*result, kResultLimits); !valid)
    return lumeno::Fail(fmt::format("cannot encode result: {}", valid.error().message));
  return result;
}

lumeno::Result<void> BindWebBridge(Services& services, const WebBridge& bridge) {
  // Every lambda captures bridge by reference, which is why bridge must outlive services. Ping's
  // text is returned as a JSON string.
  auto ping = services.Bind("WebBridge.Ping", [&bridge](const CallContext& context, const Arguments&) {
    std::string out;
    json::AppendString(out, bridge.Ping(context));
    return lumeno::Result<std::string>(std::move(out));
  });
  // Binding stops at the first failure, leaving earlier keys bound.
  if (!ping) return ping;

  auto process = services.Bind("WebBridge.Process", [&bridge](const CallContext& context, const Arguments& arguments) {
    // Only argument 0 is read; further arguments are ignored.
    auto request = decodeArgument(arguments, 0, &DecodePrintRequest);
    if (!request) return lumeno::Result<std::string>(lumeno::Unexpected(request.error()));
    return encodeProcessResult(bridge.Process(context, *request));
  });
  if (!process) return process;

  auto editor =
      services.Bind("WebBridge.OpenEditor", [&bridge](const CallContext& context, const Arguments& arguments) {
        auto request = decodeArgument(arguments, 0, &DecodeProcessRequest);
        if (!request) return lumeno::Result<std::string>(lumeno::Unexpected(request.error()));
        return encodeProcessResult(bridge.OpenEditor(context, *request));
      });
  if (!editor) return editor;

  return services.DeclareEvent(std::string(kERPReady));
}

}  // namespace bridge
