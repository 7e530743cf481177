// The application object and windows on the real stack (Xvfb + openbox): threads, options,
// window-manager operations, modality, remembered geometry, the global shortcut.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <thread>

#include "platform/glib/ui_thread.h"
#include "platform/gtk/application.h"
#include "platform/gtk/window.h"
#include "platform/gtk/window_state.h"
#include "tests/gtk/harness.h"

// Xlib defines macros (None, Bool, Status) that clash with C++ names: included last.
#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>

namespace {

using gtktest::Command;
using gtktest::PumpUntil;
using gtktest::RunScenario;
using gtktest::Settle;

// Returns null, after recording a test failure with the error message, when CreateWindow fails, so
// callers ASSERT on the result. Otherwise it pumps the loop until GTK reports the widget mapped,
// then Settle gives the window manager time to place it before any test reads its bounds.
std::shared_ptr<gtkp::Window> create(gtkp::Application& application, gtkp::WindowOptions options) {
  auto window = application.CreateWindow(std::move(options));
  EXPECT_TRUE(window.has_value()) << window.error().message;
  if (!window) return nullptr;
  EXPECT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET((*window)->Native())); }));
  Settle();
  return *window;
}

unsigned long xidOf(gtkp::Window& window) {
  // The X window id of the window's surface, for xdotool commands. Callers use it only on windows
  // returned by create, which are already mapped.
  return gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(window.Native())));
}

// A GtkButton as a window's whole content, counting its clicks.
struct CountingButton : gtkp::HostableWidget {
  CountingButton() : button(gtk_button_new_with_label("目标")) {
    // Sinking the floating reference gives this object its own reference, released in the
    // destructor, so the button outlives any window that shows it.
    g_object_ref_sink(button);
    // The swapped connection passes &clicks as the handler's first argument. The unary + turns the
    // capture-free lambda into a plain function pointer that G_CALLBACK can take.
    g_signal_connect_swapped(button, "clicked", G_CALLBACK(+[](int* count) { ++*count; }), &clicks);
  }
  ~CountingButton() override { g_object_unref(button); }
  GtkWidget* Widget() override { return button; }
  GtkWidget* button;
  int clicks = 0;
};

void clickAt(const ui::Bounds& bounds) {
  // Clicks at the centre of bounds in screen coordinates: bounds of 100, 100, 500 × 400 give a
  // click at 350, 300.
  Command("xdotool mousemove " + std::to_string(bounds.x + bounds.width / 2) + " " +
          std::to_string(bounds.y + bounds.height / 2) + " click 1");
}

TEST(UiThread, SyncRunsOnTheUiThreadAndIsRefusedThere) {
  RunScenario([](gtkp::Application& application) {
    // On the UI thread InvokeAndWait fails at once, since it would wait for work that only this
    // thread could run.
    auto refused = uithread::InvokeAndWait([] {});
    EXPECT_FALSE(refused.has_value());

    std::atomic<bool> ranOnUiThread = false, finished = false;
    std::shared_ptr<gtkp::Window> parent = create(application, {.title = "父窗口"});
    std::shared_ptr<gtkp::Window> child;
    std::thread worker([&] {
      // From the worker the task runs on the UI thread while the worker blocks, so IsCurrent() is
      // true inside it.
      auto ran = uithread::InvokeAndWait([&] { ranOnUiThread = uithread::IsCurrent(); });
      EXPECT_TRUE(ran.has_value());
      // A modal window made from a worker: built on the UI thread while the worker waits.
      auto created = application.CreateWindow(
          {.title = "数据处理", .width = 460, .height = 300, .parent = parent, .modal = true, .resizable = false});
      EXPECT_TRUE(created.has_value());
      if (created) child = *created;
      finished = true;
    });
    // The main thread must pump the loop until the worker is done, which is what runs the worker's
    // queued tasks. Joining first would leave the worker waiting forever.
    EXPECT_TRUE(PumpUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnUiThread);
    ASSERT_TRUE(child);
    EXPECT_TRUE(gtk_window_get_modal(child->Native()));
    // Built with modal and a parent, the window is modal and transient for that parent.
    EXPECT_EQ(gtk_window_get_transient_for(child->Native()), parent->Native());
  });
  // After the loop has ended nothing would run a posted task: waiting is refused, not endless.
  std::thread late([] { EXPECT_FALSE(uithread::InvokeAndWait([] {}).has_value()); });
  late.join();
}

TEST(Application, ColourSchemeSourceSetsTheDarkFlag) {
  RunScenario([](gtkp::Application& application) {
    struct Case {
      const char* scheme;
      bool dark;
    };
    // Xvfb has no desktop preference, so "system" is light there.
    for (Case entry : {Case{"dark", true}, Case{"light", false}, Case{"dark", true}, Case{"", false},
                       Case{"bogus", false}, Case{"system", false}}) {
      // Only "dark" sets the flag. Empty and unknown names give light, as does "system" on this
      // desktop. Returning to "dark" after "light" checks that the flag switches back.
      application.SetColorScheme(entry.scheme);
      EXPECT_EQ(application.IsDark(), entry.dark) << entry.scheme;
    }
  });
}

TEST(Windows, OptionsGiveTitleSizeAndPlace) {
  RunScenario([](gtkp::Application& application) {
    auto placed = create(application, {.title = "放置",
                                       .width = 500,
                                       .height = 300,
                                       .position = gtkp::Position{100, 80},
                                       .titleBar = gtkp::TitleBar::Hidden});
    ASSERT_TRUE(placed);
    // The pump is given a 2000 limit and its result is not asserted, so a window that never
    // reaches x 100 is reported by the checks below with its real bounds.
    PumpUntil([&] { return placed->GetBounds().x == 100; }, 2000);
    ui::Bounds bounds = placed->GetBounds();
    EXPECT_EQ(bounds.x, 100);
    EXPECT_EQ(bounds.y, 80);
    EXPECT_EQ(bounds.width, 500);
    EXPECT_EQ(bounds.height, 300);
    EXPECT_STREQ(gtk_window_get_title(placed->Native()), "放置");

    // No position: centred on the 1600 × 1000 screen.
    auto centred =
        create(application,
               {.title = "居中", .width = 400, .height = 200, .titleBar = gtkp::TitleBar::Hidden, .resizable = false});
    ASSERT_TRUE(centred);
    // With no position the window is centred on the 1600 × 1000 screen: x = (1600 − 400) / 2 = 600
    // and y = (1000 − 200) / 2 = 400.
    PumpUntil([&] { return centred->GetBounds().x == 600; }, 2000);
    bounds = centred->GetBounds();
    EXPECT_EQ(bounds.x, 600);
    EXPECT_EQ(bounds.y, 400);
    EXPECT_FALSE(gtk_window_get_resizable(centred->Native()));
  });
}

TEST(Windows, WindowManagerOperationsAndListeners) {
  int closedAfterQuit = 0;
  RunScenario([&](gtkp::Application& application) {
    auto window = create(application, {.title = "操作",
                                       .width = 600,
                                       .height = 400,
                                       .position = gtkp::Position{50, 50},
                                       .titleBar = gtkp::TitleBar::Hidden});
    ASSERT_TRUE(window);
    int focused = 0, closed = 0;
    window->OnFocus([&] { ++focused; });
    window->OnClosed([&] { ++closed; });

    window->Maximise();
    ASSERT_TRUE(PumpUntil([&] { return window->IsMaximised(); }));
    Settle();
    // Maximised on the 1600-pixel-wide screen, the window must be far wider than its 600 pixels.
    EXPECT_GT(window->GetBounds().width, 1000);
    window->Unmaximise();
    ASSERT_TRUE(PumpUntil([&] { return !window->IsMaximised(); }));
    ASSERT_TRUE(PumpUntil([&] { return window->GetBounds().width == 600; }));

    window->Minimise();
    ASSERT_TRUE(PumpUntil([&] { return window->IsMinimised(); }));
    window->Focus();
    // Focus both restores the minimised window and fires the OnFocus listener.
    ASSERT_TRUE(PumpUntil([&] { return !window->IsMinimised() && focused > 0; }));

    window->Close();
    ASSERT_TRUE(PumpUntil([&] { return window->IsDestroyed(); }));
    // Close destroys the window and fires OnClosed exactly once.
    EXPECT_EQ(closed, 1);
    // A listener added after the window has gone is still told.
    window->OnClosed([&] { ++closed; });
    EXPECT_EQ(closed, 2);
    window->Focus();  // harmless on a closed window
    window->Close();

    // Quit closes what is still open, listeners included.
    auto left = create(application, {.title = "留下"});
    ASSERT_TRUE(left);
    // This window is left open on purpose. Quitting the scenario must close it and fire its
    // listener, which the count checked after RunScenario shows.
    left->OnClosed([&] { ++closedAfterQuit; });
  });
  // Exactly one call: quitting closes the window that was left open once, and the listener does
  // not fire again.
  EXPECT_EQ(closedAfterQuit, 1);
}

TEST(Windows, ModalChildBlocksItsParent) {
  RunScenario([](gtkp::Application& application) {
    auto parent =
        create(application, {.title = "主窗口", .width = 500, .height = 400, .position = gtkp::Position{100, 100}});
    ASSERT_TRUE(parent);
    auto button = std::make_shared<CountingButton>();
    parent->SetContent(button);
    Settle();
    // The button fills the parent's content, so a click at the centre lands on it.
    clickAt(parent->GetBounds());
    ASSERT_TRUE(PumpUntil([&] { return button->clicks == 1; }));

    auto child = create(application, {.title = "模态",
                                      .width = 200,
                                      .height = 120,
                                      .parent = parent,
                                      .modal = true,
                                      .titleBar = gtkp::TitleBar::Hidden,
                                      .resizable = false});
    ASSERT_TRUE(child);
    // Centred on the parent.
    ui::Bounds owner = parent->GetBounds(), own = child->GetBounds();
    // Centred on the parent: with the parent's 500 × 400 and the child's 200 × 120, the child is
    // 150 pixels right of the parent's left edge and 140 below its top.
    EXPECT_EQ(own.x, owner.x + (owner.width - 200) / 2);
    EXPECT_EQ(own.y, owner.y + (owner.height - 120) / 2);
    // A click on the parent beside the child does not reach it.
    Command("xdotool mousemove " + std::to_string(owner.x + 20) + " " + std::to_string(owner.y + 20) + " click 1");
    // The click at 20, 20 inside the parent would hit the button if modality let it through. The
    // wait gives such a click time to arrive before asserting the count did not change.
    Settle(400);
    EXPECT_EQ(button->clicks, 1);

    child->Close();
    ASSERT_TRUE(PumpUntil([&] { return child->IsDestroyed(); }));
    // The parent gets the focus back and takes input again.
    EXPECT_TRUE(PumpUntil([&] { return gtk_window_is_active(parent->Native()); }));
    clickAt(parent->GetBounds());
    EXPECT_TRUE(PumpUntil([&] { return button->clicks == 2; }));
  });
}

TEST(Windows, ModalChildIsDestroyedWithItsParent) {
  RunScenario([](gtkp::Application& application) {
    auto parent = create(application, {.title = "主窗口"});
    auto child = create(application, {.title = "子窗口", .parent = parent, .modal = true});
    ASSERT_TRUE(parent && child);
    bool childClosed = false;
    child->OnClosed([&] { childClosed = true; });
    // Closing the parent must also destroy its modal child and fire the child's OnClosed.
    parent->Close();
    EXPECT_TRUE(PumpUntil([&] { return childClosed && child->IsDestroyed(); }));
    // No child of a closed parent.
    EXPECT_FALSE(application.CreateWindow({.parent = parent}).has_value());
  });
}

TEST(Windows, StateKeyRestoresPositionSizeAndMaximised) {
  // The three scenarios below share one state file, so each run starts from what the previous one
  // saved under the key "main".
  std::string folder = gtktest::TemporaryFolder();
  std::string path = folder + "/windows.json";
  gtkp::WindowOptions options{
      .title = "记住", .width = 640, .height = 480, .titleBar = gtkp::TitleBar::Hidden, .stateKey = "main"};

  ui::Bounds moved;
  RunScenario(
      [&](gtkp::Application& application) {
        auto window = create(application, options);
        ASSERT_TRUE(window);
        // The user moves and resizes it (xdotool acts on the X window, decoration included).
        std::string xid = std::to_string(xidOf(*window));
        // xdotool moves and sizes the X window, decoration included. The predicate therefore
        // accepts an x up to 10 pixels past 333 and a width above 680 up to 700, and moved keeps
        // whatever GetBounds then reports.
        Command("xdotool windowmove " + xid + " 333 222 windowsize " + xid + " 700 500");
        ASSERT_TRUE(PumpUntil([&] {
          moved = window->GetBounds();
          return moved.x >= 333 && moved.x < 343 && moved.width > 680 && moved.width <= 700;
        }));
        window->Close();
        ASSERT_TRUE(PumpUntil([&] { return window->IsDestroyed(); }));
      },
      path);

  RunScenario(
      [&](gtkp::Application& application) {
        auto window = create(application, options);
        ASSERT_TRUE(window);
        PumpUntil([&] { return window->GetBounds().width == moved.width; }, 2000);
        ui::Bounds bounds = window->GetBounds();
        // The second run must restore exactly the bounds the first run saved on close.
        EXPECT_EQ(bounds.x, moved.x);
        EXPECT_EQ(bounds.y, moved.y);
        EXPECT_EQ(bounds.width, moved.width);
        EXPECT_EQ(bounds.height, moved.height);
        window->Maximise();
        ASSERT_TRUE(PumpUntil([&] { return window->IsMaximised(); }));
        // Quit, not a close by the user: still remembered.
      },
      path);

  RunScenario(
      [&](gtkp::Application& application) {
        auto window = create(application, options);
        ASSERT_TRUE(window);
        // The third run starts maximised, as the second run left it at quit, and unmaximising
        // returns to the saved size.
        EXPECT_TRUE(PumpUntil([&] { return window->IsMaximised(); }));
        window->Unmaximise();
        ASSERT_TRUE(PumpUntil([&] { return !window->IsMaximised(); }));
        EXPECT_TRUE(PumpUntil([&] { return window->GetBounds().width == moved.width; }))
            << window->GetBounds().width << " x " << window->GetBounds().height << " instead of " << moved.width
            << " x " << moved.height;
      },
      path);

  // A damaged file is reported and replaced, never fatal.
  std::ofstream(path) << "{\"main\": ";
  RunScenario(
      [&](gtkp::Application& application) {
        auto window = create(application, options);
        ASSERT_TRUE(window);
        // The damaged file yields the option's default width of 640 rather than a failure.
        EXPECT_EQ(window->GetBounds().width, 640);
      },
      path);
  // Read after the run: the file was rewritten with valid content that again holds "main".
  gtkp::WindowStateFile reread(path);
  EXPECT_TRUE(reread.Load().has_value());
  EXPECT_TRUE(reread.Get("main").has_value());
}

TEST(Application, RelaunchStartsTheProgramAgainWithoutArguments) {
  std::string folder = gtktest::TemporaryFolder();
  // The probe, and the copy it relaunches, inherit this variable and write their marks into the
  // folder.
  g_setenv("LUMENO_RELAUNCH_PROBE_DIR", folder.c_str(), true);
  std::string run = std::string(LUMENO_RELAUNCH_PROBE) + " an-argument";
  int status = -1;
  ASSERT_TRUE(g_spawn_command_line_sync(run.c_str(), nullptr, nullptr, &status, nullptr));
  EXPECT_EQ(status, 0);
  std::string second = folder + "/second";
  // The relaunched program is detached: wait for its mark.
  ASSERT_TRUE(PumpUntil([&] { return g_file_test(second.c_str(), G_FILE_TEST_EXISTS); }, 20000));
  // The mark can exist before its content is written, so reading waits a little longer.
  Settle(100);
  g_autofree char* contents = nullptr;
  ASSERT_TRUE(g_file_get_contents(second.c_str(), &contents, nullptr, nullptr));
  // The relaunched copy, started with no arguments, must write exactly "0\n".
  EXPECT_STREQ(contents, "0\n");
}

// Another X client grabbing F12 first, as a second running instance would.
struct ForeignGrab {
  ForeignGrab() : display(XOpenDisplay(nullptr)) {
    // A second X connection grabs F12 with no modifiers on the root window.
    keycode = XKeysymToKeycode(display, XStringToKeysym("F12"));
    XGrabKey(display, keycode, 0, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    // XSync makes the grab take effect at the X server before the application tries to register
    // the same key.
    XSync(display, False);
  }
  // Closing the connection releases the grab, which lets the later registration succeed.
  ~ForeignGrab() { XCloseDisplay(display); }
  Display* display;
  int keycode = 0;
};

TEST(GlobalShortcut, FiresWhileAnotherProgramHasTheFocus) {
  RunScenario([](gtkp::Application& application) {
    auto window = create(application, {.title = "主窗口"});
    ASSERT_TRUE(window);
    int fired = 0;
    {
      ForeignGrab foreign;
      auto taken = application.RegisterGlobalShortcut("F12", [&] { ++fired; });
      // While the foreign grab exists, registration fails and the message must contain the word
      // checked below.
      ASSERT_FALSE(taken.has_value());
      EXPECT_NE(taken.error().message.find("占用"), std::string::npos) << taken.error().message;
    }
    auto registered = application.RegisterGlobalShortcut("F12", [&] { ++fired; });
    ASSERT_TRUE(registered.has_value()) << registered.error().message;
    // A key name that does not exist is refused.
    EXPECT_FALSE(application.RegisterGlobalShortcut("NoSuchKey", [] {}).has_value());

    // A foreign program in front.
    GPid probe = 0;
    const char* argv[] = {"xmessage", "-title", "focus-probe", "前台", nullptr};
    ASSERT_TRUE(g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &probe,
                              nullptr));
    // The xmessage window is activated and waited for, so the F12 below arrives while another
    // program has the focus.
    Command("xdotool search --sync --name focus-probe windowactivate --sync");
    Settle();
    EXPECT_FALSE(gtk_window_is_active(window->Native()));
    Command("xdotool key F12");
    EXPECT_TRUE(PumpUntil([&] { return fired == 1; }));
    // Caps Lock does not stop it.
    Command("xdotool keydown Caps_Lock keyup Caps_Lock key F12 keydown Caps_Lock keyup Caps_Lock");
    EXPECT_TRUE(PumpUntil([&] { return fired == 2; }));
    kill(probe, SIGTERM);
    // The probe is ended and its process id released before the scenario closes.
    g_spawn_close_pid(probe);
  });
}

}  // namespace
