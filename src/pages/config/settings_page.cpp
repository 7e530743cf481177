// The settings page: colour scheme and accent (applied at once), rendering mode, how projects
// open, web compositing, how soon background tabs sleep, and "保存", which writes everything and
// relaunches.
#include <algorithm>

#include "appstate/store.h"
#include "core/log.h"
#include "pages/registry.h"
#include "platform/ui/components.h"
#include "theme/theme.h"

namespace pages {
namespace {

// These labels are the ones schemeFromChoice maps back to "system", "light" and "dark".
const std::vector<std::string>& schemeLabels() {
  static const std::vector<std::string> labels = {"跟随系统", "浅色", "深色"};
  return labels;
}

const std::vector<std::string>& accentLabels() {
  // Built once, on first use, from the accent presets in their order, so the returned reference
  // stays valid across frames.
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> result;
    for (const auto& preset : theme::AccentPresets) result.emplace_back(preset.label);
    return result;
  }();
  return labels;
}

// Any other label, including an unknown one, falls back to "system".
std::string schemeFromChoice(std::string_view choice) {
  if (choice == "浅色") return "light";
  if (choice == "深色") return "dark";
  return "system";
}

// The inverse of schemeFromChoice; a stored scheme that is neither "dark" nor "light" shows as the
// follow-system label.
std::string choiceFromScheme(std::string_view scheme) {
  if (scheme == "dark") return "深色";
  if (scheme == "light") return "浅色";
  return "跟随系统";
}

// Returns the name of the preset whose label matches; an unmatched label falls back to
// "terracotta".
std::string accentFromLabel(std::string_view label) {
  for (const auto& preset : theme::AccentPresets) {
    if (preset.label == label) return std::string(preset.name);
  }
  return "terracotta";
}

// Lays out a text label followed by the given control on one vertically centred row, the shape
// shared by the setting rows.
void labelled(ui::Context& cx, std::string_view label, const std::function<void()>& control) {
  ui::Row(cx, {.align = ui::Align::Center}, [&] {
    ui::Text(cx, label, {.margin = {0, 8, 0, 0}});
    control();
  });
}

// Computed once from TabSleepChoices in their order; tabSleepRow maps a chosen label back to
// minutes through the same list.
const std::vector<std::string>& tabSleepLabels() {
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> result;
    for (const auto& choice : appstate::TabSleepChoices()) result.emplace_back(choice.label);
    return result;
  }();
  return labels;
}

// Written to preferences.json at once, like the colour scheme; a failed write is shown beside
// the choice until a later write succeeds.
void tabSleepRow(ui::Context& cx, const appstate::App& app, appstate::NativeState& state) {
  appstate::Preferences& preferences = app.Store->Prefs;
  // The Select edits a local copy that is rebuilt from the stored minutes each frame, so the shown
  // choice follows the preferences rather than a separate state field.
  std::string choice(appstate::TabSleepLabel(preferences.tabSleepMinutes));
  labelled(cx, "后台标签休眠:", [&] {
    if (ui::Select(cx, choice, tabSleepLabels(), {.width = 120, .label = "后台标签休眠"}).changed) {
      // Looks up the chosen label's minutes; a label missing from the list leaves the stored value
      // unchanged.
      for (const auto& offered : appstate::TabSleepChoices()) {
        if (offered.label == choice) preferences.tabSleepMinutes = offered.minutes;
      }
      // Saved at once, unlike the rendering settings, which wait for the Save button.
      auto saved = app.Store->SavePreferences();
      // A success clears the message, so an error shows only until a later write succeeds.
      state.PreferencesError = saved ? "" : "设置未能保存：" + saved.error().message;
      if (!saved) lumeno::log::Printf("保存偏好设置失败: {}", saved.error().message);
      // Another frame is requested so the new choice and any error show at once.
      cx.RequestFrame();
    }
    if (!state.PreferencesError.empty()) {
      ui::Text(cx, state.PreferencesError, {.color = cx.ActiveTheme().danger, .margin = {0, 0, 0, 12}});
    }
  });
}

}  // namespace

void Settings(ui::Context& cx, const appstate::App& app, const std::string& title,
              const std::shared_ptr<appstate::NativeState>& state) {
  appstate::settings& settings = app.Store->Settings;
  // Values from an edited file are shown as the defaults; they reach the file with the next save.
  if (settings.CpuOrGpu != "CPU") settings.CpuOrGpu = "GPU";
  // Also case-sensitive: "window" becomes "Tab".
  if (settings.WebTabOrWindow != "Tab" && settings.WebTabOrWindow != "Window" && settings.WebTabOrWindow != "System") {
    settings.WebTabOrWindow = "Tab";
  }
  // Both choices are rebuilt from Settings every frame, so each Select starts from what is stored.
  state->ThemeChoice = choiceFromScheme(settings.Theme);
  // The stored accent name is resolved to a preset through FindAccent, and that preset's label is
  // shown.
  state->AccentChoice = std::string(theme::FindAccent(settings.Accent).label);

  // Static so the vectors outlive each frame; their order is the order of the Select's entries.
  static const std::vector<std::string> renderModes = {"CPU", "GPU"};
  static const std::vector<std::string> openModes = {"Tab", "Window", "System"};
  const ui::Theme& frameTheme = cx.ActiveTheme();

  ui::Column(cx,
             {.padding = 16, .gap = 12, .background = frameTheme.background, .width = ui::Fill(), .height = ui::Fill()},
             [&] {
               ui::Text(cx, title, {.size = 18, .heading = true});
               ui::Row(cx, {.align = ui::Align::Center}, [&] {
                 ui::Text(cx, "主题:", {.margin = {0, 8, 0, 0}});
                 // A scheme change is applied to the platform and saved right away, without
                 // waiting for the Save button.
                 if (ui::Select(cx, state->ThemeChoice, schemeLabels(), {.width = 120, .label = "主题"}).changed) {
                   settings.Theme = schemeFromChoice(state->ThemeChoice);
                   app.Plat->SetColorScheme(settings.Theme);
                   (void)app.Store->Save();  // a failure shows the shell's banner
                 }
                 ui::Text(cx, "强调色:", {.margin = {0, 8, 0, 30}});
                 // An accent change is saved right away and a new frame is requested; unlike the
                 // scheme, nothing is pushed to the platform here.
                 if (ui::Select(cx, state->AccentChoice, accentLabels(), {.width = 120, .label = "强调色"}).changed) {
                   settings.Accent = accentFromLabel(state->AccentChoice);
                   (void)app.Store->Save();  // a failure shows the shell's banner
                   cx.RequestFrame();
                 }
               });
               ui::Text(cx,
                        "Linux下由于WebKit的限制，部分系统WebView在Tab页中GPU渲染无法正常工作需要切换到CPU渲染，"
                        "或者可以放弃用Tab页改用新窗口的模型，因为CPU渲染会损失效率。",
                        {.wrap = ui::TextWrap::Wrap, .width = ui::Fill(), .margin = {0, 20, 0, 0}});
               labelled(cx, "渲染方式:", [&] {
                 // These selects and the switch below write straight into Settings but reach the
                 // file only through Save; main reads the rendering settings once at start, so
                 // they take effect after the relaunch.
                 ui::Select(cx, settings.CpuOrGpu, renderModes, {.width = 120, .label = "渲染方式"});
               });
               labelled(cx, "WebView打开方式:", [&] {
                 ui::Select(cx, settings.WebTabOrWindow, openModes, {.width = 120, .label = "WebView打开方式"});
               });
               ui::Text(cx,
                        "Linux下由于WebKit的限制ERP二开编辑页在加速合成开启时会卡刷新，"
                        "所以需要关闭加速合成（但是操作反应会变慢）",
                        {.wrap = ui::TextWrap::Wrap, .width = ui::Fill(), .margin = {0, 20, 0, 0}});
               labelled(cx, "WebKit加速合成:", [&] { ui::Switch(cx, settings.Compositing, "开启"); });
               tabSleepRow(cx, app, *state);
               ui::Row(cx, {.width = ui::Fill()}, [&] {
                 ui::Spacer(cx);
                 // Deferred past the frame. The lambda holds app by value and shares the state
                 // pointer, so both outlive the frame that built it.
                 if (ui::Button(cx, "保存", ui::ButtonVariant::Primary, {.margin = {30, 50, 0, 0}}).clicked) {
                   cx.Defer([app, state] {
                     appstate::settings& current = app.Store->Settings;
                     // Theme and accent are derived again from the state choices, so the saved
                     // file matches what the selects show.
                     current.Theme = schemeFromChoice(state->ThemeChoice);
                     current.Accent = accentFromLabel(state->AccentChoice);
                     app.Plat->SetColorScheme(current.Theme);
                     // A relaunch after a failed save would lose the changes: the program stays,
                     // and the shell's banner tells why.
                     if (app.Store->Save()) app.Plat->Relaunch();
                   });
                 }
               });
             });
}

}  // namespace pages
