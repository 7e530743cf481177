// The update window on the real stack (GTK, WebKit, Xvfb + openbox): keys, clicks, closing,
// the page's links and the threads that drive it. Input goes through the X server (xdotool).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>
// Last: Xlib's macros (None, Bool, …) would break the headers above.
#include <gdk/x11/gdkx.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "demo_views.h"
#include "platform/update/window/update_window_gtk.h"

namespace update {
namespace {

using namespace std::chrono_literals;

// Runs the main loop until `done` holds; false when it never does (a hang guard, no timing).
template <class Predicate>
bool runUntil(Predicate done, std::chrono::seconds limit = 30s) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Evaluates `script` in the page and returns its result as a string.
std::string evaluate(WebKitWebView* page, const std::string& script) {
  struct Result {
    bool done = false;
    std::string text;
  } result;
  webkit_web_view_evaluate_javascript(
      page, script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* async, gpointer data) {
        auto* result = static_cast<Result*>(data);
        g_autoptr(GError) error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), async, &error);
        if (value) {
          gchar* text = jsc_value_to_string(value);
          result->text = text;
          g_free(text);
          g_object_unref(value);
        } else {
          result->text = std::string("error: ") + error->message;
        }
        result->done = true;
      },
      &result);
  EXPECT_TRUE(runUntil([&] { return result.done; }));
  return result.text;
}

void xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  gint status = 0;
  g_autoptr(GError) error = nullptr;
  ASSERT_TRUE(g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr,
                           &status, &error))
      << error->message;
  ASSERT_TRUE(g_spawn_check_wait_status(status, &error)) << error->message;
}

class UpdateWindowE2e : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check()) << "no display"; }

  void SetUp() override {
    // The application's own window, active, so that the update window opens focused.
    host_ = GTK_WINDOW(gtk_window_new());
    gtk_window_set_title(host_, "host");
    gtk_window_set_default_size(host_, 300, 200);
    gtk_window_present(host_);
    ASSERT_TRUE(runUntil([&] { return gtk_window_is_active(host_); }));
    window_ = std::make_unique<GtkUpdateWindow>([this](const Answer& answer) { answers_.push_back(answer); },
                                                [this] { return dark_; });
  }

  void TearDown() override {
    window_.reset();
    if (host_) gtk_window_destroy(host_);
    runUntil([] { return !g_main_context_iteration(nullptr, FALSE); }, 5s);
  }

  // Shows a view and waits until the window is on screen with the view rendered.
  void show(const View& view) {
    window_->Show(view, ++serial_);
    ASSERT_TRUE(runUntil([&] { return window_->IsShown(); }));
    ASSERT_TRUE(runUntil([&] {
      return js("document.querySelectorAll('#footer button').length") == std::to_string(view.buttons.size()) &&
             js("document.getElementById('title').textContent") == view.title;
    }));
  }

  void focusWindow() {
    ASSERT_TRUE(runUntil([&] { return gtk_window_is_active(window_->NativeWindow()); }));
  }

  std::string js(const std::string& script) { return evaluate(window_->PageView(), script); }

  // Posts a message as the page would, then returns once it has been handled: the page sends
  // the evaluation's result after the message on the same connection.
  void forgeAnswer(const std::string& serial, const std::string& action) {
    js("window.webkit.messageHandlers.updateWindow.postMessage({type: 'answer', serial: '" + serial + "', action: '" +
       action + "', checked: false}); 'sent'");
  }

  std::string xid() {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_->NativeWindow()));
    return std::to_string(gdk_x11_surface_get_xid(surface));
  }

  std::pair<int, int> rootPosition() {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_->NativeWindow()));
    Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(display, gdk_x11_surface_get_xid(surface), DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y};
  }

  // The window manager maps the window and then centres it, and the window then fits its view: a
  // click aimed before the window has stayed put and kept its size for a moment lands elsewhere.
  void waitUntilPlaced() {
    ASSERT_TRUE(runUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(window_->NativeWindow())); }));
    auto place = [&] {
      GtkWidget* widget = GTK_WIDGET(window_->NativeWindow());
      auto [x, y] = rootPosition();
      return std::array<int, 4>{x, y, gtk_widget_get_width(widget), gtk_widget_get_height(widget)};
    };
    auto last = place();
    auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(runUntil([&] {
      js("0");
      auto now = place();
      if (std::exchange(last, now) != now) since = std::chrono::steady_clock::now();
      return std::chrono::steady_clock::now() - since >= 300ms;
    }));
  }

  void clickButton(const std::string& label) {
    waitUntilPlaced();
    std::string at = js(
        "(() => { const b = [...document.querySelectorAll('#footer button')].find((b) => b.textContent === '" + label +
        "'); const r = b.getBoundingClientRect(); return Math.round(r.x + r.width / 2) + ' ' + Math.round(r.y + "
        "r.height / 2); })()");
    auto space = at.find(' ');
    ASSERT_NE(space, std::string::npos) << at;
    xdotool({"mousemove", "--sync", "--window", xid(), at.substr(0, space), at.substr(space + 1), "click", "1"});
  }

  GtkWindow* host_ = nullptr;
  std::unique_ptr<GtkUpdateWindow> window_;
  std::vector<Answer> answers_;
  std::uint64_t serial_ = 0;
  bool dark_ = false;
};

TEST_F(UpdateWindowE2e, KeysAnswerTheDefaultTheCancelOrTheFocusedButton) {
  struct Case {
    const char* prepare;  // script run in the page before the key
    const char* key;
    const char* action;
    bool checked;
  } cases[] = {
      {"0", "Return", "install", false},
      {"document.getElementById('automatic').click(); 0", "Escape", "later", true},
      {"document.querySelector('[data-action=skip]').focus(); 0", "Return", "skip", false},
      // The ticked checkbox has the focus now; Enter still means the default button.
      {"document.getElementById('automatic').focus(); 0", "KP_Enter", "install", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    answers_.clear();
    show(demo::AvailableView(true));
    focusWindow();
    js(c.prepare);
    xdotool({"key", c.key});
    ASSERT_TRUE(runUntil([&] { return !answers_.empty(); }));
    EXPECT_EQ(answers_[0].viewSerial, serial_);
    EXPECT_EQ(answers_[0].action, c.action);
    EXPECT_EQ(answers_[0].checkboxChecked, c.checked);
  }
}

TEST_F(UpdateWindowE2e, OnlyTheFirstAnswerToAViewCounts) {
  show(demo::ReadyView());
  clickButton("Relaunch Now");
  ASSERT_TRUE(runUntil([&] { return !answers_.empty(); }));
  EXPECT_EQ(answers_[0].action, "relaunch");
  EXPECT_EQ(js("[...document.querySelectorAll('#footer button')].every((b) => b.disabled)"), "true");
  clickButton("Later");
  xdotool({"key", "Escape"});
  // A page that ignored its own disabled buttons is still held to one answer per view.
  forgeAnswer(std::to_string(serial_), "later");
  forgeAnswer(std::to_string(serial_ - 1), "later");
  ASSERT_EQ(answers_.size(), 1u);

  // The next view takes answers again, but only with its own enabled buttons.
  show(demo::InstallingView());
  EXPECT_EQ(js("document.querySelector('[data-action=cancel]').disabled"), "true");
  focusWindow();
  xdotool({"key", "Escape"});
  forgeAnswer(std::to_string(serial_), "cancel");
  forgeAnswer(std::to_string(serial_), "relaunch");
  EXPECT_EQ(answers_.size(), 1u);
}

TEST_F(UpdateWindowE2e, OpensWithoutTakingTheFocusFromAnotherApplication) {
  // The application has no active window while another program has the focus.
  gtk_window_destroy(std::exchange(host_, nullptr));
  show(demo::AvailableView(false));
  // Several page round trips later the window manager has long decided.
  for (int i = 0; i < 5; ++i) js("document.title");
  EXPECT_FALSE(gtk_window_is_active(window_->NativeWindow()));
  EXPECT_TRUE(gtk_widget_get_mapped(GTK_WIDGET(window_->NativeWindow())));
}

TEST_F(UpdateWindowE2e, ClosingAnswersCloseOnce) {
  show(demo::DownloadingView(0.27, "12.3 MB of 45.6 MB"));
  gtk_window_close(window_->NativeWindow());
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0].action, "close");
  EXPECT_EQ(answers_[0].viewSerial, serial_);
  EXPECT_EQ(window_->NativeWindow(), nullptr);

  // Closed after answering: the cycle's next view is answered "close" instead of reopening.
  answers_.clear();
  show(demo::ErrorView("boom"));
  clickButton("OK");
  ASSERT_TRUE(runUntil([&] { return answers_.size() == 1; }));
  gtk_window_close(window_->NativeWindow());
  window_->Show(demo::CheckingView(), ++serial_);
  ASSERT_TRUE(runUntil([&] { return answers_.size() == 2; }));
  EXPECT_EQ(answers_[1].action, "close");
  EXPECT_EQ(answers_[1].viewSerial, serial_);
  EXPECT_EQ(window_->NativeWindow(), nullptr);

  // The end of the cycle forgets that; the next cycle opens the window again.
  window_->Close();
  show(demo::CheckingView());
  EXPECT_NE(window_->NativeWindow(), nullptr);
}

TEST_F(UpdateWindowE2e, NotesLinkOnlyToWebAndMailAndThePageNeverNavigates) {
  show(demo::AvailableView(true));
  EXPECT_EQ(js("[...document.querySelectorAll('#notes a')].map((a) => a.getAttribute('href')).join(' ')"),
            "https://example.com/releases/0.2.0");
  EXPECT_EQ(js("document.getElementById('notes').textContent.includes('or run this.')"), "true");
  EXPECT_EQ(js("document.querySelectorAll('#notes b, #notes script').length"), "0");
  EXPECT_EQ(js("document.querySelectorAll('#notes h2, #notes li, #notes pre code').length"), "7");
  // The page's context menu is refused except where there is text worth copying.
  const std::pair<const char*, const char*> menus[] = {
      {"#title", "true"}, {"#footer button", "true"}, {"#notes li", "false"}, {"#notes pre", "false"}};
  for (auto [selector, refused] : menus) {
    EXPECT_EQ(js(std::string("(() => { const e = new MouseEvent('contextmenu', {bubbles: true, cancelable: true});"
                             " document.querySelector('") +
                 selector + "').dispatchEvent(e); return e.defaultPrevented; })()"),
              refused)
        << selector;
  }
  js("location.href = 'file:///etc/hostname'; 0");
  js("window.open('https://example.com/'); 0");
  EXPECT_EQ(js("document.getElementById('title').textContent"), demo::AvailableView(true).title);
  EXPECT_STREQ(webkit_web_view_get_uri(window_->PageView()), "about:blank");
}

TEST_F(UpdateWindowE2e, WindowFitsEachView) {
  GtkWindow* window = nullptr;
  show(demo::AvailableView(true));
  window = window_->NativeWindow();
  EXPECT_STREQ(gtk_window_get_title(window), "Software Update");
  EXPECT_FALSE(gtk_window_get_resizable(window));
  GtkWidget* page = GTK_WIDGET(window_->PageView());
  ASSERT_TRUE(runUntil([&] { return gtk_widget_get_width(page) == 620 && gtk_widget_get_height(page) == 440; }));
  EXPECT_EQ(js("getComputedStyle(document.getElementById('footer').lastChild.lastChild).backgroundColor"),
            "rgb(0, 122, 255)");

  // The same window shrinks to a view without notes and grows with a long detail line.
  show(demo::CheckingView());
  ASSERT_TRUE(runUntil([&] { return gtk_widget_get_width(page) == 480 && gtk_widget_get_height(page) < 148; }, 5s))
      << gtk_widget_get_width(page) << "x" << gtk_widget_get_height(page) << " "
      << js("JSON.stringify(document.getElementById('frame').getBoundingClientRect())");
  EXPECT_GE(gtk_widget_get_height(page), 80);
  show(demo::ErrorView(std::string(4000, 'x')));
  ASSERT_TRUE(runUntil([&] { return gtk_widget_get_height(page) == 600; }));
  EXPECT_EQ(gtk_widget_get_width(page), 480);
  EXPECT_EQ(window_->NativeWindow(), window);
}

TEST_F(UpdateWindowE2e, FollowsTheColourScheme) {
  dark_ = true;
  show(demo::ReadyView());
  EXPECT_EQ(js("getComputedStyle(document.body).backgroundColor"), "rgb(30, 30, 30)");
  EXPECT_EQ(js("getComputedStyle(document.body).color"), "rgb(245, 245, 247)");
  EXPECT_TRUE(gtk_widget_has_css_class(GTK_WIDGET(window_->NativeWindow()), "dark"));

  // A switch while the window is open reaches the page at once.
  dark_ = false;
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  ASSERT_TRUE(runUntil([&] { return js("getComputedStyle(document.body).backgroundColor") == "rgb(255, 255, 255)"; }));
  EXPECT_EQ(js("getComputedStyle(document.querySelector('button.default')).backgroundColor"), "rgb(0, 122, 255)");
  EXPECT_FALSE(gtk_widget_has_css_class(GTK_WIDGET(window_->NativeWindow()), "dark"));
}

TEST_F(UpdateWindowE2e, WorkerThreadsDriveTheWindow) {
  std::thread worker([&] {
    window_->Show(demo::DownloadingView(0, ""), 1);
    for (int step = 1; step <= 50; ++step) {
      window_->UpdateProgress(step / 50.0, std::to_string(step) + " of 50");
    }
  });
  worker.join();
  serial_ = 1;
  ASSERT_TRUE(runUntil([&] { return window_->IsShown(); }));
  ASSERT_TRUE(runUntil([&] { return js("document.getElementById('message').textContent") == "50 of 50"; }));
  EXPECT_EQ(js("document.getElementById('bar').style.width"), "100%");
  std::thread closer([&] { window_->Close(); });
  closer.join();
  ASSERT_TRUE(runUntil([&] { return window_->NativeWindow() == nullptr; }));
  EXPECT_TRUE(answers_.empty());
}

}  // namespace
}  // namespace update
