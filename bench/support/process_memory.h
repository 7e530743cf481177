// Memory of a process and of the processes it started (WebKit's helpers), read from /proc.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace benchsupport {

// A field of /proc/<pid>/status or smaps_rollup in MiB ("VmRSS", "RssAnon", "Pss"); 0 when the
// process or the field is gone.
inline double ProcMebibytes(pid_t pid, const std::string& file, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return 0;
}

inline std::string ProcessName(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// Every process whose chain of parents reaches `root`.
inline std::vector<pid_t> Descendants(pid_t root) {
  std::map<pid_t, pid_t> parents;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    std::getline(stat, text);
    auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 2));
    char state;
    pid_t parent;
    if (rest >> state >> parent) parents[std::stoi(name)] = parent;
  }
  std::vector<pid_t> found;
  std::set<pid_t> inside{root};
  bool grew = true;
  while (grew) {
    grew = false;
    for (const auto& [pid, parent] : parents) {
      if (inside.contains(parent) && !inside.contains(pid)) {
        inside.insert(pid);
        found.push_back(pid);
        grew = true;
      }
    }
  }
  return found;
}

// Proportional set size of `root` and every process below it, in MiB.
inline double TreePss(pid_t root) {
  double total = ProcMebibytes(root, "smaps_rollup", "Pss");
  for (pid_t child : Descendants(root)) total += ProcMebibytes(child, "smaps_rollup", "Pss");
  return total;
}

}  // namespace benchsupport
