// Toolkit frames on the real stack: what the screen shows, clicks, typing into a hosted input,
// a window-drag region, hosted native widgets and the alert dialog.
#include <adwaita.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/gtk/application.h"
#include "platform/gtk/canvas.h"
#include "platform/gtk/window.h"
#include "platform/ui/components.h"
#include "platform/ui/elements.h"
#include "support/fake_web_view.h"
#include "tests/gtk/harness.h"

namespace {

using gtktest::Command;
using gtktest::PumpUntil;
using gtktest::RunScenario;
using gtktest::Settle;

// What a test needs after show: the window, shared so it stays alive for the scenario; its canvas;
// and the window's screen bounds, read once it settled. Every screen coordinate in the tests is
// these bounds plus a window-relative offset.
struct Shown {
  std::shared_ptr<gtkp::Window> window;
  gtkp::Canvas* canvas = nullptr;
  ui::Bounds bounds;
};

// A window of `view` at a fixed place, once its first frame is on screen.
Shown show(gtkp::Application& application, std::function<void(ui::Context&)> view, gtkp::Position position = {100, 100},
           int width = 400, int height = 300) {
  Shown shown;
  auto created = application.CreateWindow({.title = "画布",
                                           .width = width,
                                           .height = height,
                                           .position = position,
                                           .titleBar = gtkp::TitleBar::Hidden,
                                           .view = std::move(view)});
  EXPECT_TRUE(created.has_value());
  // On failure the canvas stays null, so each caller's ASSERT_TRUE(shown.canvas) stops the test
  // before anything is dereferenced.
  if (!created) return shown;
  shown.window = *created;
  shown.canvas = shown.window->GetCanvas();
  // Waits until a frame is built and the window manager has honoured both the requested x and
  // width. Clicks or screenshots taken earlier would use stale coordinates.
  EXPECT_TRUE(PumpUntil([&] {
    ui::Bounds bounds = shown.window->GetBounds();
    return shown.canvas->FramesBuilt() > 0 && bounds.x == position.x && bounds.width == width;
  }));
  // Extra time for the compositor and the X server to finish presenting the first frame before the
  // bounds are read and pixels are sampled.
  Settle(300);
  shown.bounds = shown.window->GetBounds();
  return shown;
}

// The screen, read back from an X screenshot.
struct Screenshot : gtktest::Pixels {
  // The whole root window is captured, so pixel positions are screen positions. Pixels takes and
  // releases the texture.
  explicit Screenshot(const std::string& folder) : Pixels(read(folder)) {}
  static GdkTexture* read(const std::string& folder) {
    std::string path = folder + "/screen.png";
    // The tool writes the X root window to a PNG in the folder. A failed read yields a null
    // texture, which gives an empty Pixels with width 0, caught by the width check.
    Command("import -window root " + path);
    g_autoptr(GError) error = nullptr;
    GdkTexture* texture = gdk_texture_new_from_filename(path.c_str(), &error);
    EXPECT_TRUE(texture) << (error ? error->message : "");
    return texture;
  }
};

// Compares red, green and blue only; alpha is ignored. With the default tolerance of 12, actual
// (230,30,30) is near red (224,32,32), since the largest gap is 6.
bool near(ui::Color actual, ui::Color expected, int tolerance = 12) {
  return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
         std::abs(actual.b - expected.b) <= tolerance;
}

// Formats a colour for failure messages.
std::string describe(ui::Color color) {
  return "rgb(" + std::to_string(color.r) + "," + std::to_string(color.g) + "," + std::to_string(color.b) + ")";
}

// Offsets are added to the captured window bounds and truncated by int(). For example, bounds
// (100,100) and (70.6,40) move to screen (170,140). `extra` is passed on as further xdotool
// arguments, so an empty string only moves the pointer.
void clickAt(const Shown& shown, float x, float y, const char* extra = "click 1") {
  Command("xdotool mousemove " + std::to_string(shown.bounds.x + int(x)) + " " +
          std::to_string(shown.bounds.y + int(y)) + " " + extra);
}

// One square filling its viewBox with currentColor, so the colour it is drawn in shows whether the
// tint option reached it.
const char* kSquareSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
    "<rect width='10' height='10' fill='currentColor'/></svg>";

TEST(Canvas, DrawsFillsGradientBordersTextAndTintedSvg) {
  std::string folder = gtktest::TemporaryFolder();
  auto square = ui::SvgImage::Parse(kSquareSvg);
  ASSERT_TRUE(square.has_value());
  const ui::Color white = ui::Color::Hex("#ffffff"), red = ui::Color::Hex("#e02020"), blue = ui::Color::Hex("#2040e0"),
                  green = ui::Color::Hex("#10a040");
  RunScenario([&](gtkp::Application& application) {
    ui::LinearGradient gradient;  // transparent at the left, blue at the right
    gradient.Add(0, ui::WithAlpha(blue, 0)).Add(1, blue);
    Shown shown = show(application, [&](ui::Context& cx) {
      // With padding 20 and gap 10, the red box spans y 20..60 and x 20..120. The bordered strip
      // spans y 70..90 and x 20..320. The text starts at y 100.
      ui::Column(cx, {.padding = 20, .gap = 10, .background = white, .width = ui::Fill(), .height = ui::Fill()}, [&] {
        ui::Column(cx, {.radius = 8, .background = red, .width = 100, .height = 40});
        ui::Column(cx, {.borderWidth = {0, 0, 6, 0}, .borderGradient = gradient, .width = 300, .height = 20});
        ui::Text(cx, "中文粗体", {.size = 40, .bold = true, .color = ui::Color::Hex("#000000")});
        ui::Svg(cx, *square, {.width = 30, .height = 30, .color = green});
      });
    });
    ASSERT_TRUE(shown.canvas);
    Screenshot screen(folder);
    ASSERT_GT(screen.width, 0);
    int x = shown.bounds.x, y = shown.bounds.y;
    struct Probe {
      const char* what;
      int dx, dy;
      ui::Color expected;
    };
    // The 6-wide border lies at the strip's lower edge (y 84..90), so y 87 is inside it and y 72
    // is above it. x 316 is near the gradient's opaque end; x 22 is near its transparent end,
    // where the white background shows through.
    for (Probe probe : {Probe{"background", 5, 5, white}, Probe{"red box", 70, 40, red},
                        // The rounded corner leaves the very corner pixel white.
                        Probe{"rounded corner", 20, 20, white}, Probe{"gradient, right end", 316, 87, blue},
                        Probe{"gradient, left end", 22, 87, white}, Probe{"above the border", 316, 72, white}}) {
      ui::Color actual = screen.At(x + probe.dx, y + probe.dy);
      EXPECT_TRUE(near(actual, probe.expected)) << probe.what << ": " << describe(actual);
    }
    // The text's box holds ink: CJK glyphs were drawn (not blank).
    int inked = 0;
    // Counts dark pixels (red channel below 80) across where the 40-high text starts at y 100.
    // Blank output would leave the count near zero.
    for (int dy = 100; dy < 150; ++dy)
      for (int dx = 20; dx < 180; ++dx)
        if (screen.At(x + dx, y + dy).r < 80) ++inked;
    EXPECT_GT(inked, 400);
    // The SVG's currentColor follows the tint; it sits below the text.
    bool tinted = false;
    // Scans a column at x 35, inside the 30-wide square that starts at x 20, from y 150 down to
    // the first green pixel. The text's exact height decides where the square lands.
    for (int dy = 150; dy < 220 && !tinted; ++dy) tinted = near(screen.At(x + 35, y + dy), green);
    EXPECT_TRUE(tinted);
  });
}

TEST(Canvas, ClicksReachTheirHandlerAndTheDragRegionMovesAndMaximises) {
  RunScenario([](gtkp::Application& application) {
    int clicks = 0;
    Shown shown = show(application, [&](ui::Context& cx) {
      ui::UseLibraryTheme(cx);
      ui::Column(cx, {.background = cx.ActiveTheme().background, .width = ui::Fill(), .height = ui::Fill()}, [&] {
        // windowDrag marks this 40-high top strip as the region that moves the window on a drag
        // and toggles maximise on a double-click.
        ui::Row(cx, {.background = cx.ActiveTheme().surface, .width = ui::Fill(), .height = 40, .windowDrag = true});
        ui::Row(cx, {.padding = 20}, [&] {
          // The count changes inside the view function, so the tests wait for it with PumpUntil
          // instead of reading it right after a click.
          if (ui::Button(cx, "确定", ui::ButtonVariant::Primary).clicked) ++clicks;
        });
      });
    });
    ASSERT_TRUE(shown.canvas);
    // Elements() lists the records of the last built frame. The button is found by its label, and
    // clickAt treats its rect as window-relative.
    auto button = std::find_if(shown.canvas->Elements().begin(), shown.canvas->Elements().end(),
                               [](const ui::ElementRecord& record) { return record.text == "确定"; });
    ASSERT_NE(button, shown.canvas->Elements().end());
    // Frames are built on demand: an idle window builds none, a pointer move builds one.
    Command("xdotool mousemove 0 0");
    Settle(300);
    std::uint64_t idle = shown.canvas->FramesBuilt();
    Settle(500);
    // The count is sampled after 300 ms, then must stay unchanged over the next 500 ms.
    EXPECT_EQ(shown.canvas->FramesBuilt(), idle);
    ui::Point centre = button->rect.Centre();
    // Empty extra: a bare pointer move over the button, with no click. It must still cause a new
    // frame.
    clickAt(shown, centre.x, centre.y, "");
    EXPECT_TRUE(PumpUntil([&] { return shown.canvas->FramesBuilt() > idle; }));

    clickAt(shown, centre.x, centre.y);
    ASSERT_TRUE(PumpUntil([&] { return clicks == 1; }));
    // Beside the button: nothing.
    clickAt(shown, 390, 290);
    Settle(300);
    EXPECT_EQ(clicks, 1);

    // Press on the drag strip and drag: the window follows.
    Command("xdotool mousemove " + std::to_string(shown.bounds.x + 200) + " " + std::to_string(shown.bounds.y + 20) +
            " mousedown 1 sleep 0.1 mousemove_relative 20 10 "
            "sleep 0.1 mousemove_relative 60 30 sleep 0.1 mousemove_relative 70 40 sleep 0.2 mouseup 1");
    // The drag moves 20+60+70 = 150 right and 10+30+40 = 80 down, in steps with pauses so each
    // motion arrives as its own event. The checks ask only for more than 100 and 40, leaving room
    // for the window manager.
    EXPECT_TRUE(PumpUntil([&] { return shown.window->GetBounds().x > shown.bounds.x + 100; }));
    ui::Bounds moved = shown.window->GetBounds();
    EXPECT_GT(moved.y, shown.bounds.y + 40);

    // Double-click on it: maximised, and again: restored.
    shown.bounds = moved;
    // Bounds now track the moved window, so (200,20) still falls on the drag strip. Two clicks 80
    // ms apart make a double-click.
    clickAt(shown, 200, 20, "click --repeat 2 --delay 80 1");
    ASSERT_TRUE(PumpUntil([&] { return shown.window->IsMaximised(); }));
    Settle(300);
    // A maximised window has new bounds, so they are read again before the second double-click
    // aims at the strip.
    shown.bounds = shown.window->GetBounds();
    clickAt(shown, 200, 20, "click --repeat 2 --delay 80 1");
    EXPECT_TRUE(PumpUntil([&] { return !shown.window->IsMaximised(); }));
  });
}

TEST(Canvas, TypingIntoAHostedInputReachesTheBoundString) {
  RunScenario([](gtkp::Application& application) {
    std::string text = "初始";
    int submitted = 0;
    Shown shown = show(application, [&](ui::Context& cx) {
      ui::Column(cx, {.padding = 20, .width = ui::Fill(), .height = ui::Fill()}, [&] {
        // TextInput binds `text` by reference: edits in the hosted widget are written back into
        // it. `submitted` is counted once per Return.
        if (ui::TextInput(cx, text, {.label = "名称", .width = 200}).submitted) ++submitted;
      });
    });
    ASSERT_TRUE(shown.canvas);
    // Found by kind: the input is hosted, a native widget placed over its drawn element.
    auto input = std::find_if(shown.canvas->Elements().begin(), shown.canvas->Elements().end(),
                              [](const ui::ElementRecord& r) { return r.kind == ui::ElementKind::Hosted; });
    ASSERT_NE(input, shown.canvas->Elements().end());
    GtkWidget* widget = shown.canvas->HostedWidgetFor(input->id);
    ASSERT_TRUE(widget && GTK_IS_TEXT(widget));
    EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(widget)), "初始");
    // Placed over its element.
    graphene_rect_t placed;
    // compute_bounds gives the widget's rect in the drawing area's coordinates, which must match
    // the element's rect to within a pixel.
    ASSERT_TRUE(gtk_widget_compute_bounds(widget, shown.canvas->DrawingArea(), &placed));
    EXPECT_NEAR(placed.origin.x, input->rect.x, 1);
    EXPECT_NEAR(placed.origin.y, input->rect.y, 1);
    EXPECT_NEAR(placed.size.width, input->rect.width, 1);

    ui::Point centre = input->rect.Centre();
    // The click must move keyboard focus into the native widget before any keys are typed.
    clickAt(shown, centre.x, centre.y);
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_has_focus(widget); }));
    // ctrl+a and BackSpace clear the initial text. The 40 ms delay sends each typed character as
    // its own key event.
    Command("xdotool key ctrl+a BackSpace type --delay 40 'abc 12'");
    EXPECT_TRUE(PumpUntil([&] { return text == "abc 12"; })) << text;
    Command("xdotool key Return");
    EXPECT_TRUE(PumpUntil([&] { return submitted == 1; }));

    // Changed in code: the widget follows, and that is not reported back as an edit.
    text = "来自代码";
    // The view only reads `text` when a frame is built, so a redraw is requested to push the new
    // value into the widget.
    shown.window->RequestRedraw();
    EXPECT_TRUE(PumpUntil([&] { return std::string(gtk_editable_get_text(GTK_EDITABLE(widget))) == "来自代码"; }));
    // Gives any change signal from setting the widget time to arrive, so an echoed edit would show
    // in the check below.
    Settle(200);
    EXPECT_EQ(text, "来自代码");
  });
}

TEST(Canvas, WheelScrollsTheAreaUnderThePointer) {
  RunScenario([](gtkp::Application& application) {
    Shown shown = show(application, [&](ui::Context& cx) {
      ui::ScrollArea(cx, {.gap = 4, .width = ui::Fill(), .height = ui::Fill()}, [&] {
        // 60 keyed rows give the area content to scroll. The key keeps each row's identity across
        // frames.
        for (int row = 0; row < 60; ++row) ui::Text(cx, "第 " + std::to_string(row) + " 行", {.key = row});
      });
    });
    ASSERT_TRUE(shown.canvas);
    // Reads a row's top from the last built frame's records; returns -1 when the row is absent.
    auto topOf = [&](std::string_view text) -> float {
      for (const ui::ElementRecord& record : shown.canvas->Elements())
        if (record.text == text) return record.rect.y;
      return -1;
    };
    float before = topOf("第 0 行");
    ASSERT_GE(before, 0);
    // X buttons 5 and 4 are the wheel's down and up. (200,150) is the window's middle, inside the
    // scroll area.
    clickAt(shown, 200, 150, "click 5 click 5");  // two notches down
    EXPECT_TRUE(PumpUntil([&] { return topOf("第 0 行") < before - 20; })) << topOf("第 0 行");
    clickAt(shown, 200, 150, "click 4 click 4 click 4");
    // Three notches up against two down: the scroll is pushed past the top, so row 0 must return
    // exactly to its first position.
    EXPECT_TRUE(PumpUntil([&] { return topOf("第 0 行") == before; }));
  });
}

// A stand-in web view: a native widget behind the web-view handle, as the web engine gives.
struct FakeWebView : testsupport::FakeWebView, gtkp::HostableWidget {
  // Sinking the floating reference makes this object own the widget while it is hosted and
  // unhosted. The destructor drops that reference.
  explicit FakeWebView(GtkWidget* content = gtk_label_new("网页")) : widget(content) { g_object_ref_sink(widget); }
  ~FakeWebView() override { g_object_unref(widget); }
  GtkWidget* Widget() override { return widget; }
  // Like the engine's view: its widget leaves whatever hosts it.
  void Destroy() override {
    // The cast expects a GtkFixed host. The held reference keeps the widget alive after removal.
    if (GtkWidget* parent = gtk_widget_get_parent(widget)) gtk_fixed_remove(GTK_FIXED(parent), widget);
  }
  GtkWidget* widget;
};

TEST(Canvas, HostedWebViewFollowsItsElementAndLeavesTheRestClickable) {
  RunScenario([](gtkp::Application& application) {
    // Shared between the view function and the test, so reassigning it later changes which view
    // the element hosts.
    auto webView = std::make_shared<FakeWebView>();
    bool showWeb = true;
    int clicks = 0;
    Shown shown = show(application, [&](ui::Context& cx) {
      ui::Column(cx, {.padding = 10, .gap = 10, .width = ui::Fill(), .height = ui::Fill()}, [&] {
        if (ui::Button(cx, "按钮").clicked) ++clicks;
        // showWeb decides whether the element is built in a frame at all.
        if (showWeb) ui::WebViewElement(cx, webView, {.width = 200, .height = 120});
      });
    });
    ASSERT_TRUE(shown.canvas);
    // Mapped means the canvas has placed the widget and it is showing.
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(webView->widget); }));
    auto element = std::find_if(shown.canvas->Elements().begin(), shown.canvas->Elements().end(),
                                [](const ui::ElementRecord& r) { return r.kind == ui::ElementKind::Hosted; });
    ASSERT_NE(element, shown.canvas->Elements().end());
    graphene_rect_t placed;
    ASSERT_TRUE(gtk_widget_compute_bounds(webView->widget, shown.canvas->DrawingArea(), &placed));
    EXPECT_NEAR(placed.origin.x, element->rect.x, 1);
    EXPECT_NEAR(placed.origin.y, element->rect.y, 1);
    // The size comes from the element's options, 200 by 120.
    EXPECT_NEAR(placed.size.width, 200, 1);
    EXPECT_NEAR(placed.size.height, 120, 1);

    auto button = std::find_if(shown.canvas->Elements().begin(), shown.canvas->Elements().end(),
                               [](const ui::ElementRecord& r) { return r.text == "按钮"; });
    ASSERT_NE(button, shown.canvas->Elements().end());
    // The button stays clickable beside the hosted widget.
    clickAt(shown, button->rect.Centre().x, button->rect.Centre().y);
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));

    // Not built in a frame: hidden, and still owned by the web view.
    showWeb = false;
    shown.window->RequestRedraw();
    // A hosted widget whose element is missing from a frame is hidden, not removed.
    EXPECT_TRUE(PumpUntil([&] { return !gtk_widget_get_mapped(webView->widget); }));
    showWeb = true;
    shown.window->RequestRedraw();
    EXPECT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(webView->widget); }));

    // Another view under the same element (a tab closed and opened again): the new view is
    // hosted, and the old one, destroyed meanwhile, is left alone.
    auto first = webView;
    // The old view's widget leaves its host before the next frame, as when a tab closes.
    first->Destroy();
    webView = std::make_shared<FakeWebView>();
    shown.window->RequestRedraw();
    EXPECT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(webView->widget); }));
    // The old widget stays out of any parent: the canvas did not re-add it. The new widget has
    // been given a parent.
    EXPECT_EQ(gtk_widget_get_parent(first->widget), nullptr);
    EXPECT_NE(gtk_widget_get_parent(webView->widget), nullptr);
  });
}

// The keyboard goes round a window: Tab and Shift+Tab walk a drawn button (its stand-in takes the
// focus), a hosted input and a web view, and a page tabbing past its end hands the focus back to
// the toolkit's order; Space activates what the focus is on.
TEST(Canvas, TabGoesRoundDrawnElementsHostedInputsAndWebViews) {
  RunScenario([](gtkp::Application& application) {
    // A page takes the keyboard focus as a whole.
    auto webView = std::make_shared<FakeWebView>(gtk_drawing_area_new());
    // A drawing area is not focusable by default, so without this GTK's focus chain would skip it.
    gtk_widget_set_focusable(webView->widget, true);
    std::string text;
    int clicks = 0;
    Shown shown = show(application, [&](ui::Context& cx) {
      ui::Column(cx, {.padding = 10, .gap = 10, .width = ui::Fill(), .height = ui::Fill()}, [&] {
        if (ui::Button(cx, "按钮").clicked) ++clicks;
        ui::TextInput(cx, text, {.label = "名称", .width = 200});
        ui::WebViewElement(cx, webView, {.width = 200, .height = 80});
      });
    });
    ASSERT_TRUE(shown.canvas);
    // Found by label, since the web view is a Hosted element too.
    auto input = std::find_if(shown.canvas->Elements().begin(), shown.canvas->Elements().end(),
                              [](const ui::ElementRecord& r) { return r.label == "名称"; });
    ASSERT_NE(input, shown.canvas->Elements().end());
    GtkWidget* inputWidget = shown.canvas->HostedWidgetFor(input->id);
    GtkRoot* root = gtk_widget_get_root(shown.canvas->DrawingArea());
    // Reads the window's focus widget afresh on each call.
    auto focus = [&] { return gtk_root_get_focus(root); };
    // Focus on the drawn button lands on a widget that IsAccessibleProxy recognises, since the
    // button has no native widget of its own.
    auto onButton = [&] { return gtkp::IsAccessibleProxy(focus()); };

    clickAt(shown, 330, 250);  // an empty spot: the window is active, the drawing has the keys
    ASSERT_TRUE(PumpUntil([&] { return focus() == shown.canvas->DrawingArea(); }));
    Command("xdotool key Tab");
    ASSERT_TRUE(PumpUntil(onButton));
    Command("xdotool key space");
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
    Command("xdotool key Tab");
    EXPECT_TRUE(PumpUntil([&] { return focus() == inputWidget; }));
    Command("xdotool key Tab");
    // Forward order is drawn button, hosted input, web view: the order they are built in.
    EXPECT_TRUE(PumpUntil([&] { return focus() == webView->widget; }));
    // The page tabs past its last element: GTK is asked to move the focus on from the view.
    gtk_widget_child_focus(GTK_WIDGET(root), GTK_DIR_TAB_FORWARD);
    // Moving forward from the last hosted widget wraps round to the first drawn element.
    EXPECT_TRUE(PumpUntil(onButton));
    Command("xdotool key shift+Tab");
    EXPECT_TRUE(PumpUntil([&] { return focus() == webView->widget; }));
    gtk_widget_child_focus(GTK_WIDGET(root), GTK_DIR_TAB_BACKWARD);
    EXPECT_TRUE(PumpUntil([&] { return focus() == inputWidget; }));
    Command("xdotool key shift+Tab");
    EXPECT_TRUE(PumpUntil(onButton));
    // Only Space activated the button; none of the Tab moves counted as a click.
    EXPECT_EQ(clicks, 1);
  });
}

TEST(Canvas, AlertDialogAnswersWithTheChosenButton) {
  RunScenario([](gtkp::Application& application) {
    std::optional<int> answer;
    bool asking = true;
    Shown shown = show(application, [&](ui::Context& cx) {
      // Once answered, the view stops building the dialog, and the dialog must then close.
      if (!asking) return;
      // AlertDialog yields an empty optional until a button is chosen, then that button's index.
      if (auto chosen = ui::AlertDialog(
              cx, {.title = "确认", .message = "继续吗？", .buttons = {"取消", "继续"}, .defaultButton = 1})) {
        answer = chosen;
        asking = false;
      }
    });
    ASSERT_TRUE(shown.canvas);
    // Scans every toplevel for a mapped, active libadwaita message dialog. Each item taken from
    // the list model holds a reference, which is dropped.
    auto dialogOpen = [] {
      GListModel* toplevels = gtk_window_get_toplevels();
      for (guint index = 0; index < g_list_model_get_n_items(toplevels); ++index) {
        GObject* item = G_OBJECT(g_list_model_get_item(toplevels, index));
        bool found = ADW_IS_MESSAGE_DIALOG(item) && gtk_widget_get_mapped(GTK_WIDGET(item)) &&
                     gtk_window_is_active(GTK_WINDOW(item));
        g_object_unref(item);
        if (found) return true;
      }
      return false;
    };
    ASSERT_TRUE(PumpUntil(dialogOpen));
    // Return activates the default button, index 1.
    Command("xdotool key Return");
    ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, 1);
    EXPECT_TRUE(PumpUntil([&] { return !dialogOpen(); }));
  });
}

}  // namespace
