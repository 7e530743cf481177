// The drawing surface of a window: builds the toolkit's frames on the frame clock and ties the
// parts together — the area widget (canvas_area), input translation (canvas_input), painting
// (paint_snapshot), hosted native widgets (hosted_widgets) and alert dialogs
// (message_dialogs), stand-ins for assistive technology (accessible_proxies) — plus the window
// moves, the tooltip and the keyboard focus a frame asks for.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gtk/accessible_proxies.h"
#include "platform/gtk/canvas_area.h"
#include "platform/gtk/canvas_input.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/hosted_widgets.h"
#include "platform/gtk/message_dialogs.h"
#include "platform/gtk/texture_cache.h"
#include "platform/ui/surface.h"

namespace gtkp {

class Window;

class Canvas final : private CanvasAreaOwner {
 public:
  Canvas(Window& window, ui::Surface::View view);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The widget to make the window's content (an overlay: the drawing area plus hosted widgets).
  GtkWidget* Widget() const { return overlay_.get(); }
  GtkWidget* DrawingArea() const { return area_; }

  // Builds a new frame before the next paint. Cheap to call often: one frame per paint.
  void RequestFrame();
  // Builds a frame now (tests and the first paint use it).
  void BuildFrame();

  const ui::FrameOutput& LastOutput() const { return surface_.LastOutput(); }
  std::span<const ui::ElementRecord> Elements() const { return surface_.Elements(); }
  std::uint64_t FramesBuilt() const { return framesBuilt_; }

  // The native widget hosting a toolkit id, or null.
  GtkWidget* HostedWidgetFor(ui::Id id) const { return hosted_->WidgetFor(id); }
  // Whether `widget` is (a part of) a hosted web view.
  bool HostsWebView(GtkWidget* widget) const { return hosted_->IsWebView(hosted_->IdOf(widget)); }

  // Paints the last frame (the area's snapshot).
  void Paint(GtkSnapshot* snapshot) override;
  void Queue(ui::InputEvent event);

 private:
  void Resized() override { RequestFrame(); }
  void TabRequested(bool backwards) override;
  void applyOutput();
  void followFocus(const ui::FocusOutput& focus);
  void applyWindowRequests();
  void setCursor(ui::Cursor cursor);

  static gboolean onTick(GtkWidget* widget, GdkFrameClock* clock, gpointer self);
  gboolean onQueryTooltip(GtkWidget* widget, int x, int y, gboolean keyboard, GtkTooltip* tooltip);

  Window& window_;
  ui::Surface surface_;
  Ref<GtkWidget> overlay_;     // shared with the window once it is the content
  GtkWidget* area_ = nullptr;  // a child of the overlay
  std::vector<ui::InputEvent> pending_;
  bool frameScheduled_ = false;
  bool built_ = false;
  std::uint64_t framesBuilt_ = 0;
  ui::Cursor cursor_ = ui::Cursor::Default;
  TextureCache textures_;
  Ref<PangoLayout> layout_;
  Ref<GtkWidget> tooltipLabel_;  // the tooltip's content, made once
  std::unique_ptr<CanvasInput> input_;
  std::unique_ptr<HostedWidgets> hosted_;
  std::unique_ptr<MessageDialogs> dialogs_;
  std::unique_ptr<AccessibleProxies> proxies_;
  ui::Id mirroredFocus_ = 0;  // the drawn element whose stand-in was last given the focus
};

}  // namespace gtkp
