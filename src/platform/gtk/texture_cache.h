// Textures of rendered SVG images and decoded bitmaps, cached by (image, pixel size, colour), so
// a frame re-uploads nothing it drew before.
#pragma once

#include <gdk/gdk.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "platform/gtk/gobject_ptr.h"
#include "platform/ui/color.h"
#include "platform/ui/image.h"

namespace gtkp {

class TextureCache {
 public:
  // The SVG rendered at width × height device pixels; with a tint, currentColor is that colour.
  // Null when the image cannot be rendered.
  GdkTexture* Svg(const std::shared_ptr<ui::SvgImage>& image, int width, int height, std::optional<ui::Color> tint);
  GdkTexture* Bitmap(const std::shared_ptr<ui::Bitmap>& bitmap);
  std::size_t Size() const { return svgs_.size() + bitmaps_.size(); }

 private:
  // (image address, width, height, tint as RGBA, tinted)
  using SvgKey = std::tuple<const void*, int, int, std::uint32_t, bool>;
  struct SvgEntry {
    std::weak_ptr<ui::SvgImage> image;  // the address alone could be reused by a new image
    Ref<GdkTexture> texture;
  };
  struct BitmapEntry {
    std::weak_ptr<ui::Bitmap> bitmap;
    Ref<GdkTexture> texture;
  };
  std::map<SvgKey, SvgEntry> svgs_;
  std::map<const void*, BitmapEntry> bitmaps_;
};

}  // namespace gtkp
