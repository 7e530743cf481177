// The drawing surface of a window: a custom widget that renders the toolkit's frames, feeds it
// input, and hosts native widgets (text inputs, web views) and alert dialogs over it.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/gtk/texture_cache.h"
#include "platform/ui/surface.h"

namespace gtkp {

class Window;

class Canvas {
 public:
  Canvas(Window& window, ui::Surface::View view);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The widget to make the window's content (an overlay: the drawing area plus hosted widgets).
  GtkWidget* Widget() const { return overlay_; }
  GtkWidget* DrawingArea() const { return area_; }

  // Builds a new frame before the next paint. Cheap to call often: one frame per paint.
  void RequestFrame();
  // Builds a frame now (tests and the first paint use it).
  void BuildFrame();

  const ui::FrameOutput& LastOutput() const { return surface_.LastOutput(); }
  std::span<const ui::ElementRecord> Elements() const { return surface_.Elements(); }
  std::uint64_t FramesBuilt() const { return framesBuilt_; }

  // The native widget hosting a toolkit id, or null.
  GtkWidget* HostedWidgetFor(ui::Id id) const;

  // Paints the last frame (the widget's snapshot handler).
  void Paint(GtkSnapshot* snapshot);
  void Queue(ui::InputEvent event);

 private:
  struct Hosted;
  struct Dialog;

  void applyOutput();
  void updateHosted();
  void updateDialogs();
  void applyWindowRequests();
  void setCursor(ui::Cursor cursor);
  Hosted* createHosted(const ui::HostedWidget& wanted);

  static gboolean onTick(GtkWidget* widget, GdkFrameClock* clock, gpointer self);
  static gboolean onGetChildPosition(GtkOverlay* overlay, GtkWidget* child,
                                     GdkRectangle* allocation, gpointer self);
  static void onMotion(GtkEventControllerMotion* controller, double x, double y, gpointer self);
  static void onEnter(GtkEventControllerMotion* controller, double x, double y, gpointer self);
  static void onLeave(GtkEventControllerMotion* controller, gpointer self);
  static void onPressed(GtkGestureClick* gesture, int count, double x, double y, gpointer self);
  static void onReleased(GtkGestureClick* gesture, int count, double x, double y, gpointer self);
  static void onCancel(GtkGesture* gesture, GdkEventSequence* sequence, gpointer self);
  static gboolean onScroll(GtkEventControllerScroll* controller, double dx, double dy,
                           gpointer self);
  static gboolean onKeyPressed(GtkEventControllerKey* controller, guint keyval, guint keycode,
                               GdkModifierType state, gpointer self);
  // Escape in a hosted text input reaches the toolkit (it closes suggestion lists and popups).
  static gboolean onTextKeyPressed(GtkEventControllerKey* controller, guint keyval, guint keycode,
                                   GdkModifierType state, gpointer self);
  static gboolean onQueryTooltip(GtkWidget* widget, int x, int y, gboolean keyboard,
                                 GtkTooltip* tooltip, gpointer self);
  static void onTextChanged(GtkEditable* editable, gpointer hosted);
  static void onTextActivate(GtkText* text, gpointer hosted);
  static void onTextFocusEnter(GtkEventControllerFocus* controller, gpointer hosted);
  static void onTextFocusLeave(GtkEventControllerFocus* controller, gpointer hosted);
  static void onDialogResponse(GtkWidget* dialog, const char* response, gpointer self);

  Window& window_;
  ui::Surface surface_;
  GtkWidget* overlay_ = nullptr;  // owned by the window once it is the content
  GtkWidget* area_ = nullptr;
  std::vector<ui::InputEvent> pending_;
  bool frameScheduled_ = false;
  bool built_ = false;
  std::uint64_t framesBuilt_ = 0;
  ui::Point pointer_;
  GdkDevice* pressDevice_ = nullptr;
  ui::Cursor cursor_ = ui::Cursor::Default;
  std::map<ui::Id, std::unique_ptr<Hosted>> hosted_;
  std::map<std::pair<ui::Id, std::uint64_t>, std::unique_ptr<Dialog>> dialogs_;
  TextureCache textures_;
  PangoLayout* layout_ = nullptr;
};

}  // namespace gtkp
