// Remembered window geometry: position, size and maximised state under a window-state key, kept
// in one small JSON file across runs.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/error.h"

namespace gtkp {

struct WindowState {
  int x = 0, y = 0;           // top-left of the restored (not maximised) window
  int width = 0, height = 0;  // restored size in logical pixels
  bool maximised = false;

  bool operator==(const WindowState&) const = default;
};

class WindowStateFile {
 public:
  // $XDG_CONFIG_HOME/LumenoTools/windows.json.
  static std::string DefaultPath();

  explicit WindowStateFile(std::string path) : path_(std::move(path)) {}

  // Reads the file. A missing file is an empty store; a damaged one fails (and the store stays
  // empty, so the next Save replaces it with sound content).
  lumeno::Result<void> Load();
  std::optional<WindowState> Get(const std::string& key) const;
  void Put(const std::string& key, const WindowState& state);
  // Writes atomically (temporary file + rename), creating the folder when needed.
  lumeno::Result<void> Save() const;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::map<std::string, WindowState> states_;
};

}  // namespace gtkp
