// Switching web tabs on the real program: the time from a click on another web tab to that tab's
// page on screen. build/lumeno-tools shows two pages of different colours in two tabs; the
// pointer is moved and pressed through the X server's test extension (real input, as a user's),
// and the screen is read at a spot of the page area until it shows the new page's colour.
// Prints the median of 20 switches as BENCH web_tab_switch_ms.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/median.h"
#include "web/loopback_server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSwitches = 20;
constexpr int kContentWidth = 900, kContentHeight = 600;
// Places in the main window's content (sidebar open, three tabs in the strip).
constexpr int kLogoX = 14, kLogoY = 16;
constexpr int kProjectListX = 110, kProjectListY = 79;
constexpr int kCardY = 215;
constexpr int kCardX[] = {335, 545};
constexpr int kPageX = 560, kPageY = 330;
constexpr double kStripLeft = 254, kStripWidth = 554;

struct Rgb {
  int r, g, b;
  bool Near(const Rgb& other) const {
    return std::abs(r - other.r) < 24 && std::abs(g - other.g) < 24 && std::abs(b - other.b) < 24;
  }
};
constexpr Rgb kRed{200, 50, 50}, kBlue{50, 80, 200};

std::string page(const char* colour) {
  return std::string("<!doctype html><html><body style='margin:0;height:100vh;background:") + colour +
         "'></body></html>";
}

// The test extension is loaded at run time: the program needs no development package for it.
struct FakeInput {
  using Motion = int (*)(Display*, int, int, int, unsigned long);
  using Button = int (*)(Display*, unsigned, int, unsigned long);
  Motion motion = nullptr;
  Button button = nullptr;
  FakeInput() {
    void* library = dlopen("libXtst.so.6", RTLD_NOW);
    if (library == nullptr) return;
    motion = reinterpret_cast<Motion>(dlsym(library, "XTestFakeMotionEvent"));
    button = reinterpret_cast<Button>(dlsym(library, "XTestFakeButtonEvent"));
  }
};

class ScreenProbe {
 public:
  ScreenProbe() : display_(XOpenDisplay(nullptr)) {}
  ~ScreenProbe() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool Ready() const { return display_ != nullptr && input_.motion && input_.button; }

  // The largest visible window of `pid`, as xdotool lists them; its content's top-left corner.
  bool FindContent(pid_t pid) {
    std::string command = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return false;
    unsigned long id = 0;
    int best = 0;
    while (std::fscanf(out, "%lu", &id) == 1) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_, id, &attributes) || attributes.width < kContentWidth) continue;
      if (attributes.width * attributes.height <= best) continue;
      best = attributes.width * attributes.height;
      Window child;
      XTranslateCoordinates(display_, id, DefaultRootWindow(display_), 0, 0, &left_, &top_, &child);
      // GTK draws its frame inside the X window, evenly around the content.
      left_ += (attributes.width - kContentWidth) / 2;
      top_ += (attributes.height - kContentHeight) / 2;
    }
    pclose(out);
    return best > 0;
  }

  Rgb Pixel(int x, int y) {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), left_ + x, top_ + y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff)};
  }

  void Click(int x, int y) {
    input_.motion(display_, -1, left_ + x, top_ + y, 0);
    input_.button(display_, 1, True, 0);
    input_.button(display_, 1, False, 0);
    XFlush(display_);
  }

  bool WaitFor(const std::function<bool()>& done, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return false;
  }

 private:
  Display* display_;
  FakeInput input_;
  int left_ = 0, top_ = 0;
};

pid_t start(const std::string& home) {
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);  // its helpers end with it
    std::freopen("/dev/null", "w", stderr);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    execl(LUMENO_TOOLS, LUMENO_TOOLS, nullptr);
    _exit(127);
  }
  return pid;
}

int fail(const char* what, pid_t pid) {
  std::fprintf(stderr, "bench_web_tab_switch: %s\n", what);
  if (pid > 0) kill(-pid, SIGKILL);
  return 1;
}

}  // namespace

int main() {
  ScreenProbe screen;
  if (!screen.Ready()) return fail("needs an X display and libXtst", 0);
  web::testing::LoopbackServer server;
  server.Serve("/red.html", {.body = page("#c83232")});
  server.Serve("/blue.html", {.body = page("#3250c8")});

  char pattern[] = "/tmp/lumeno-switch-bench-XXXXXX";
  std::string home = mkdtemp(pattern);
  std::filesystem::create_directories(home + "/.config/LumenoTools");
  std::ofstream(home + "/.config/LumenoTools/config.json")
      << R"({"TabIDs":["projectList"],"Active":0,"SidebarWidth":220,"SidebarOpen":true,"Projects":[)"
      << R"({"id":1,"name":"红","icon":"ERP","description":"","group":"","url":")" << server.Origin()
      << R"(/red.html"},)"
      << R"({"id":2,"name":"蓝","icon":"ERP","description":"","group":"","url":")" << server.Origin()
      << R"(/blue.html"}],)"
      << R"("Settings":{"cpu_or_gpu":"GPU","web_tab_or_window":"Tab","compositing":true,"theme":"light","accent":"terracotta"}})";

  pid_t pid = start(home);
  if (!screen.WaitFor([&] { return screen.FindContent(pid); }, 30)) return fail("no window", pid);
  auto logoDrawn = [&] {
    Rgb logo = screen.Pixel(kLogoX, kLogoY);
    return logo.b > logo.r + 50;
  };
  if (!screen.WaitFor(logoDrawn, 30)) return fail("no first frame", pid);

  const Rgb colours[] = {kRed, kBlue};
  for (int project = 0; project < 2; ++project) {
    screen.Click(kProjectListX, kProjectListY);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screen.Click(kCardX[project], kCardY);
    if (!screen.WaitFor([&] { return screen.Pixel(kPageX, kPageY).Near(colours[project]); }, 30))
      return fail("a page did not show", pid);
  }

  // Tabs: the project list, red, blue; they share the strip evenly (at most 200 pixels each).
  double tabWidth = std::min(200.0, kStripWidth / 3);
  std::vector<double> samples;
  for (int i = 0; i < kSwitches; ++i) {
    int tab = i % 2 == 0 ? 1 : 2;  // blue is shown first
    const Rgb& wanted = colours[tab - 1];
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // settle between switches
    auto clicked = Clock::now();
    screen.Click(int(kStripLeft + tabWidth * (tab + 0.35)), 18);
    if (!screen.WaitFor([&] { return screen.Pixel(kPageX, kPageY).Near(wanted); }, 10))
      return fail("a switch did not show its page", pid);
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - clicked).count());
  }
  kill(-pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  std::filesystem::remove_all(home);
  std::printf("BENCH web_tab_switch_ms %.1f ms\n", benchsupport::Median(samples));
  return 0;
}
