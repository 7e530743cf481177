// What a window is created from.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/handles.h"

namespace ui {
class Context;
}

namespace gtkp {

enum class TitleBar {
  System,  // the window manager's title bar and buttons
  Hidden,  // no system title bar: the content covers the window; border, shadow and resize
           // edges stay
};

struct Position {
  int x = 0, y = 0;
};

struct WindowOptions {
  /// Window title (also what the task bar shows when the title bar is hidden).
  std::string title;
  /// Initial size of the content area in logical pixels.
  int width = 800;
  int height = 600;
  /// Minimum content size; 0 leaves it to the content.
  int minWidth = 0;
  int minHeight = 0;
  /// Top-left corner on the screen; absent = centred on the screen (or on the parent).
  std::optional<Position> position;
  /// Owner window; with modal, the parent takes no input while this window is open. A window
  /// with a parent is destroyed together with it.
  std::shared_ptr<ui::Window> parent;
  bool modal = false;
  TitleBar titleBar = TitleBar::System;
  /// Hides the system's minimise, maximise and close buttons.
  bool hideWindowButtons = false;
  bool resizable = true;
  /// When set, position, size and maximised state are remembered under this key and restored
  /// at the next start (they then win over width, height and position above).
  std::string stateKey;
  /// The content, rebuilt for every frame. Absent: the window stays empty until a hosted widget
  /// (a web view) is put in it.
  std::function<void(ui::Context&)> view;
  /// Shown at once; otherwise the window appears on Present().
  bool visible = true;
};

}  // namespace gtkp
