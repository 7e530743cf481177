// One frame of the main window (view + layout + draw list) at 1200 × 800 with the sidebar open and
// 20 tabs: the two native pages and 18 web pages on the fake web engine. The pointer moves along
// the tab bar every frame, so hover styles change as they do under a real mouse. Measured with
// each kind of page active; the headline is the slowest of them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/surface.h"
#include "platform/ui/theme.h"
#include "sample_projects.h"
#include "started_shell.h"

namespace {

constexpr int kWebTabs = 18;
constexpr int kProjects = 200;
constexpr ui::Size kWindow{1200, 800};

// Tab indices of the pages shown in the three cases.
constexpr int kProjectListTab = 0;
constexpr int kSettingsTab = 1;
constexpr int kWebTab = 2 + kWebTabs / 2;

struct Case {
  const char* name;
  int activeTab;
  std::vector<double> milliseconds;
};

std::vector<Case> cases = {{"web", kWebTab, {}}, {"settings", kSettingsTab, {}}, {"projects", kProjectListTab, {}}};

void openTwentyTabs(shellbench::StartedShell& started) {
  appstate::Store& store = started.shell->store;
  store.Projects = shellbench::SampleProjects(kProjects);
  store.OpenTab("projectList", started.shell->win);
  store.OpenTab("settings", started.shell->win);
  for (int i = 0; i < kWebTabs; ++i) {
    std::string key = "ERP 生产环境-" + std::to_string(i);
    store.OpenWebTab(key, "ERP 生产环境 " + std::to_string(i),
                     "https://erp" + std::to_string(i) + ".example.com:8443/home", started.shell->win);
  }
}

void BM_MainFrame20Tabs(benchmark::State& state) {
  Case& measured = cases.at(static_cast<std::size_t>(state.range(0)));
  shellbench::StartedShell started;
  openTwentyTabs(started);
  appstate::Store& store = started.shell->store;
  if (store.Layout.Tabs.size() != 2 + kWebTabs || started.desktop.webViews.size() != kWebTabs) {
    state.SkipWithError("the tabs did not open");
    return;
  }
  store.Layout.Active = measured.activeTab;

  ui::Surface surface([&](ui::Context& cx) { started.shell->view(cx); });
  const ui::Theme light = ui::LightPalette();
  std::vector<ui::InputEvent> events;
  // Settle: the first frames create retained state and lay text out for the first time.
  for (int i = 0; i < 5; ++i) surface.Frame(kWindow, 1, events, light);

  int frame = 0;
  for (auto _ : state) {
    events.clear();
    events.push_back(ui::PointerMoved{{static_cast<float>(230 + (frame * 37) % 960), 18}});
    ++frame;
    auto start = std::chrono::steady_clock::now();
    const ui::FrameOutput& output = surface.Frame(kWindow, 1, events, light);
    auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(output.drawList.Commands().size());
    measured.milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  if (store.Layout.Active != measured.activeTab) state.SkipWithError("a frame switched the tab");
  state.counters["draw_commands"] = static_cast<double>(surface.LastOutput().drawList.Commands().size());
}
BENCHMARK(BM_MainFrame20Tabs)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  double slowest = 0;
  for (const Case& measured : cases) {
    double median = shellbench::Median(measured.milliseconds);
    std::printf("BENCH main_frame_20tabs_%s_ms %.3f ms\n", measured.name, median);
    slowest = std::max(slowest, median);
  }
  std::printf("BENCH main_frame_20tabs_ms %.3f ms\n", slowest);
  return 0;
}
