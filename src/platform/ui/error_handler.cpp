// The misuse handler: assert in debug builds, one log line in release builds.
#include "platform/ui/error_handler.h"

#include <cassert>
#include <string>
#include <utility>

#include "core/log.h"

namespace ui {
namespace {

void defaultHandler(Misuse, std::string_view message) {
  lumeno::log::Line("界面错误: " + std::string(message));
  assert(false && "UI misuse; see the log line above");
}

ErrorHandler& handlerSlot() {
  static ErrorHandler handler = defaultHandler;
  return handler;
}

}  // namespace

ErrorHandler SetErrorHandler(ErrorHandler handler) {
  ErrorHandler previous = std::move(handlerSlot());
  handlerSlot() = handler ? std::move(handler) : ErrorHandler(defaultHandler);
  return previous;
}

void ReportError(Misuse kind, std::string_view message) { handlerSlot()(kind, message); }

}  // namespace ui
