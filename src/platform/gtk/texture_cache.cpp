// SVG rendering with librsvg (a fresh handle with a colour stylesheet per tint) and bitmap upload.
#include "platform/gtk/texture_cache.h"

#include <cairo.h>
#include <fmt/format.h>
#include <librsvg/rsvg.h>

#include "core/log.h"

namespace gtkp {
namespace {

// Past this many textures the cache starts over: icons drawn once at an odd size do not pile up.
constexpr std::size_t kMaxTextures = 2048;

// The colour is packed as RGBA with red in the top byte, so (255, 0, 0, 255) becomes 0xFF0000FF.
// Untinted keys also use 0, but their bool is false, which keeps them apart from a transparent
// black tint.
std::uint32_t packed(ui::Color color) {
  return (std::uint32_t(color.r) << 24) | (std::uint32_t(color.g) << 16) | (std::uint32_t(color.b) << 8) | color.a;
}

// The source is parsed afresh for every render. If parsing fails, the error is logged and an empty
// Ref is returned, which Svg turns into null.
Ref<GdkTexture> renderSvg(const ui::SvgImage& image, int width, int height, std::optional<ui::Color> tint) {
  std::string_view source = image.Source();
  g_autoptr(GError) error = nullptr;
  Ref<RsvgHandle> handle = Ref<RsvgHandle>::Adopt(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(source.data()), source.size(), &error));
  if (!handle) {
    lumeno::log::Printf("SVG 渲染失败: {}", error ? error->message : "");
    return {};
  }
  if (tint) {
    // Only r, g and b set the colour that currentColor takes; doubled braces are fmt's escape for
    // literal braces.
    std::string css = fmt::format("svg {{ color: #{:02x}{:02x}{:02x}; }}", tint->r, tint->g, tint->b);
    // If the stylesheet is refused, the error is logged and cleared, and the image renders without
    // the tint.
    if (!rsvg_handle_set_stylesheet(handle.get(), reinterpret_cast<const guint8*>(css.data()), css.size(), &error)) {
      lumeno::log::Printf("SVG 颜色设置失败: {}", error->message);
      g_clear_error(&error);
    }
  }
  // The document is fitted into the whole width × height viewport. A render error is logged, but
  // the texture is still built and returned.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cairo = cairo_create(surface);
  RsvgRectangle viewport{0, 0, double(width), double(height)};
  if (!rsvg_handle_render_document(handle.get(), cairo, &viewport, &error)) {
    lumeno::log::Printf("SVG 渲染失败: {}", error->message);
  }
  cairo_destroy(cairo);
  cairo_surface_flush(surface);

  int stride = cairo_image_surface_get_stride(surface);
  // Rows may be padded, so stride × height bytes are copied before the surface is destroyed.
  GBytes* bytes = g_bytes_new(cairo_image_surface_get_data(surface), gsize(stride) * height);
  cairo_surface_destroy(surface);
  // Cairo's ARGB32 is premultiplied, native-endian: B, G, R, A in memory on little-endian.
  Ref<GdkTexture> texture =
      Ref<GdkTexture>::Adopt(gdk_memory_texture_new(width, height, GDK_MEMORY_DEFAULT, bytes, gsize(stride)));
  g_bytes_unref(bytes);
  return texture;
}

}  // namespace

GdkTexture* TextureCache::Svg(const std::shared_ptr<ui::SvgImage>& image, int width, int height,
                              std::optional<ui::Color> tint) {
  // A null image or a non-positive size gives null, and nothing is cached.
  if (!image || width <= 0 || height <= 0) return nullptr;
  SvgKey key{image.get(), width, height, tint ? packed(*tint) : 0, tint.has_value()};
  auto found = svgs_.find(key);
  // A hit counts only while the weak pointer still locks to this same image. A new image at a
  // reused address misses, is rendered again, and overwrites the entry.
  if (found != svgs_.end() && found->second.image.lock() == image) return found->second.texture.get();
  // The limit counts both maps, but only the SVG map is emptied here.
  if (svgs_.size() + bitmaps_.size() >= kMaxTextures) svgs_.clear();
  Ref<GdkTexture> texture = renderSvg(*image, width, height, tint);
  if (!texture) return nullptr;
  SvgEntry& entry = svgs_[key];
  entry = {image, std::move(texture)};
  return entry.texture.get();
}

GdkTexture* TextureCache::Bitmap(const std::shared_ptr<ui::Bitmap>& bitmap) {
  // The pixels are taken as tightly packed RGBA, 4 bytes per pixel, so the stride is width × 4.
  if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return nullptr;
  auto found = bitmaps_.find(bitmap.get());
  if (found != bitmaps_.end() && found->second.bitmap.lock() == bitmap) return found->second.texture.get();
  // As with SVGs, reaching the shared limit empties only this map.
  if (svgs_.size() + bitmaps_.size() >= kMaxTextures) bitmaps_.clear();
  const auto& pixels = bitmap->Pixels();
  GBytes* bytes = g_bytes_new(pixels.data(), pixels.size());
  Ref<GdkTexture> texture = Ref<GdkTexture>::Adopt(gdk_memory_texture_new(
      bitmap->Width(), bitmap->Height(), GDK_MEMORY_R8G8B8A8, bytes, gsize(bitmap->Width()) * 4));
  g_bytes_unref(bytes);
  BitmapEntry& entry = bitmaps_[bitmap.get()];
  entry = {bitmap, std::move(texture)};
  return entry.texture.get();
}

}  // namespace gtkp
