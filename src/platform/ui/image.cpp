/*
 * Turns encoded image bytes into the toolkit's image objects. Parse checks an SVG with librsvg,
 * keeps its text and records its intrinsic size; Decode runs the bytes through a GdkPixbuf loader
 * and copies the picture into a tightly packed RGBA buffer. Both fail through lumeno::Fail with
 * the library's message when it gives one, and g_autoptr releases the error and the loader on
 * every return.
 */
#include "platform/ui/image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <string>

namespace ui {

lumeno::Result<std::shared_ptr<SvgImage>> SvgImage::Parse(std::string_view data) {
  g_autoptr(GError) error = nullptr;
  // The document is parsed here to check it and read its size, and parsed again by each tinted
  // rendering: keeping the parsed tree of every icon would hold its memory for nothing.
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(data.data()), data.size(), &error);
  if (handle == nullptr) {
    return lumeno::Fail(std::string("SVG does not parse: ") + (error != nullptr ? error->message : "unknown error"));
  }
  // Built with new because the constructor is private, which std::make_shared cannot reach.
  std::shared_ptr<SvgImage> image(new SvgImage());
  image->source_ = std::string(data);

  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength width{}, height{};
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
  // The viewBox's size is preferred; only without one does librsvg turn the declared width and
  // height into pixels.
  if (hasViewBox) {
    image->width_ = viewBox.width;
    image->height_ = viewBox.height;
  } else {
    double pixelWidth = 0, pixelHeight = 0;
    rsvg_handle_get_intrinsic_size_in_pixels(handle, &pixelWidth, &pixelHeight);
    image->width_ = pixelWidth;
    image->height_ = pixelHeight;
  }
  g_object_unref(handle);
  return image;
}

lumeno::Result<std::shared_ptr<Bitmap>> Bitmap::Decode(std::string_view data) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new();
  if (!gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(data.data()), data.size(), &error) ||
      !gdk_pixbuf_loader_close(loader, &error)) {
    return lumeno::Fail(std::string("image does not decode: ") + (error != nullptr ? error->message : "unknown error"));
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  if (pixbuf == nullptr) return lumeno::Fail("image does not decode: no picture in the data");
  // A four-channel copy: an opaque alpha channel is added when the picture has none, so every
  // pixel is 4 bytes as Pixels() promises.
  g_autoptr(GdkPixbuf) rgba = gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->width_ = gdk_pixbuf_get_width(rgba);
  bitmap->height_ = gdk_pixbuf_get_height(rgba);
  // A pixbuf's rowstride can be larger than width × 4 bytes, so each row is copied on its own and
  // any padding at its end is dropped.
  int stride = gdk_pixbuf_get_rowstride(rgba);
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
  bitmap->pixels_.resize(static_cast<std::size_t>(bitmap->width_) * bitmap->height_ * 4);
  for (int row = 0; row < bitmap->height_; ++row) {
    std::copy_n(pixels + static_cast<std::size_t>(row) * stride, bitmap->width_ * 4,
                bitmap->pixels_.begin() + static_cast<std::size_t>(row) * bitmap->width_ * 4);
  }
  return bitmap;
}

}  // namespace ui
