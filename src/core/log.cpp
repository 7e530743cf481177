#include "core/log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/replace_file.h"

namespace lumeno::log {
namespace {

// Set once before other threads run; read from any thread afterwards.
std::function<void(const std::string&)> userNotice;

}  // namespace

void Line(std::string_view message) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::size_t stampLength = std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &local);

  std::string line;
  line.reserve(stampLength + message.size() + 1);
  line.append(stamp, stampLength);
  line.append(message);
  line.push_back('\n');

  // Nowhere left to report a broken standard error.
  (void)WriteAll(STDERR_FILENO, line, "standard error");
}

void SetUserNotice(std::function<void(const std::string&)> show) { userNotice = std::move(show); }

void LineAndNotice(std::string_view line, const std::string& notice) {
  Line(line);
  if (userNotice) userNotice(notice);
}

void Fatal(std::string_view message) {
  Line(message);
  std::exit(1);
}

}  // namespace lumeno::log
