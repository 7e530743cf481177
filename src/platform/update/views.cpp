// View texts are English in every language of the application.
#include "platform/update/views.h"

#include <fmt/format.h>

namespace update {
namespace {

ViewButton button(std::string action, std::string label) { return ViewButton{std::move(action), std::move(label)}; }

// Marked as the cancel role, so Escape in the page clicks it. With enabled false the button is
// still shown, but the page's Escape lookup and its click handler both skip disabled buttons, so
// nothing answers.
ViewButton cancelButton(bool enabled = true) {
  ViewButton cancel = button("cancel", "Cancel");
  cancel.isCancel = true;
  cancel.enabled = enabled;
  return cancel;
}

// Both default and cancel: as the only button of the error and unavailable views, Enter and Escape
// each answer "ok".
ViewButton okButton() {
  ViewButton ok = button("ok", "OK");
  ok.isDefault = true;
  ok.isCancel = true;
  return ok;
}

}  // namespace

View CheckingView() {
  View view;
  view.kind = ViewKind::Checking;
  view.title = "Checking for updates…";
  view.progress = Progress::Indeterminate;
  view.buttons = {cancelButton()};
  return view;
}

View AvailableView(const std::string& appName, const std::string& version, const std::string& currentVersion,
                   const std::string& notes, bool automaticDownloads) {
  View view;
  view.kind = ViewKind::Available;
  view.title = fmt::format("A new version of {} is available!", appName);
  view.message = fmt::format("{} {} is now available—you have {}. Would you like to install it now?", appName, version,
                             currentVersion);
  view.notesMarkdown = notes;
  view.showCheckbox = true;
  view.checkboxChecked = automaticDownloads;
  // Skip goes to the footer's left-hand aside group, Remind Me Later takes Escape and Install
  // Update takes Enter. The checkbox starts from automaticDownloads, and the page sends its state
  // along with whichever answer is given.
  ViewButton skip = button("skip", "Skip This Version");
  skip.aside = true;
  ViewButton later = button("later", "Remind Me Later");
  later.isCancel = true;
  ViewButton install = button("install", "Install Update");
  install.isDefault = true;
  view.buttons = {skip, later, install};
  return view;
}

View DownloadingView() {
  View view;
  view.kind = ViewKind::Downloading;
  view.title = "Downloading update…";
  view.progress = Progress::Indeterminate;
  view.buttons = {cancelButton()};
  return view;
}

View InstallingView() {
  View view;
  view.kind = ViewKind::Installing;
  view.title = "Installing update…";
  view.progress = Progress::Indeterminate;
  // Installing keeps a visible Cancel like the checking and downloading views, while refusing both
  // clicks and Escape.
  view.buttons = {cancelButton(/*enabled=*/false)};
  return view;
}

View ReadyView(const std::string& appName, const std::string& version) {
  View view;
  view.kind = ViewKind::Ready;
  view.title = "Ready to Relaunch";
  // {0} appears twice in the text, so appName is passed only once.
  view.message = fmt::format(
      "{0} {1} is installed and starts the next time you open {0}. Relaunch now to start using it.", appName, version);
  ViewButton later = button("later", "Later");
  later.isCancel = true;
  ViewButton relaunch = button("relaunch", "Relaunch Now");
  relaunch.isDefault = true;
  view.buttons = {later, relaunch};
  return view;
}

View ErrorView(const std::string& detail) {
  View view;
  view.kind = ViewKind::Error;
  view.title = "Update Error!";
  view.message = "An error occurred while installing the update. Please try again later.";
  view.detail = detail;
  view.buttons = {okButton()};
  return view;
}

View UnavailableView(const std::string& appName) {
  View view;
  view.kind = ViewKind::Unavailable;
  view.title = "Updates Unavailable";
  view.message = fmt::format(
      "{} cannot update itself where it is installed. If a package manager installed it, update it there.", appName);
  view.buttons = {okButton()};
  return view;
}

// Decimal megabytes, rounded by the format: 999,999 bytes gives "1.0 MB" and 0 gives "0.0 MB".
std::string Megabytes(std::uint64_t bytes) { return fmt::format("{:.1f} MB", double(bytes) / 1'000'000.0); }

// Each amount is converted on its own, so received and total are shown in the same unit.
std::string ProgressMessage(std::uint64_t received, std::uint64_t total) {
  return fmt::format("{} of {}", Megabytes(received), Megabytes(total));
}

}  // namespace update
