// Where the product's start-up goes: runs the start-up probe (the product's start-up, step by
// step) and the bare libadwaita window drawing the same Chinese title, turn about, each with an
// empty home, and prints per step the median time and resident memory with what the step added,
// then what the first web view of a run would add. Medians of several turns; the table in
// docs/STARTUP.md comes from this program's output.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/median.h"

namespace {

double nowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double residentMebibytes(pid_t pid) {
  std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (status == nullptr) return 0;
  char line[256];
  double value = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmRSS: %lf", &value) == 1) break;
  }
  std::fclose(status);
  return value / 1024.0;
}

struct Step {
  std::string name;
  double milliseconds = 0;
  double rssMebibytes = 0;
};

struct Run {
  std::vector<Step> steps;
  bool done = false;
};

// Starts `command` (the fork's monotonic time appended as an argument) with an empty home and
// collects its STEP and WEB lines until `last` has been seen; a FIRST_FRAME line becomes the
// step "first_frame" with the resident memory read from outside.
Run runOnce(std::vector<std::string> command, const std::string& last) {
  Run run;
  char pattern[] = "/tmp/lumeno-breakdown-XXXXXX";
  std::string home = mkdtemp(pattern);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return run;
  double start = nowMilliseconds();
  command.push_back(std::to_string(start));
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDERR_FILENO);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    std::vector<char*> argv;
    for (auto& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  std::FILE* output = fdopen(pipeFds[0], "r");
  char line[512];
  while (!run.done && std::fgets(line, sizeof line, output) != nullptr) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    Step step;
    if (kind == "STEP") {
      fields >> step.name >> step.milliseconds >> step.rssMebibytes;
    } else if (kind == "WEB") {
      double helpers = 0;
      fields >> step.milliseconds >> step.rssMebibytes >> helpers;
      step.name = "first_web_view";
      run.steps.push_back(step);
      step = {"first_web_view_helpers_pss", helpers, 0};
    } else if (kind == "FIRST_FRAME") {
      step = {"first_frame", nowMilliseconds() - start, residentMebibytes(pid)};
    } else {
      continue;
    }
    run.steps.push_back(step);
    run.done = step.name == last;
  }
  kill(-pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  std::fclose(output);
  std::filesystem::remove_all(home);
  return run;
}

using benchsupport::Median;

}  // namespace

int main() {
  constexpr int kTurns = 7;
  const std::string title = "Lumeno 工具箱";
  std::map<std::string, std::vector<double>> times, memory;
  std::vector<std::string> order;
  std::vector<double> bareTimes, bareMemory, bareLinking;
  for (int turn = 0; turn <= kTurns; ++turn) {
    Run probe = runOnce({LUMENO_STARTUP_PROBE}, "first_web_view_helpers_pss");
    Run bare = runOnce({LUMENO_BARE_WINDOW, title}, "first_frame");
    if (!probe.done || !bare.done) {
      std::fprintf(stderr, "a program did not show its first frame (run under scripts/with-display.sh)\n");
      return 1;
    }
    if (turn == 0) {
      // The warm-up fills the page cache and the font caches.
      for (const Step& step : probe.steps) order.push_back(step.name);
      continue;
    }
    for (const Step& step : probe.steps) {
      times[step.name].push_back(step.milliseconds);
      memory[step.name].push_back(step.rssMebibytes);
    }
    bareLinking.push_back(bare.steps.front().milliseconds);
    bareTimes.push_back(bare.steps.back().milliseconds);
    bareMemory.push_back(bare.steps.back().rssMebibytes);
  }

  std::printf("\n%-28s %10s %10s %10s %10s\n", "step", "at ms", "+ms", "rss MiB", "+MiB");
  double previousTime = 0, previousMemory = 0;
  for (const std::string& name : order) {
    double at = Median(times[name]), rss = Median(memory[name]);
    if (name.rfind("first_web_view", 0) == 0) {
      // Measured from the moment it starts, after the first frame.
      std::printf("%-28s %10s %10.1f %10.1f %10s\n", name.c_str(), "", at, rss, "");
      std::printf("BENCH startup_%s_%s %.1f %s\n", name.c_str(), name.ends_with("pss") ? "mib" : "ms", at,
                  name.ends_with("pss") ? "MiB" : "ms");
      continue;
    }
    std::printf("%-28s %10.1f %10.1f %10.1f %10.1f\n", name.c_str(), at, at - previousTime, rss, rss - previousMemory);
    std::printf("BENCH startup_%s_ms %.1f ms\n", name.c_str(), at - previousTime);
    std::printf("BENCH startup_%s_mib %.1f MiB\n", name.c_str(), rss - previousMemory);
    previousTime = at;
    previousMemory = rss;
  }
  double bareTime = Median(bareTimes), bareRss = Median(bareMemory);
  std::printf("%-28s %10.1f %10s %10.1f\n", "bare window: main reached", Median(bareLinking), "", 0.0);
  std::printf("%-28s %10.1f %10s %10.1f\n", "bare window: first frame", bareTime, "", bareRss);
  std::printf("BENCH startup_bare_process_start_and_linking_ms %.1f ms\n", Median(bareLinking));
  std::printf("BENCH startup_probe_vs_bare_gtk %.2f x\n", Median(times["first_frame"]) / bareTime);
  std::printf("BENCH startup_probe_rss_vs_bare_gtk %.2f x\n", Median(memory["first_frame"]) / bareRss);
  return 0;
}
