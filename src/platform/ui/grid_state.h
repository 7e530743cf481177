// Persistent state of a virtualised grid view, kept by its owner between frames.
#pragma once

namespace ui {

struct GridState {
  float scrollOffset = 0;  // vertical scroll position in logical pixels
  int columns = 1;         // column count of the last layout
  float viewportHeight = 0;
  float contentHeight = 0;
};

}  // namespace ui
