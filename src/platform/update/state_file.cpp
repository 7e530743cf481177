// Reading and writing "updater.json". Reading is a SAX walk so that a damaged file still yields
// every member read before the damage.
#include "platform/update/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/log.h"

namespace update {
namespace {

using Json = nlohmann::json;

// Applies the top-level members of the state object as they arrive; nested values are skipped.
class StateReader : public nlohmann::json_sax<Json> {
 public:
  explicit StateReader(State& state) : state_(state) {}

  bool null() override { return true; }
  bool boolean(bool value) override {
    if (depth_ != 1) return true;
    if (key_ == "automaticChecks") state_.automaticChecks = value;
    if (key_ == "automaticDownloads") state_.automaticDownloads = value;
    return true;
  }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t& value) override {
    if (depth_ != 1) return true;
    if (key_ == "skippedVersion") state_.skippedVersion = value;
    if (key_ == "lastCheck") {
      if (auto time = ParseRfc3339(value)) state_.lastCheck = *time;
    }
    return true;
  }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    ++depth_;
    return true;
  }
  bool key(string_t& value) override {
    if (depth_ == 1) key_ = value;
    return true;
  }
  bool end_object() override {
    --depth_;
    key_.clear();
    return true;
  }
  bool start_array(std::size_t) override {
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    message_ = error.what();
    return false;
  }
  const std::string& message() const { return message_; }

 private:
  State& state_;
  int depth_ = 0;
  std::string key_;
  std::string message_;
};

}  // namespace

LoadedState LoadState(const std::filesystem::path& file) {
  LoadedState loaded;
  int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT) return loaded;
    lumeno::log::Printf("reading {}: {}; update settings are kept in memory only", file.string(), std::strerror(errno));
    loaded.writable = false;
    return loaded;
  }
  std::string contents;
  char buffer[4096];
  while (true) {
    ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      lumeno::log::Printf("reading {}: {}; update settings are kept in memory only", file.string(), std::strerror(errno));
      ::close(descriptor);
      loaded.writable = false;
      return loaded;
    }
    if (count == 0) break;
    contents.append(buffer, std::size_t(count));
  }
  ::close(descriptor);
  StateReader reader(loaded.state);
  if (!Json::sax_parse(contents, &reader)) {
    lumeno::log::Printf("reading {}: {}", file.string(), reader.message());
  }
  return loaded;
}

lumeno::Result<void> SaveState(const std::filesystem::path& file, const State& state) {
  Json document = Json::object();
  if (state.automaticChecks) document["automaticChecks"] = *state.automaticChecks;
  if (state.automaticDownloads) document["automaticDownloads"] = true;
  if (!state.skippedVersion.empty()) document["skippedVersion"] = state.skippedVersion;
  if (state.lastCheck) document["lastCheck"] = FormatRfc3339(*state.lastCheck);
  std::string text = document.dump();

  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return lumeno::Fail(fmt::format("creating {}: {}", file.parent_path().string(), error.message()));

  std::string temporary = file.string() + ".tmp";
  int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return lumeno::Fail(fmt::format("writing {}: {}", temporary, std::strerror(errno)));
  // The mode is set explicitly because the process umask may be stricter than readable-by-all.
  ::fchmod(descriptor, 0644);
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      int saved = errno;
      ::close(descriptor);
      ::unlink(temporary.c_str());
      return lumeno::Fail(fmt::format("writing {}: {}", temporary, std::strerror(saved)));
    }
    written += std::size_t(count);
  }
  if (::close(descriptor) != 0) {
    int saved = errno;
    ::unlink(temporary.c_str());
    return lumeno::Fail(fmt::format("writing {}: {}", temporary, std::strerror(saved)));
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    int saved = errno;
    ::unlink(temporary.c_str());
    return lumeno::Fail(fmt::format("replacing {}: {}", file.string(), std::strerror(saved)));
  }
  return {};
}

}  // namespace update
