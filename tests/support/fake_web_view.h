// A web view without a page for tests: it remembers what was asked of it and reports the load,
// find and zoom state a test sets, the way a real view reports its page's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/handles.h"

namespace testsupport {

class FakeWebView : public ui::WebView {
 public:
  bool HasPage() const override { return hasPage; }
  void ToggleInspector() override { inspectorOpen = !inspectorOpen; }
  bool InspectorOpen() const override { return inspectorOpen; }
  std::string CurrentURL() const override { return currentURL; }
  bool MaySleep() const override { return maySleep; }
  void Destroy() override { destroyed = true; }

  ui::PageLoad Load() const override { return load; }
  void Reload(bool bypassCache) override { reloads.push_back(bypassCache); }
  void GoBack() override { ++backs; }
  void GoForward() override { ++forwards; }
  void StopLoading() override { ++stops; }
  double Zoom() const override { return zoom; }
  void SetZoom(double level) override { zoom = level; }
  void Print() override { ++prints; }
  void Find(const std::string& text, ui::FindStep step) override { finds.push_back({text, step}); }
  void EndFind() override { ++findEnds; }
  ui::FindState Found() const override { return found; }
  void SetBackground(ui::Color color) override { background = color; }
  void OnChanged(std::function<void()> listener) override { changed = std::move(listener); }
  void OnOpenInBrowser(std::function<void(const std::string&)> listener) override {
    openInBrowser = std::move(listener);
  }
  void TrustCertificate() override { ++certificatesTrusted; }

  // A state change as the engine would announce it.
  void Announce(const ui::PageLoad& state) {
    load = state;
    if (changed) changed();
  }

  bool hasPage = true;
  bool inspectorOpen = false;
  bool destroyed = false;
  std::string currentURL;
  bool maySleep = true;
  ui::PageLoad load;
  std::vector<bool> reloads;  // bypassCache of each reload
  int backs = 0, forwards = 0, stops = 0, prints = 0, findEnds = 0, certificatesTrusted = 0;
  double zoom = 1.0;
  std::vector<std::pair<std::string, ui::FindStep>> finds;
  ui::FindState found;
  ui::Color background;
  std::function<void()> changed;
  std::function<void(const std::string&)> openInBrowser;
};

}  // namespace testsupport
