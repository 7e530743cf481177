// The table of operations pages may call, by key ("WebBridge.Ping"), and the declared page
// events. A call takes the page's arguments as JSON texts and answers with a JSON text or a
// failure text.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/web_bridge.h"
#include "core/error.h"

namespace bridge {

// The page's arguments after the key, each as the JSON text the page's serialisation produced.
using Arguments = std::vector<std::string>;

// A bound operation: the result as JSON text, or the failure text the page receives.
using Method = std::function<lumeno::Result<std::string>(const CallContext&, const Arguments&)>;

class Services {
 public:
  // Fails when the key is bound already.
  lumeno::Result<void> Bind(std::string key, Method method);
  lumeno::Result<void> DeclareEvent(std::string name);

  bool HasEvent(std::string_view name) const { return events_.contains(std::string(name)); }

  // Runs the operation bound to `key` (compared byte for byte) on the calling thread.
  lumeno::Result<std::string> Call(const CallContext& context, std::string_view key, const Arguments& arguments) const;

 private:
  std::map<std::string, Method, std::less<>> methods_;
  std::set<std::string> events_;
};

// Binds WebBridge.Ping, WebBridge.Process and WebBridge.OpenEditor and declares ERPReady.
// `bridge` must outlive `services`.
lumeno::Result<void> BindWebBridge(Services& services, const WebBridge& bridge);

// Decodes the argument at `index` (0-based) with the limits pages are held to; a missing
// argument is null. Errors read "invalid argument N: …".
lumeno::Result<json::Value> ArgumentAt(const Arguments& arguments, std::size_t index);

}  // namespace bridge
