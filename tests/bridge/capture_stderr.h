// Captures what the logger writes to standard error while it lives.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bridge::testing {

class CaptureStderr {
 public:
  CaptureStderr() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) {
    fflush(stderr);
    dup2(fileno(file_), STDERR_FILENO);
  }
  ~CaptureStderr() {
    restore();
    std::fclose(file_);
  }

  // Stops capturing and returns what was written.
  std::string Take() {
    restore();
    std::string text;
    std::rewind(file_);
    char buffer[4096];
    std::size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text.append(buffer, read);
    return text;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }

  std::FILE* file_;
  int saved_;
};

// The log lines without their "YYYY/MM/DD HH:MM:SS " stamps.
inline std::vector<std::string> Unstamped(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    lines.push_back(line.size() >= 20 ? line.substr(20) : line);
    start = end + 1;
  }
  return lines;
}

}  // namespace bridge::testing
