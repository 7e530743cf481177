// Points, sizes and rectangles in logical pixels. The window's origin is its top-left corner,
// x grows to the right and y downwards.
#pragma once

#include <algorithm>

namespace ui {

struct Point {
  float x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  float width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  float Right() const { return x + width; }
  float Bottom() const { return y + height; }
  Point Centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Empty() const { return width <= 0 || height <= 0; }
  // Half-open: the right and bottom edges belong to the neighbour.
  bool Contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

// The overlap of two rectangles; empty (zero size at a's origin) when they do not meet.
inline Rect Intersect(const Rect& a, const Rect& b) {
  float left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  float right = std::min(a.Right(), b.Right()), bottom = std::min(a.Bottom(), b.Bottom());
  if (right <= left || bottom <= top) return {a.x, a.y, 0, 0};
  return {left, top, right - left, bottom - top};
}

}  // namespace ui
