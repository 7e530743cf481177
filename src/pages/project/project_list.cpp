// The project list: a search row and a virtualised grid of project cards.
#include "appstate/icons.h"
#include "appstate/store.h"
#include "core/log.h"
#include "pages/project/project_editor.h"
#include "pages/project/project_exchange.h"
#include "pages/project/project_filter.h"
#include "pages/project/url_opener.h"
#include "pages/registry.h"
#include "platform/ui/components.h"

namespace pages {
namespace {

const std::vector<std::string>& tokenSuggestions() {
  static const std::vector<std::string> suggestions = {"ERP",   "WMS", "DMP", "TMS",
                                                       "MALL",  "phone", "job", "Other"};
  return suggestions;
}

// Opens a project the way the settings say at the moment of the click.
void openProject(const appstate::App& app, const appstate::ProjectEditState& project) {
  lumeno::log::Line(project.Name);
  const std::string& mode = app.Store->Settings.WebTabOrWindow;
  if (mode == "Window") {
    app.Plat->OpenWebWindow(WebKey(project), project.Name, project.URL);
  } else if (mode == "Tab") {
    app.Store->OpenWebTab(WebKey(project), project.Name, project.URL, app.Win);
  } else if (auto opened = OpenWithSystem(project.URL); !opened) {
    lumeno::log::Printf("打开浏览器失败: {}", opened.error().message);
  }
}

void card(ui::Context& cx, const appstate::App& app,
          const std::shared_ptr<appstate::NativeState>& state,
          const appstate::ProjectEditState& project) {
  const ui::Theme& theme = cx.ActiveTheme();
  auto cardStyle = [&](const ui::Response& response) {
    return ui::Style{.padding = 8,
                     .margin = {0, 0, 20, 0},
                     .borderWidth = 1,
                     .borderColor = response.hovered ? theme.accent : theme.border,
                     .radius = 12,
                     .background = theme.surface,
                     .width = ui::Grow(),
                     .height = ui::Fill(),
                     .maxWidth = 165,
                     .tooltip = project.Description};
  };
  ui::Response clicked = ui::Pressable(cx, cardStyle, [&] {
    ui::Column(cx, {.gap = 8, .width = ui::Fill(), .height = ui::Fill(), .align = ui::Align::Center},
               [&] {
                 if (auto picture = app.Icons->GetSvg(project.Icon)) {
                   ui::Svg(cx, picture, {.width = ui::Px(110), .height = ui::Grow(), .radius = 12});
                 }
                 ui::Text(cx, project.Name, {.wrap = ui::TextWrap::Ellipsis, .maxWidth = 149});
                 ui::Row(cx, {}, [&] {
                   if (ui::Button(cx, "编辑", ui::ButtonVariant::Secondary,
                                  {.margin = {4, 4, 4, 0}, .height = ui::Px(28)})
                           .clicked) {
                     cx.Defer([app, state, project] { StartEditing(app, state, project); });
                   }
                   if (ui::Button(cx, "删除", ui::ButtonVariant::Ghost,
                                  {.margin = {4, 0, 4, 4}, .height = ui::Px(28)})
                           .clicked) {
                     cx.Defer([state, project] { RequestDelete(*state, project); });
                   }
                 });
               });
  });
  if (clicked.clicked) cx.Defer([app, project] { openProject(app, project); });
}

}  // namespace

void ProjectList(ui::Context& cx, const appstate::App& app, const std::string&,
                 const std::shared_ptr<appstate::NativeState>& state) {
  const ui::Theme& theme = cx.ActiveTheme();
  const auto& projects = app.Store->Projects;
  std::vector<std::size_t> shown = FilterProjects(projects, state->ProjectQuery.QueryTokens);

  ui::Column(cx, {.padding = 16, .gap = 12, .background = theme.background, .width = ui::Fill(),
                  .height = ui::Fill()},
             [&] {
               ui::Row(cx, {.padding = 8, .borderWidth = {0, 0, 1, 0}, .borderColor = theme.border,
                            .width = ui::Fill(), .align = ui::Align::Center},
                       [&] {
                         ui::Text(cx, "搜索项目:");
                         if (auto search = app.Icons->GetSvg("search")) {
                           float size = ui::FontSize(theme);
                           ui::Svg(cx, search, {.width = ui::Px(size), .height = ui::Px(size),
                                                .margin = {0, 8, 0, 0}});
                         }
                         // 620 wide when there is room; in a narrow window the field gives way
                         // rather than the label and the button.
                         ui::Row(cx, {.width = ui::Grow(), .maxWidth = 620}, [&] {
                           ui::TokenField(cx, state->ProjectQuery.QueryTokens, tokenSuggestions(),
                                          {.label = "搜索关键词",
                                           .placeholder = "输入名称/描述/标签后回车…",
                                           .width = ui::Fill()});
                         });
                         ui::Spacer(cx);
                         ExchangeMenu(cx, app, state, shown);
                         if (ui::Button(cx, "新增", ui::ButtonVariant::Primary,
                                        {.margin = {0, 28, 0, 0}})
                                 .clicked) {
                           cx.Defer([app, state] { StartAdding(app, state); });
                         }
                       });
               ui::GridView(cx, state->ProjectGridState,
                            {.count = static_cast<int>(shown.size()),
                             .minCellWidth = 160,
                             .cellHeight = 260,
                             .rowGap = 12,
                             .columnGap = 12,
                             .padding = 12,
                             .style = {.width = ui::Fill(), .height = ui::Grow()}},
                            [&](int index) {
                              const auto& project = projects[shown[index]];
                              ui::IdScope scope(cx, static_cast<long long>(project.ID));
                              card(cx, app, state, project);
                            });
             });
  DeleteDialog(cx, app, *state);
  ExchangeDialogs(cx, app, *state);
}

}  // namespace pages
