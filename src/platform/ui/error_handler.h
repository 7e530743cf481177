// One handler for misuse of the toolkit by view code: duplicate ids in a frame, unbalanced
// open/close, a hosted widget asked for with another kind. The default asserts in debug builds
// and writes one log line in release builds; a release build never crashes on these.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace ui {

// The kinds of misuse, so that a handler or a test tells them apart without reading the text.
enum class Misuse : std::uint8_t {
  OutsideFrame,       // an element, id or layer used while no frame is being built
  Unbalanced,         // an open without its close or a PushId without its PopId, or the reverse
  DuplicateId,        // two elements with one id in one frame
  HostedKindChanged,  // a hosted widget asked for with another kind under the same id
  NestedFrame,        // a frame started while one is being built
};

using ErrorHandler = std::function<void(Misuse kind, std::string_view message)>;

// Replaces the handler (process-wide; tests install one that records). Returns the previous one.
ErrorHandler SetErrorHandler(ErrorHandler handler);

// Reports misuse through the current handler.
void ReportError(Misuse kind, std::string_view message);

}  // namespace ui
