// Persistent state of a virtualised grid view, kept by its owner between frames (for example in
// a tab's page state, so each tab keeps its own scroll position).
#pragma once

namespace ui {

struct GridState {
  float scrollOffset = 0;    // vertical scroll position in logical pixels
  int columns = 1;           // column count of the last layout
  float viewportHeight = 0;  // height of the grid's box in the last layout
  float contentHeight = 0;   // height of all rows plus padding
  float viewportWidth = 0;   // width of the grid's box in the last layout
  int firstVisible = 0;      // index of the first cell built in the last frame
  int visibleCount = 0;      // number of cells built in the last frame
};

}  // namespace ui
