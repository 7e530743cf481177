// The project list page with 10 000 projects and two search tokens at 1200 × 800: one frame
// (filter + view + layout + draw list) with ASCII and Chinese, Cyrillic, and Chinese tokens, and
// without tokens; the filter alone at 10 000 and 40 000 projects to show that it grows linearly;
// and folding the search text of 10 000 projects afresh (what a changed list costs once). The
// pointer moves over the cards every frame; the tokens stay, as they do while the user looks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "appstate/project_search.h"
#include "pages/project/project_filter.h"
#include "pages/registry.h"
#include "platform/ui/surface.h"
#include "platform/ui/theme.h"
#include "sample_projects.h"
#include "started_shell.h"
#include "theme/theme.h"

namespace {

constexpr ui::Size kWindow{1200, 800};
// One token matches icons and names, the other groups and descriptions.
const std::vector<std::string> kTokens = {"ERP", "华东"};

struct FrameCase {
  const char* name;
  bool cyrillic;  // the sample list with Russian text in place of Chinese
  std::vector<std::string> tokens;
};
const FrameCase kFrameCases[] = {
    {"project_list_frame_10k_ms", false, kTokens},
    {"project_list_frame_10k_unfiltered_ms", false, {}},
    {"project_list_frame_10k_cyrillic_ms", true, {"СКЛАД", "центр"}},
    {"project_list_frame_10k_cjk_ms", false, {"仓储", "华东"}},
};

std::map<std::string, std::vector<double>> milliseconds;

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ProjectListFrame(benchmark::State& state) {
  const FrameCase& frameCase = kFrameCases[state.range(0)];
  shellbench::StartedShell started;
  appstate::Store& store = started.shell->store;
  store.Projects = shellbench::SampleProjects(10000, frameCase.cyrillic);
  store.projectSearch.ProjectsChanged();
  auto page = std::make_shared<appstate::NativeState>();
  page->ProjectQuery.QueryTokens = frameCase.tokens;
  std::size_t shown = pages::FilterProjects(store, page->ProjectQuery.QueryTokens).size();

  ui::Surface surface([&](ui::Context& cx) {
    theme::ApplyTheme(cx, store.Settings.Accent);
    pages::ProjectList(cx, started.shell->PageApp(), "工程列表", page);
  });
  const ui::Theme light = ui::LightPalette();
  std::vector<ui::InputEvent> events;
  for (int i = 0; i < 5; ++i) surface.Frame(kWindow, 1, events, light);

  auto& samples = milliseconds[frameCase.name];
  int frame = 0;
  for (auto _ : state) {
    events.clear();
    events.push_back(ui::PointerMoved{{static_cast<float>(40 + (frame * 53) % 1120), 300}});
    ++frame;
    auto start = std::chrono::steady_clock::now();
    const ui::FrameOutput& output = surface.Frame(kWindow, 1, events, light);
    samples.push_back(since(start));
    benchmark::DoNotOptimize(output.drawList.Commands().size());
  }
  if (page->ProjectGridState.visibleCount == 0) state.SkipWithError("the grid showed no card");
  state.counters["shown"] = static_cast<double>(shown);
  state.counters["cards_built"] = page->ProjectGridState.visibleCount;
}
BENCHMARK(BM_ProjectListFrame)->DenseRange(0, std::size(kFrameCases) - 1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The search itself, without the last answer to fall back on: the two tokens swap places every
// time, so each call scans the folded text again.
void BM_ProjectFilter(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  std::vector<appstate::ProjectEditState> projects = shellbench::SampleProjects(count);
  auto& samples = milliseconds["project_filter_" + std::to_string(count / 1000) + "k_ms"];
  const std::vector<std::string> swapped = {kTokens[1], kTokens[0]};
  appstate::ProjectSearch search;
  std::size_t shown = search.Filter(projects, kTokens).size();
  bool swap = false;
  for (auto _ : state) {
    swap = !swap;
    auto start = std::chrono::steady_clock::now();
    const std::vector<std::size_t>& indices = search.Filter(projects, swap ? swapped : kTokens);
    samples.push_back(since(start));
    shown = indices.size();
    benchmark::DoNotOptimize(indices.data());
  }
  state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_ProjectFilter)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ProjectSearchFold(benchmark::State& state) {
  std::vector<appstate::ProjectEditState> projects = shellbench::SampleProjects(10000);
  auto& samples = milliseconds["project_search_fold_10k_ms"];
  for (auto _ : state) {
    appstate::ProjectSearch search;
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(search.Filter(projects, kTokens).size());
    samples.push_back(since(start));
  }
}
BENCHMARK(BM_ProjectSearchFold)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [name, samples] : milliseconds) {
    std::printf("BENCH %s %.3f ms\n", name.c_str(), shellbench::Median(samples));
  }
  double filter10k = shellbench::Median(milliseconds["project_filter_10k_ms"]);
  double filter40k = shellbench::Median(milliseconds["project_filter_40k_ms"]);
  if (filter10k > 0) std::printf("BENCH project_filter_40k_vs_10k %.2f x\n", filter40k / filter10k);
  return 0;
}
