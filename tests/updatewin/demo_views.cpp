// The demo views: the update window's texts filled in for this application.
#include "demo_views.h"

#include <fmt/format.h>

namespace update::demo {

// The notes exercise each block and inline kind, a non-ASCII word, one allowed web link, a script
// link that must lose its anchor, and raw HTML that must stay text; the end-to-end test counts 7
// heading, item and code elements: one heading, three bullets, two numbered items and one code
// block.
std::string SampleNotes() {
  return R"md(## What's new in 0.2.0

- Project search is **much faster** with 10 000 projects
- Tabs remember their *scroll position*
- The settings page explains the `深色` scheme

1. Open the settings
2. Choose a colour

```sh
lumeno-tools --version
```

> Thanks to everyone who reported problems.

Read the [full release notes](https://example.com/releases/0.2.0), or [run this](javascript:alert(document.cookie)).

---

<b>Raw HTML stays text.</b>
)md";
}

// Progress is indeterminate because nothing is known yet, and Cancel is the only answer.
View CheckingView() {
  return {.kind = ViewKind::Checking,
          .title = "Checking for updates…",
          .progress = Progress::Indeterminate,
          .buttons = {{.action = "cancel", .label = "Cancel", .isCancel = true}}};
}

// Skip is set aside from the others, Later is the cancel button answered by Escape, and Install is
// the default answered by Enter, as the end-to-end key test expects; withNotes false leaves the
// notes empty.
View AvailableView(bool withNotes) {
  return {.kind = ViewKind::Available,
          .title = fmt::format("A new version of {} is available!", kAppName),
          .message = fmt::format("{} {} is now available—you have {}. Would you like to install it now?", kAppName,
                                 kOfferedVersion, kCurrentVersion),
          .notesMarkdown = withNotes ? SampleNotes() : std::string(),
          .showCheckbox = true,
          .buttons = {{.action = "skip", .label = "Skip This Version", .aside = true},
                      {.action = "later", .label = "Remind Me Later", .isCancel = true},
                      {.action = "install", .label = "Install Update", .isDefault = true}}};
}

// The fraction drives the bar, while the message carries the human-readable sizes.
View DownloadingView(double fraction, const std::string& message) {
  return {.kind = ViewKind::Downloading,
          .title = "Downloading update…",
          .message = message,
          .progress = Progress::Fraction,
          .fraction = fraction,
          .buttons = {{.action = "cancel", .label = "Cancel", .isCancel = true}}};
}

// Cancel is shown but disabled, so neither a click nor Escape gives an answer during installation.
View InstallingView() {
  return {.kind = ViewKind::Installing,
          .title = "Installing update…",
          .progress = Progress::Indeterminate,
          .buttons = {{.action = "cancel", .label = "Cancel", .isCancel = true, .enabled = false}}};
}

// The argument {0} is used twice, so the application name appears before the version and again at
// the end.
View ReadyView() {
  return {.kind = ViewKind::Ready,
          .title = "Ready to Relaunch",
          .message = fmt::format("{0} {1} is installed and starts the next time you open {0}. Relaunch now to start "
                                 "using it.",
                                 kAppName, kOfferedVersion),
          .buttons = {{.action = "later", .label = "Later", .isCancel = true},
                      {.action = "relaunch", .label = "Relaunch Now", .isDefault = true}}};
}

// The technical error travels in detail, apart from the fixed message; OK is both default and
// cancel, so Enter and Escape both answer ok.
View ErrorView(const std::string& error) {
  return {.kind = ViewKind::Error,
          .title = "Update Error!",
          .message = "An error occurred while installing the update. Please try again later.",
          .detail = error,
          .buttons = {{.action = "ok", .label = "OK", .isDefault = true, .isCancel = true}}};
}

View UnavailableView() {
  return {.kind = ViewKind::Unavailable,
          .title = "Updates Unavailable",
          .message = fmt::format("{} cannot update itself where it is installed. If a package manager installed it, "
                                 "update it there.",
                                 kAppName),
          .buttons = {{.action = "ok", .label = "OK", .isDefault = true, .isCancel = true}}};
}

// 12345678 / 45600000 is about 0.27, which matches the 12.3 MB of 45.6 MB text; the demo's
// progress thread starts from the same byte count.
std::vector<std::pair<std::string, View>> AllViews() {
  return {{"checking", CheckingView()},
          {"available", AvailableView(true)},
          {"downloading", DownloadingView(12345678.0 / 45600000.0, "12.3 MB of 45.6 MB")},
          {"installing", InstallingView()},
          {"ready", ReadyView()},
          {"error", ErrorView("Installing the update failed: the update is not signed with the app's key")},
          {"unavailable", UnavailableView()}};
}

}  // namespace update::demo
