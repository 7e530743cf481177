// Keys of the main window and of web windows. They are seen before the focused page or input:
// the tab keys act like the tab bar's clicks (the same change, then Save), the page keys act on
// the page shown; every other key goes on to the page untouched.
#include "appstate/store.h"
#include "shell/app.h"

namespace shell {
namespace {

bool is(const ui::KeyChord& chord, std::string_view key, bool control = false, bool shift = false, bool alt = false) {
  return chord.key == key && chord.control == control && chord.shift == shift && chord.alt == alt;
}

}  // namespace

bool app::onShortcut(const ui::KeyChord& chord) {
  auto& tabs = store.Layout.Tabs;
  auto count = static_cast<std::int64_t>(tabs.size());
  std::int64_t active = store.Layout.Active;
  bool hasActive = active >= 0 && active < count;
  auto activate = [&](std::int64_t index) {
    activateTab(static_cast<std::size_t>(index));
    if (win) win->RequestRedraw();
    return true;
  };

  // Ctrl+W closes the active tab exactly when the tab bar shows it a close button.
  if (is(chord, "w", true)) {
    if (!hasActive || count < 2) return false;
    closeTabAndSave(static_cast<std::size_t>(active));
    if (win) win->RequestRedraw();
    return true;
  }
  if (count > 0 && (is(chord, "tab", true) || is(chord, "page_down", true))) {
    return activate(hasActive ? (active + 1) % count : 0);
  }
  if (count > 0 && (is(chord, "tab", true, true) || is(chord, "page_up", true))) {
    return activate(hasActive ? (active + count - 1) % count : count - 1);
  }
  if (chord.control && !chord.shift && !chord.alt && chord.key.size() == 1 && chord.key[0] >= '1' &&
      chord.key[0] <= '9') {
    std::int64_t index = chord.key[0] == '9' ? count - 1 : chord.key[0] - '1';
    if (index < 0 || index >= count) return false;
    return activate(index);
  }

  if (!hasActive) return false;
  auto* web = std::get_if<std::shared_ptr<appstate::WebState>>(&tabs[active].State);
  if (web == nullptr || !*web || !(*web)->Wv) return false;
  return pageShortcut(TabPage(tabs[active].ID), (*web)->Wv, chord);
}

bool app::pageShortcut(const PageKey& key, const std::shared_ptr<ui::WebView>& view, const ui::KeyChord& chord) {
  auto redraw = [&] {
    redrawPage(key.ui);
    return true;
  };
  if (is(chord, "f5") || is(chord, "r", true)) {
    view->Reload(false);
    return true;
  }
  if (is(chord, "f5", true) || is(chord, "r", true, true)) {
    view->Reload(true);
    return true;
  }
  if (is(chord, "left", false, false, true) || is(chord, "back")) {
    view->GoBack();
    return true;
  }
  if (is(chord, "right", false, false, true) || is(chord, "forward")) {
    view->GoForward();
    return true;
  }
  if (is(chord, "p", true)) {
    view->Print();
    return true;
  }
  // Ctrl+plus arrives with Shift on most layouts.
  if (is(chord, "plus", true) || is(chord, "plus", true, true)) {
    zoomPage(key, *view, 1);
    return true;
  }
  if (is(chord, "minus", true)) {
    zoomPage(key, *view, -1);
    return true;
  }
  if (is(chord, "0", true)) {
    zoomPage(key, *view, 0);
    return true;
  }
  if (is(chord, "f", true)) {
    PageUi& page = pageUi[key.ui];
    page.findOpen = true;
    page.focusFind = true;
    return redraw();
  }
  auto found = pageUi.find(key.ui);
  bool finding = found != pageUi.end() && found->second.findOpen;
  if (finding && is(chord, "return", false, true)) {
    view->Find(found->second.findText, ui::FindStep::Previous);
    return redraw();
  }
  if (is(chord, "escape")) {
    if (finding) {
      closeFind(key.ui, *view);
      return true;
    }
    // Escape belongs to the page unless it stops a load.
    if (!view->Load().loading) return false;
    view->StopLoading();
    return true;
  }
  return false;
}

}  // namespace shell
