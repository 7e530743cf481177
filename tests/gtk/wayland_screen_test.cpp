// The backend's drawing on GDK's Wayland backend (run by scripts/with-wayland.sh, weston
// headless, no X display): a window maps, and what its renderer draws of a frame is checked
// pixel by pixel.
#include <gdk/wayland/gdkwayland.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "platform/gtk/canvas.h"
#include "platform/gtk/window.h"
#include "platform/ui/elements.h"
#include "tests/gtk/harness.h"

namespace {

using gtktest::PumpUntil;

// The window's content as the window's own renderer draws it.
GdkTexture* render(GtkWindow* window) {
  GtkWidget* widget = GTK_WIDGET(window);
  int width = gtk_widget_get_width(widget), height = gtk_widget_get_height(widget);
  GdkPaintable* paintable = gtk_widget_paintable_new(widget);
  GtkSnapshot* snapshot = gtk_snapshot_new();
  gdk_paintable_snapshot(paintable, snapshot, width, height);
  GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
  g_object_unref(paintable);
  if (node == nullptr) return nullptr;
  graphene_rect_t area = GRAPHENE_RECT_INIT(0, 0, float(width), float(height));
  GdkTexture* texture = gsk_renderer_render_texture(gtk_native_get_renderer(GTK_NATIVE(window)), node, &area);
  gsk_render_node_unref(node);
  return texture;
}

bool near(ui::Color actual, ui::Color expected) {
  return std::abs(actual.r - expected.r) <= 12 && std::abs(actual.g - expected.g) <= 12 &&
         std::abs(actual.b - expected.b) <= 12;
}

TEST(Wayland, WindowsMapAndDrawTheirFrames) {
  const ui::Color white = ui::Color::Hex("#ffffff"), red = ui::Color::Hex("#e02020");
  gtktest::RunScenario([&](gtkp::Application& application) {
    ASSERT_TRUE(GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default()));
    auto created = application.CreateWindow(
        {.title = "画布",
         .width = 300,
         .height = 200,
         .titleBar = gtkp::TitleBar::Hidden,
         .view = [&](ui::Context& cx) {
           ui::Column(cx, {.padding = 20, .gap = 10, .background = white, .width = ui::Fill(), .height = ui::Fill()},
                      [&] {
                        ui::Column(cx, {.radius = 8, .background = red, .width = 100, .height = 40});
                        ui::Text(cx, "中文", {.size = 40, .color = ui::Color::Hex("#000000")});
                      });
         }});
    ASSERT_TRUE(created.has_value());
    std::shared_ptr<gtkp::Window> window = *created;
    ASSERT_TRUE(PumpUntil(
        [&] { return window->GetCanvas()->FramesBuilt() > 0 && gtk_widget_get_mapped(GTK_WIDGET(window->Native())); },
        20000));
    gtktest::Settle(200);

    gtktest::Pixels frame(render(window->Native()));
    ASSERT_GT(frame.width, 0);
    // The content sits inside GTK's frame of the window: find the red box's top-left.
    int left = -1, top = -1;
    for (int y = 0; y < frame.height && top < 0; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        if (near(frame.At(x, y), red)) {
          left = x;
          top = y;
          break;
        }
      }
    }
    ASSERT_GE(top, 0) << "no red box drawn";
    EXPECT_TRUE(near(frame.At(left + 50, top + 30), red));
    EXPECT_TRUE(near(frame.At(left + 150, top + 20), white));
    // Some dark pixels of the Chinese text below the box.
    int dark = 0;
    for (int y = top + 50; y < top + 100 && y < frame.height; ++y) {
      for (int x = left; x < left + 80 && x < frame.width; ++x) dark += frame.At(x, y).r < 80;
    }
    EXPECT_GT(dark, 50);
    window->Close();
  });
}

}  // namespace
