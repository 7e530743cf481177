// Images the toolkit draws: parsed SVG documents and decoded bitmaps. Both are immutable after
// creation and shared by reference.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace ui {

class SvgImage {
 public:
  // Parses an SVG document; fails with the parser's message.
  static lumeno::Result<std::shared_ptr<SvgImage>> Parse(std::string_view data);
  SvgImage(const SvgImage&) = delete;
  SvgImage& operator=(const SvgImage&) = delete;

  // Intrinsic size in SVG units (the viewBox when there is one).
  double Width() const { return width_; }
  double Height() const { return height_; }
  // The source text, for renderers that set a stylesheet per draw (currentColor).
  std::string_view Source() const { return source_; }

 private:
  SvgImage() = default;
  std::string source_;
  double width_ = 0;
  double height_ = 0;
};

class Bitmap {
 public:
  // Decodes a PNG (or any format the image loader knows); fails when it does not decode.
  static lumeno::Result<std::shared_ptr<Bitmap>> Decode(std::string_view data);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Premultiplied-free RGBA, row after row, 4 bytes a pixel.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace ui
