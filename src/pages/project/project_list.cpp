// The project list: a search row and a virtualised grid of project cards.
#include <algorithm>
#include <unordered_set>

#include "appstate/icons.h"
#include "appstate/store.h"
#include "pages/project/open_project.h"
#include "pages/project/project_editor.h"
#include "pages/project/project_exchange.h"
#include "pages/project/project_filter.h"
#include "pages/project/search_tokens.h"
#include "pages/registry.h"
#include "platform/ui/components.h"

namespace pages {
namespace {

const std::vector<std::string>& tokenSuggestions() {
  static const std::vector<std::string> suggestions = {"ERP", "WMS", "DMP", "TMS", "MALL", "phone", "job", "Other"};
  return suggestions;
}

// In place of a catalogue project's edit and delete buttons: the company's mark.
void companyBadge(ui::Context& cx) {
  const ui::Theme& theme = cx.ActiveTheme();
  ui::Row(cx,
          {.padding = {3, 10},
           .margin = {4, 0, 4, 0},
           .radius = 11,
           .background = ui::WithAlpha(theme.accent, 36),
           .height = ui::Px(28),
           .align = ui::Align::Center,
           .tooltip = "由公司统一管理"},
          [&] { ui::Text(cx, "公司目录", {.size = 12, .color = theme.accent, .tooltip = "由公司统一管理"}); });
}

// A project's card; `managed` for the catalogue's, which the user opens but cannot change.
void card(ui::Context& cx, const appstate::App& app, const std::shared_ptr<appstate::NativeState>& state,
          const appstate::ProjectEditState& project, bool managed) {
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
                     .tooltip = project.Description,
                     .label = project.Name,
                     .role = ui::Role::ListItem};
  };
  ui::Response clicked = ui::Pressable(cx, cardStyle, [&] {
    ui::Column(cx, {.gap = 8, .width = ui::Fill(), .height = ui::Fill(), .align = ui::Align::Center}, [&] {
      // An icon typed outside the choices shows the neutral picture, so every card
      // keeps its shape; a nameless project says so instead of showing a blank.
      auto picture = app.Icons->GetSvg(project.Icon);
      if (!picture) picture = app.Icons->GetSvg("Other");
      if (picture) {
        ui::Svg(cx, picture, {.width = ui::Px(110), .height = ui::Grow(), .radius = 12});
      }
      if (project.Name.empty()) {
        ui::Text(cx, "（未命名）", {.color = theme.mutedText, .maxWidth = 149});
      } else {
        ui::Text(cx, project.Name, {.wrap = ui::TextWrap::Ellipsis, .maxWidth = 149});
      }
      if (managed) {
        companyBadge(cx);
        return;
      }
      ui::Row(cx, {}, [&] {
        if (ui::Button(cx, "编辑", ui::ButtonVariant::Secondary, {.margin = {4, 4, 4, 0}, .height = ui::Px(28)})
                .clicked) {
          cx.Defer([app, state, project] { StartEditing(app, state, project); });
        }
        if (ui::Button(cx, "删除", ui::ButtonVariant::Ghost, {.margin = {4, 0, 4, 4}, .height = ui::Px(28)}).clicked) {
          cx.Defer([state, project] { RequestDelete(*state, project); });
        }
      });
    });
  });
  if (clicked.clicked) cx.Defer([app, project] { OpenProject(app, project); });
}

// The grid's sections and the catalogue's cells: its groups in the order the feed
// first names them, then the user's own projects ("我的项目") when there is a catalogue at all.
struct Listing {
  // The catalogue's cells; the user's own shown projects follow them.
  std::vector<const appstate::ProjectEditState*> managed;
  std::vector<int> sections;
  std::vector<std::string> titles;
};

Listing listing(appstate::Store& store, std::vector<std::size_t>& shownOwn, const std::vector<std::string>& tokens) {
  Listing result;
  if (!store.Catalogue.empty()) {
    // One set of the catalogue's addresses per frame: asking the store for each shown project
    // walked the whole catalogue once per card.
    std::unordered_set<std::string_view> managedUrls;
    for (const appstate::ProjectEditState& listed : store.Catalogue) managedUrls.insert(listed.URL);
    std::erase_if(shownOwn, [&](std::size_t index) { return managedUrls.contains(store.Projects[index].URL); });
    const std::vector<std::size_t>& shownManaged = store.catalogueSearch.Filter(store.Catalogue, tokens);
    for (const std::size_t& first : shownManaged) {
      const std::string& group = store.Catalogue[first].Group;
      if (std::find(result.titles.begin(), result.titles.end(), group) != result.titles.end()) continue;
      result.titles.push_back(group);
      int count = 0;
      for (std::size_t index : shownManaged) {
        if (store.Catalogue[index].Group != group) continue;
        result.managed.push_back(&store.Catalogue[index]);
        ++count;
      }
      result.sections.push_back(count);
    }
    result.titles.push_back("我的项目");
    result.sections.push_back(static_cast<int>(shownOwn.size()));
  }
  return result;
}

}  // namespace

void ProjectList(ui::Context& cx, const appstate::App& app, const std::string&,
                 const std::shared_ptr<appstate::NativeState>& state) {
  const ui::Theme& theme = cx.ActiveTheme();
  const auto& projects = app.Store->Projects;
  // A copy: the catalogue's projects are taken out of it below.
  std::vector<std::size_t> shown = FilterProjects(*app.Store, state->ProjectQuery.QueryTokens);
  Listing listed = listing(*app.Store, shown, state->ProjectQuery.QueryTokens);

  ui::Column(
      cx, {.padding = 16, .gap = 12, .background = theme.background, .width = ui::Fill(), .height = ui::Fill()}, [&] {
        ui::Row(cx,
                {.padding = 8,
                 .borderWidth = {0, 0, 1, 0},
                 .borderColor = theme.border,
                 .width = ui::Fill(),
                 .align = ui::Align::Center},
                [&] {
                  ui::Text(cx, "搜索项目:");
                  if (auto search = app.Icons->GetSvg("search")) {
                    float size = ui::FontSize(theme);
                    ui::Svg(cx, search, {.width = ui::Px(size), .height = ui::Px(size), .margin = {0, 8, 0, 4}});
                  }
                  // 620 wide when there is room; in a narrow window the field gives way
                  // rather than the label and the button.
                  ui::Row(cx, {.width = ui::Grow(), .maxWidth = 620}, [&] {
                    ui::TokenField(cx, state->ProjectQuery.QueryTokens, tokenSuggestions(),
                                   {.label = "搜索关键词",
                                    .placeholder = "输入名称/描述/标签后回车…",
                                    .removeLabel = "移除",
                                    .split = SplitSearchTokens,
                                    .width = ui::Fill()});
                  });
                  ui::Spacer(cx);
                  ExchangeMenu(cx, app, state, shown);
                  if (ui::Button(cx, "新增", ui::ButtonVariant::Primary, {.margin = {0, 28, 0, 0}}).clicked) {
                    cx.Defer([app, state] { StartAdding(app, state); });
                  }
                });
        if (shown.empty() && !state->ProjectQuery.QueryTokens.empty()) {
          ui::Column(cx, {.padding = 40, .width = ui::Fill(), .height = ui::Grow(), .align = ui::Align::Center},
                     [&] { ui::Text(cx, "没有匹配的项目", {.color = theme.mutedText}); });
          return;
        }
        ui::GridView(
            cx, state->ProjectGridState,
            {.count = static_cast<int>(listed.managed.size() + shown.size()),
             .minCellWidth = 160,
             .cellHeight = 260,
             .rowGap = 12,
             .columnGap = 12,
             .padding = 12,
             .style = {.width = ui::Fill(), .height = ui::Grow()},
             .sections = listed.sections,
             .headingHeight = 24,
             .heading =
                 [&](int section) {
                   ui::Text(cx, listed.titles[section], {.bold = true, .color = theme.mutedText, .heading = true});
                 }},
            [&](int index) {
              auto cell = static_cast<std::size_t>(index);
              bool managed = cell < listed.managed.size();
              const auto& project = managed ? *listed.managed[cell] : projects[shown[cell - listed.managed.size()]];
              ui::IdScope scope(cx, static_cast<long long>(project.ID));
              card(cx, app, state, project, managed);
            });
      });
  DeleteDialog(cx, app, *state);
  ExchangeDialogs(cx, app, *state);
}

}  // namespace pages
