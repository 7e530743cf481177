// The native services offered to business pages: a liveness check, the acknowledged print
// request, and the native input window.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "bridge/editor_host.h"
#include "bridge/requests.h"
#include "core/error.h"
#include "platform/ui/handles.h"

namespace bridge {

// What the calls of one document share: its one input window at a time.
struct DocumentCalls {
  std::atomic<bool> editorOpen{false};
};

// What the platform hands every call from a page.
struct CallContext {
  std::stop_token stop;
  // The window hosting the calling page; empty only for calls that come from no page.
  std::shared_ptr<ui::Window> callingWindow;
  // The calling document; empty for calls that come from no page.
  std::shared_ptr<DocumentCalls> document;
};

// What an input window shows and edits at most, in characters: a caption a person reads and a
// text a person edits, not a document.
inline constexpr std::size_t kMaxActionCharacters = 200;
inline constexpr std::size_t kMaxPayloadCharacters = 100'000;

// The error text of a call whose context was cancelled.
inline constexpr std::string_view kContextCanceled = "context canceled";

// The page event the program declares; its payload is one string. Nothing emits it.
inline constexpr std::string_view kERPReady = "ERPReady";

class WebBridge {
 public:
  explicit WebBridge(EditorHost& editors) : editors_(editors) {}

  std::string Ping(const CallContext& context) const;
  // Logs the request twice (its template name, then the whole request as JSON) and acknowledges it.
  lumeno::Result<ProcessResult> Process(const CallContext& context, const PrintRequest& request) const;
  // Shows the input window and waits for the first answer or for the context's cancellation.
  // Refuses a caption or text longer than the limits above, and a second window while the
  // calling document has one open.
  lumeno::Result<ProcessResult> OpenEditor(const CallContext& context, const ProcessRequest& request) const;

 private:
  EditorHost& editors_;
};

}  // namespace bridge
