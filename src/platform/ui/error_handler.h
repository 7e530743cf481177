// One handler for misuse of the toolkit by view code: duplicate ids in a frame, unbalanced
// open/close, a hosted widget asked for with another kind. The default asserts in debug builds
// and writes one log line in release builds; a release build never crashes on these.
#pragma once

#include <functional>
#include <string_view>

namespace ui {

using ErrorHandler = std::function<void(std::string_view message)>;

// Replaces the handler (process-wide; tests install one that records). Returns the previous one.
ErrorHandler SetErrorHandler(ErrorHandler handler);

// Reports misuse through the current handler.
void ReportError(std::string_view message);

}  // namespace ui
