// Putting background web tabs to sleep and waking them when they are shown.
#include <algorithm>
#include <vector>

#include "shell/app.h"

namespace shell {
namespace {

// Destroys the view of a tab that may sleep, keeping where its page was.
bool putToSleep(appstate::WebState& web) {
  if (!web.Wv || !web.Wv->MaySleep()) return false;
  if (std::string url = web.Wv->CurrentURL(); !url.empty()) web.ResumeURL = std::move(url);
  web.Wv->Destroy();
  web.Wv.reset();
  web.Asleep = true;
  return true;
}

// The background web tabs that have a view, least recently active first.
std::vector<appstate::WebState*> awakeInBackground(appstate::Layout& layout) {
  std::vector<appstate::WebState*> found;
  for (std::size_t i = 0; i < layout.Tabs.size(); ++i) {
    auto* web = std::get_if<std::shared_ptr<appstate::WebState>>(&layout.Tabs[i].State);
    if (web == nullptr || !*web || !(*web)->Wv || static_cast<std::int64_t>(i) == layout.Active) continue;
    found.push_back(web->get());
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto* a, const auto* b) { return a->LastActive < b->LastActive; });
  return found;
}

}  // namespace

void app::SleepIdleTabs(std::chrono::steady_clock::time_point now) {
  if (appstate::Tab* active = store.Layout.ActiveTab()) {
    if (auto* web = std::get_if<std::shared_ptr<appstate::WebState>>(&active->State); web != nullptr && *web) {
      (*web)->LastActive = now;
    }
  }
  const int minutes = store.Prefs.tabSleepMinutes;
  for (appstate::WebState* web : awakeInBackground(store.Layout)) {
    // A view made in the background (never shown yet) counts from the first look.
    if (web->LastActive == std::chrono::steady_clock::time_point{}) {
      web->LastActive = now;
      continue;
    }
    if (minutes > 0 && now - web->LastActive >= std::chrono::minutes(minutes)) putToSleep(*web);
  }
}

void app::SleepUnderPressure(MemoryPressure level) {
  if (store.Prefs.tabSleepMinutes == 0) return;
  std::vector<appstate::WebState*> candidates = awakeInBackground(store.Layout);
  std::size_t wanted = level == MemoryPressure::Critical ? candidates.size()
                       : level == MemoryPressure::Medium ? (candidates.size() + 1) / 2
                                                         : 1;
  std::size_t slept = 0;
  for (appstate::WebState* web : candidates) {
    if (slept == wanted) break;
    if (putToSleep(*web)) ++slept;
  }
}

void app::wakeActiveTab() {
  appstate::Tab* tab = store.Layout.ActiveTab();
  if (tab == nullptr) return;
  auto* web = std::get_if<std::shared_ptr<appstate::WebState>>(&tab->State);
  if (web == nullptr || !*web || !(*web)->Asleep) return;
  (*web)->Asleep = false;
  store.EnsureWeb(*tab, win);
}

}  // namespace shell
