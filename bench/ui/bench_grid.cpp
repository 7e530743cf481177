// One frame of a project-list-like window: two rows of chrome over a virtualised grid of 10 000
// cards (image, name, two buttons), at 1200 × 800. Measures view + layout + draw-list build and
// prints the median as `BENCH grid_frame_10k_ms`.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/ui/components.h"
#include "platform/ui/surface.h"

// Counts heap allocations, to show how much a steady frame allocates.
static std::atomic<long> allocations{0};

// Replaces the global allocator so every heap allocation in the process adds one to the counter. A
// zero-byte request becomes one byte so that a distinct non-null pointer is still returned, and a
// failed malloc throws std::bad_alloc as the standard operator does.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
// Both deletes free with std::free, matching the malloc above.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// The grid has kCells items. The first kWarmUp frames are neither timed nor counted for
// allocations, and the next kRuns frames are both.
constexpr int kCells = 10000;
constexpr int kWarmUp = 50;
constexpr int kRuns = 500;

struct Project {
  std::string name;
  std::string description;
};

}  // namespace

int main() {
  // The data is built before the loop. Its allocations raise the counter but fall outside every
  // measured difference.
  std::vector<Project> projects;
  projects.reserve(kCells);
  for (int i = 0; i < kCells; ++i) {
    projects.push_back({"项目 " + std::to_string(i), "第 " + std::to_string(i) + " 个业务系统"});
  }
  // Parsed once, so no frame pays for SVG parsing.
  auto picture =
      ui::SvgImage::Parse(
          R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect width="24" height="24" rx="4" fill="#336699"/></svg>)")
          .value();
  // Lives across frames and holds the grid's state between them. After the loop its visibleCount
  // reports how many cells the last frame built.
  ui::GridState grid;
  std::string search;

  // The view function runs on every Frame call. It captures projects, picture, grid and search by
  // reference, so all of them must outlive the surface, which they do here in main's scope.
  ui::Surface surface([&](ui::Context& cx) {
    ui::UseLibraryTheme(cx);
    const ui::Theme& theme = cx.ActiveTheme();
    ui::Column(
        cx, {.background = theme.background, .width = ui::Fill(), .height = ui::Fill(), .align = ui::Align::Stretch},
        [&] {
          // Chrome: a tab-bar-like row and a search header.
          ui::Row(cx,
                  {.padding = {2, 8, 0, 4},
                   .background = theme.surface,
                   .height = 34,
                   .align = ui::Align::End,
                   .windowDrag = true},
                  [&] {
                    // Keyed by index, so each of the four tabs keeps its identity from frame to
                    // frame.
                    for (int tab = 0; tab < 4; ++tab) {
                      ui::Pressable(cx, {.key = tab, .padding = {3, 8}, .radius = {6, 6, 0, 0}},
                                    [&] { ui::Text(cx, "标签页"); });
                    }
                  });
          ui::Row(cx,
                  {.padding = 8,
                   .gap = 8,
                   .borderWidth = {0, 0, 1, 0},
                   .borderColor = theme.border,
                   .align = ui::Align::Center},
                  [&] {
                    ui::Text(cx, "搜索项目:");
                    ui::TextInput(cx, search, {.placeholder = "输入名称/描述/标签后回车…", .width = 620});
                    ui::Spacer(cx);
                    ui::Button(cx, "新增", ui::ButtonVariant::Primary, {.margin = {0, 28, 0, 0}});
                  });
          // Only the visible cells call the builder below, each with its own index.
          ui::GridView(
              cx, grid,
              {.count = kCells,
               .minCellWidth = 160,
               .cellHeight = 260,
               .rowGap = 12,
               .padding = 12,
               .style = {.width = ui::Fill(), .height = ui::Grow()}},
              [&](int index) {
                // The index goes straight into projects, so the grid's count must not exceed
                // projects.size().
                const Project& project = projects[index];
                // The style is a function of the cell's response, so the border follows hover, and
                // the moving pointer changes the hovered card from frame to frame.
                ui::Pressable(
                    cx,
                    [&](const ui::Response& r) {
                      return ui::Style{.padding = 8,
                                       .margin = {0, 0, 20, 0},
                                       .borderWidth = 1,
                                       .borderColor = r.hovered ? theme.accent : theme.border,
                                       .radius = 12,
                                       .background = theme.surface,
                                       .width = ui::Grow(),
                                       .maxWidth = 165,
                                       .tooltip = project.description};
                    },
                    [&] {
                      ui::Column(
                          cx, {.gap = 8, .width = ui::Fill(), .height = ui::Fill(), .align = ui::Align::Center}, [&] {
                            ui::Svg(cx, picture, {.width = 110, .height = 110, .radius = 12});
                            ui::Text(cx, project.name);
                            ui::Row(cx, {}, [&] {
                              ui::Button(cx, "编辑", ui::ButtonVariant::Secondary,
                                         {.margin = {4, 4, 4, 0}, .height = 28});
                              ui::Button(cx, "删除", ui::ButtonVariant::Ghost, {.margin = {4, 0, 4, 4}, .height = 28});
                            });
                          });
                    });
              });
        });
  });

  const ui::Theme light = ui::LightPalette();
  std::vector<ui::InputEvent> events;
  std::vector<double> samples;
  samples.reserve(kRuns);
  long allocationsMeasured = 0;
  for (int run = 0; run < kWarmUp + kRuns; ++run) {
    // Scroll a little every frame so different rows are built, and move the pointer.
    events.clear();
    // The pointer's x runs from 100 to 899 and wraps every 800 frames, while y stays at 400.
    events.push_back(ui::PointerMoved{{static_cast<float>(100 + run % 800), 400}});
    // Nineteen frames of 40 and then one of -400, so every 20 frames give a net 19 × 40 − 400 =
    // 360 in one direction, with a jump back every twentieth frame.
    events.push_back(ui::WheelScrolled{{600, 400}, {0, run % 20 == 0 ? -400.0f : 40.0f}});
    // Taken just before Frame, so only allocations made inside the frame count.
    long allocationsBefore = allocations.load();
    auto start = std::chrono::steady_clock::now();
    const ui::FrameOutput& output = surface.Frame({1200, 800}, 1, events, light);
    auto end = std::chrono::steady_clock::now();
    if (run >= kWarmUp) allocationsMeasured += allocations.load() - allocationsBefore;
    // Checked after the clock stops, so the check is not part of the sample. An empty draw list
    // ends the benchmark with a failure.
    if (output.drawList.Commands().empty()) {
      std::fprintf(stderr, "the frame drew nothing\n");
      return 1;
    }
    if (run >= kWarmUp) samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  // With 500 samples this takes index 250, the upper of the two middle values, rather than their
  // mean.
  std::sort(samples.begin(), samples.end());
  double median = samples[samples.size() / 2];
  // Both figures come from the last frame built.
  std::printf("cells built per frame: %d, draw commands: %zu\n", grid.visibleCount,
              surface.LastOutput().drawList.Commands().size());
  std::printf("BENCH grid_frame_10k_ms %.3f ms\n", median);
  // The average over the measured frames only, so warm-up allocations are excluded.
  std::printf("BENCH grid_frame_allocations %.1f count\n", static_cast<double>(allocationsMeasured) / kRuns);
  return 0;
}
