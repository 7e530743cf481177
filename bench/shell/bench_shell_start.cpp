// Start-up cost of the product: time from starting build/lumeno-tools with an empty home (no
// configuration, no tabs) to its first drawn frame, and its memory then, against the bare
// libadwaita window of the GTK benchmark measured in the same run. Turns alternate so every
// program sees the same machine load; figures are medians.
//
// The product prints nothing when it has drawn, so both programs are watched from outside the
// same way: the X server is polled for the program's window (by _NET_WM_PID) and for one pixel
// of it taking its settled colour (a pixel of the sidebar; of the background for the bare
// window). The settled colour is read in a calibration run. The bare window also prints its
// own after-paint line, which shows how far the outside watch lags behind.
//
// The bare window draws the product's Chinese title, so both sides load the CJK font.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/median.h"
#include "support/process_memory.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
  std::string name;
  std::vector<std::string> command;
  int probeX = 0;  // window-relative pixel that shows the first frame
  int probeY = 0;
  unsigned long settledColour = 0;
  bool printsFirstFrame = false;
};

struct Sample {
  double milliseconds = 0;
  double ownSignalMilliseconds = 0;  // the program's own FIRST_FRAME line, when it has one
  double rssMebibytes = 0;
  double anonymousMebibytes = 0;
  double childrenPssMebibytes = 0;  // every descendant process (WebKit's helpers)
  int children = 0;
  std::string childNames;
  double settledRssMebibytes = 0;  // one second later
  double settledChildrenPssMebibytes = 0;
  int settledChildren = 0;
};

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

class XWatch {
 public:
  XWatch() : display_(XOpenDisplay(nullptr)) {
    if (display_ != nullptr) {
      XSetErrorHandler(ignoreXErrors);
      pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
    }
  }
  ~XWatch() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool Ready() const { return display_ != nullptr; }

  // The viewable window of `pid` large enough to be a main window, or 0.
  Window FindWindow(pid_t pid) { return search(DefaultRootWindow(display_), pid, 0); }

  std::optional<unsigned long> Pixel(Window window, int x, int y) {
    XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
  }

 private:
  Window search(Window parent, pid_t pid, int depth) {
    Window root, parentOut, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, parent, &root, &parentOut, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      if (ownedBy(children[i], pid) && viewable(children[i]))
        found = children[i];
      else if (depth < 3)
        found = search(children[i], pid, depth + 1);
    }
    if (children != nullptr) XFree(children);
    return found;
  }
  bool ownedBy(Window window, pid_t pid) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) != Success ||
        data == nullptr) {
      return false;
    }
    bool owned = items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
    XFree(data);
    return owned;
  }
  bool viewable(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable &&
           attributes.width > 200 && attributes.height > 200;
  }

  Display* display_;
  Atom pidAtom_ = 0;
};

class Run {
 public:
  // Starts the program with a fresh, empty home of its own.
  explicit Run(const Program& program) {
    char pattern[] = "/tmp/lumeno-start-bench-XXXXXX";
    home_ = mkdtemp(pattern);
    if (pipe(pipe_) != 0) std::abort();
    fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
    start_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);  // its helpers end with it
      dup2(pipe_[1], STDOUT_FILENO);
      int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, STDERR_FILENO);
      setenv("HOME", home_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (home_ + "/.config").c_str(), 1);
      setenv("XDG_DATA_HOME", (home_ + "/.local/share").c_str(), 1);
      setenv("XDG_CACHE_HOME", (home_ + "/.cache").c_str(), 1);
      std::vector<char*> argv;
      for (const auto& part : program.command) argv.push_back(const_cast<char*>(part.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(pipe_[1]);
  }
  ~Run() {
    kill(-pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    // Helpers that left the group (sandboxed ones) follow once their parent's socket closes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    close(pipe_[0]);
    std::filesystem::remove_all(home_);
  }

  pid_t Pid() const { return pid_; }
  double Elapsed() const { return std::chrono::duration<double, std::milli>(Clock::now() - start_).count(); }
  bool Exited() { return waitpid(pid_, nullptr, WNOHANG) == pid_; }

  // Reads what the program printed so far; notes when its FIRST_FRAME line came.
  void ReadOutput() {
    char buffer[256];
    ssize_t got;
    while ((got = read(pipe_[0], buffer, sizeof buffer)) > 0) output_.append(buffer, std::size_t(got));
    if (ownSignal_ == 0 && output_.find("FIRST_FRAME") != std::string::npos) ownSignal_ = Elapsed();
  }
  double OwnSignal() const { return ownSignal_; }

 private:
  std::string home_;
  int pipe_[2];
  Clock::time_point start_;
  pid_t pid_ = 0;
  std::string output_;
  double ownSignal_ = 0;
};

constexpr auto kPoll = std::chrono::microseconds(1000);
constexpr double kTimeoutMilliseconds = 20000;

void readMemory(pid_t pid, double& rss, double& childrenPss, int& children, std::string* names) {
  rss = benchsupport::ProcMebibytes(pid, "status", "VmRSS");
  childrenPss = 0;
  children = 0;
  for (pid_t child : benchsupport::Descendants(pid)) {
    childrenPss += benchsupport::ProcMebibytes(child, "smaps_rollup", "Pss");
    ++children;
    if (names != nullptr) *names += (names->empty() ? "" : ",") + benchsupport::ProcessName(child);
  }
}

// Waits for the probe pixel to take the settled colour, then reads the memory.
bool measure(XWatch& watch, const Program& program, Sample& sample) {
  Run run(program);
  Window window = 0;
  while (true) {
    double now = run.Elapsed();
    if (now > kTimeoutMilliseconds || run.Exited()) return false;
    if (window == 0) window = watch.FindWindow(run.Pid());
    if (window != 0) {
      auto pixel = watch.Pixel(window, program.probeX, program.probeY);
      if (pixel && *pixel == program.settledColour) {
        sample.milliseconds = run.Elapsed();
        break;
      }
    }
    std::this_thread::sleep_for(kPoll);
  }
  sample.anonymousMebibytes = benchsupport::ProcMebibytes(run.Pid(), "status", "RssAnon");
  readMemory(run.Pid(), sample.rssMebibytes, sample.childrenPssMebibytes, sample.children, &sample.childNames);
  if (program.printsFirstFrame) {
    // The line was written before the pixel could be seen; give the pipe a moment.
    for (int i = 0; i < 100 && run.OwnSignal() == 0; ++i) {
      run.ReadOutput();
      if (run.OwnSignal() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sample.ownSignalMilliseconds = run.OwnSignal();
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  readMemory(run.Pid(), sample.settledRssMebibytes, sample.settledChildrenPssMebibytes, sample.settledChildren,
             nullptr);
  return true;
}

// Runs the program until its window has stayed up for three seconds and reads the probe pixel:
// the colour the first frame gives it. Fails when the window never shows or the pixel already
// had that colour before anything was drawn.
bool calibrate(XWatch& watch, Program& program) {
  Run run(program);
  Window window = 0;
  std::optional<unsigned long> first;
  while (window == 0 || !first) {
    if (run.Elapsed() > kTimeoutMilliseconds || run.Exited()) return false;
    window = watch.FindWindow(run.Pid());
    if (window != 0) first = watch.Pixel(window, program.probeX, program.probeY);
    std::this_thread::sleep_for(kPoll);
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  auto settled = watch.Pixel(window, program.probeX, program.probeY);
  if (!settled) return false;
  program.settledColour = *settled;
  std::printf("%s: probe (%d, %d) settles at #%06lx (first seen #%06lx)\n", program.name.c_str(), program.probeX,
              program.probeY, *settled, *first);
  return *settled != *first;
}

struct Series {
  std::vector<Sample> samples;
  double Median(double Sample::*field) const {
    std::vector<double> values;
    for (const Sample& sample : samples) values.push_back(sample.*field);
    return benchsupport::Median(values);
  }
};

}  // namespace

int main() {
  XWatch watch;
  if (!watch.Ready()) {
    std::fprintf(stderr, "no X display: run under scripts/with-display.sh\n");
    return 1;
  }
  // The sidebar's background, below its last menu entry; the bare window's background.
  Program tools{.name = "lumeno-tools", .command = {LUMENO_TOOLS}, .probeX = 60, .probeY = 420};
  Program bare{.name = "bare",
               .command = {LUMENO_BARE_WINDOW, "Lumeno 工具箱"},
               .probeX = 100,
               .probeY = 600,
               .printsFirstFrame = true};

  std::vector<Program*> programs = {&tools, &bare};
  for (Program* program : programs) {
    if (!calibrate(watch, *program)) {
      std::fprintf(stderr, "%s: no window, or its probe pixel never changed\n", program->name.c_str());
      return 1;
    }
  }

  constexpr int kTurns = 7;
  std::map<Program*, Series> series;
  for (int turn = 0; turn < kTurns; ++turn) {
    for (Program* program : programs) {
      Sample sample;
      if (!measure(watch, *program, sample)) {
        std::fprintf(stderr, "%s did not show its first frame\n", program->name.c_str());
        return 1;
      }
      std::printf(
          "turn %d %-30s %7.1f ms  rss %6.1f MiB  anon %6.1f MiB  helpers %d [%s] pss %6.1f MiB"
          "  | +1 s: rss %6.1f MiB helpers %d pss %6.1f MiB\n",
          turn, program->name.c_str(), sample.milliseconds, sample.rssMebibytes, sample.anonymousMebibytes,
          sample.children, sample.childNames.c_str(), sample.childrenPssMebibytes, sample.settledRssMebibytes,
          sample.settledChildren, sample.settledChildrenPssMebibytes);
      series[program].samples.push_back(sample);
    }
  }
  const Series& t = series[&tools];
  const Series& b = series[&bare];
  double toolsTime = t.Median(&Sample::milliseconds), bareTime = b.Median(&Sample::milliseconds);
  double toolsRss = t.Median(&Sample::rssMebibytes), bareRss = b.Median(&Sample::rssMebibytes);
  std::printf("BENCH tools_first_frame_ms %.1f ms\n", toolsTime);
  std::printf("BENCH bare_gtk_first_frame_ms %.1f ms\n", bareTime);
  std::printf("BENCH bare_gtk_own_first_frame_signal_ms %.1f ms\n", b.Median(&Sample::ownSignalMilliseconds));
  std::printf("BENCH tools_rss_mib %.1f MiB\n", toolsRss);
  std::printf("BENCH bare_gtk_rss_mib %.1f MiB\n", bareRss);
  std::printf("BENCH tools_helpers_pss_mib %.1f MiB\n", t.Median(&Sample::childrenPssMebibytes));
  std::printf("BENCH tools_settled_rss_mib %.1f MiB\n", t.Median(&Sample::settledRssMebibytes));
  std::printf("BENCH tools_settled_helpers_pss_mib %.1f MiB\n", t.Median(&Sample::settledChildrenPssMebibytes));
  std::printf("BENCH start_vs_bare_gtk %.2f x\n", toolsTime / bareTime);
  std::printf("BENCH rss_vs_bare_gtk %.2f x\n", toolsRss / bareRss);
  std::printf("BENCH rss_anon_vs_bare_gtk %.2f x\n",
              t.Median(&Sample::anonymousMebibytes) / b.Median(&Sample::anonymousMebibytes));
  return 0;
}
