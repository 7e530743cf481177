// Start-up cost of the GTK backend: time from starting ui-gallery to its first painted frame and
// its resident memory then, against a bare libadwaita window measured in the same run (turns
// alternate so both see the same machine load). Medians of several turns.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/median.h"

namespace {

struct Sample {
  double milliseconds = 0;
  double rssMebibytes = 0;
  double anonymousMebibytes = 0;  // heap and other private memory, without mapped files
};

// A field of /proc/<pid>/status in MiB ("VmRSS", "RssAnon").
double statusMebibytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return 0;
}

// Starts `program`, waits for its "FIRST_FRAME" line, reads its memory, ends it.
bool measure(const std::vector<std::string>& command, Sample& sample) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDERR_FILENO);
    std::vector<char*> argv;
    for (const auto& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  std::string output;
  char buffer[256];
  bool seen = false;
  while (!seen) {
    ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    output.append(buffer, std::size_t(got));
    seen = output.find("FIRST_FRAME") != std::string::npos;
  }
  auto end = std::chrono::steady_clock::now();
  if (seen) {
    sample.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    sample.rssMebibytes = statusMebibytes(pid, "VmRSS");
    sample.anonymousMebibytes = statusMebibytes(pid, "RssAnon");
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(pipeFds[0]);
  return seen;
}

using benchsupport::Median;

}  // namespace

int main() {
  constexpr int kTurns = 7;
  std::vector<double> galleryTimes, bareTimes, galleryRss, bareRss, galleryAnon, bareAnon;
  // One warm-up of each fills the page cache and the font caches.
  Sample warm;
  measure({LUMENO_GALLERY, "--first-frame"}, warm);
  measure({LUMENO_BARE_WINDOW}, warm);
  for (int turn = 0; turn < kTurns; ++turn) {
    Sample gallery, bare;
    if (!measure({LUMENO_GALLERY, "--first-frame"}, gallery) || !measure({LUMENO_BARE_WINDOW}, bare)) {
      std::fprintf(stderr, "a program did not show its first frame\n");
      return 1;
    }
    galleryTimes.push_back(gallery.milliseconds);
    bareTimes.push_back(bare.milliseconds);
    galleryRss.push_back(gallery.rssMebibytes);
    bareRss.push_back(bare.rssMebibytes);
    galleryAnon.push_back(gallery.anonymousMebibytes);
    bareAnon.push_back(bare.anonymousMebibytes);
  }
  double galleryTime = Median(galleryTimes), bareTime = Median(bareTimes);
  double galleryMemory = Median(galleryRss), bareMemory = Median(bareRss);
  std::printf("BENCH gallery_first_frame_ms %.1f ms\n", galleryTime);
  std::printf("BENCH bare_gtk_first_frame_ms %.1f ms\n", bareTime);
  std::printf("BENCH gallery_rss_mib %.1f MiB\n", galleryMemory);
  std::printf("BENCH bare_gtk_rss_mib %.1f MiB\n", bareMemory);
  std::printf("BENCH gallery_start_vs_bare_gtk %.2f x\n", galleryTime / bareTime);
  std::printf("BENCH gallery_rss_vs_bare_gtk %.2f x\n", galleryMemory / bareMemory);
  // Without file-backed pages (font files and library code that the gallery's content touches).
  std::printf("BENCH gallery_rss_anon_vs_bare_gtk %.2f x\n", Median(galleryAnon) / Median(bareAnon));
  return 0;
}
