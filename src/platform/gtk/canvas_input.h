// Input translation: GTK's pointer, wheel and key controllers on the drawing area become the
// toolkit's input events, handed to a sink (the canvas queues them for the next frame).
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "platform/ui/input.h"

namespace gtkp {

using InputSink = std::function<void(ui::InputEvent)>;

// The toolkit key a GDK key value stands for (Other for keys the toolkit leaves alone).
ui::KeyCode KeyCodeOf(guint keyval);

class CanvasInput {
 public:
  // Adds the pointer controllers to `area` and the key controller to `keyTarget` (an ancestor
  // of the area and of the accessible stand-ins); they report to `sink` until this object goes
  // away.
  CanvasInput(GtkWidget* area, GtkWidget* keyTarget, InputSink sink);
  ~CanvasInput();
  CanvasInput(const CanvasInput&) = delete;
  CanvasInput& operator=(const CanvasInput&) = delete;

  // The device of the last press: a window move starts from it.
  GdkDevice* PressDevice() const { return pressDevice_; }

 private:
  void onMotion(GtkEventControllerMotion* controller, double x, double y);
  void onEnter(GtkEventControllerMotion* controller, double x, double y);
  void onLeave(GtkEventControllerMotion* controller);
  void onPressed(GtkGestureClick* gesture, int count, double x, double y);
  void onReleased(GtkGestureClick* gesture, int count, double x, double y);
  void onCancel(GtkGesture* gesture, GdkEventSequence* sequence);
  gboolean onScroll(GtkEventControllerScroll* controller, double dx, double dy);
  gboolean onKeyPressed(GtkEventControllerKey* controller, guint keyval, guint keycode, GdkModifierType state);

  GtkWidget* area_;
  GtkEventController* keys_ = nullptr;  // owned by the key target
  InputSink sink_;
  ui::Point pointer_;
  GdkDevice* pressDevice_ = nullptr;
};

}  // namespace gtkp
