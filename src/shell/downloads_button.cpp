// The downloads button at the right of the tab bar: shown while a download runs or a finished
// one has not been looked at, with the accent ring for the running downloads' progress; a click
// opens the list of this run's downloads.
#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "core/log.h"
#include "platform/ui/components.h"
#include "shell/app.h"
#include "shell/chrome.h"

namespace shell {
namespace {

std::string hex(ui::Color color) { return fmt::format("#{:02x}{:02x}{:02x}", color.r, color.g, color.b); }

// The button's picture: an arrow into a tray inside a ring filled to `step` twentieths. Drawn
// here so the ring can follow the progress and the theme's colours.
std::shared_ptr<ui::SvgImage> ringPicture(int step, ui::Color track, ui::Color accent, ui::Color ink) {
  static std::map<std::string, std::shared_ptr<ui::SvgImage>> cache;
  std::string key = fmt::format("{}{}{}{}", step, hex(track), hex(accent), hex(ink));
  if (auto found = cache.find(key); found != cache.end()) return found->second;
  constexpr double kRadius = 9;
  const double circumference = 2 * M_PI * kRadius;
  std::string svg = fmt::format(
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20" width="20" height="20">)svg"
      R"svg(<circle cx="10" cy="10" r="9" fill="none" stroke="{}" stroke-width="1.6"/>)svg"
      R"svg(<circle cx="10" cy="10" r="9" fill="none" stroke="{}" stroke-width="1.6" stroke-linecap="round")svg"
      R"svg( stroke-dasharray="{:.2f} {:.2f}" transform="rotate(-90 10 10)"/>)svg"
      R"svg(<path d="M10 5.5v7M7 9.8l3 3 3-3M6.5 14.8h7" fill="none" stroke="{}" stroke-width="1.5")svg"
      R"svg( stroke-linecap="round" stroke-linejoin="round"/></svg>)svg",
      hex(track), hex(accent), circumference * step / 20.0, circumference, hex(ink));
  auto parsed = ui::SvgImage::Parse(svg);
  if (!parsed) {
    lumeno::log::Printf("下载按钮图形无法绘制: {}", parsed.error().message);
    return nullptr;
  }
  cache.emplace(key, *parsed);
  return *parsed;
}

}  // namespace

void app::downloadsButton(ui::Context& cx) {
  if (!downloads.ButtonShown()) return;
  const ui::Theme& theme = cx.ActiveTheme();
  ui::Color chrome = chromeColor(theme);
  int step = static_cast<int>(std::floor(downloads.Progress() * 20));
  auto picture = ringPicture(step, theme.border, theme.accent, theme.text);
  auto style = [&](const ui::Response& response) {
    ui::Style style{.key = "downloads-button",
                    .padding = 4,
                    .margin = {0, 4, 2, 0},
                    .radius = 6,
                    .background = response.hovered ? theme.hoverSurface : chrome,
                    .label = "下载"};
    style.minWidth = 28;  // like the window buttons, it never gives way to the tabs
    return style;
  };
  ui::Id id = cx.NextId("downloads-button");
  ui::Response response = ui::Pressable(cx, style, [&] {
    if (picture) ui::Svg(cx, picture, {.width = ui::Px(20), .height = ui::Px(20), .tint = ui::Tint::None});
  });
  if (!response.clicked) return;
  ui::Rect anchor = cx.PreviousRect(id).value_or(ui::Rect{});
  cx.Defer([this, anchor] {
    downloads.MarkSeen();
    desktop.ShowDownloads(win, anchor, downloads);
  });
}

}  // namespace shell
