// A dialog closes itself once answered; the record keeps a reference to it so that closing it
// again when the view stops asking is harmless (destroying a destroyed window does nothing).
#include "platform/gtk/message_dialogs.h"

#include <adwaita.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/gtk/signal.h"

namespace gtkp {

struct MessageDialogs::Dialog {
  MessageDialogs* owner = nullptr;
  Key key;
  Ref<GtkWidget> widget;
  bool answered = false;

  void onResponse(AdwMessageDialog*, const char* response) {
    if (answered) return;
    answered = true;
    int button = ui::kDialogDismissed;
    if (std::string_view(response) != "dismissed") button = std::atoi(response);
    owner->sink_(ui::DialogAnswered{key.first, key.second, button});
  }

  void Close() {
    g_signal_handlers_disconnect_by_data(widget.get(), this);
    gtk_window_destroy(GTK_WINDOW(widget.get()));
  }
};

MessageDialogs::MessageDialogs(InputSink sink) : sink_(std::move(sink)) {}

MessageDialogs::~MessageDialogs() {
  for (auto& [key, dialog] : dialogs_) dialog->Close();
}

void MessageDialogs::Update(const std::vector<ui::DialogRequest>& requests, GtkWindow* parent) {
  std::map<Key, bool> listed;
  for (const ui::DialogRequest& request : requests) {
    Key key{request.id, request.serial};
    listed[key] = true;
    if (dialogs_.contains(key)) continue;
    GtkWidget* widget = adw_message_dialog_new(parent, request.title.c_str(),
                                               request.message.empty() ? nullptr : request.message.c_str());
    auto* message = ADW_MESSAGE_DIALOG(widget);
    gtk_window_set_modal(GTK_WINDOW(widget), true);
    for (std::size_t index = 0; index < request.buttons.size(); ++index) {
      std::string response = std::to_string(index);
      adw_message_dialog_add_response(message, response.c_str(), request.buttons[index].c_str());
    }
    if (request.defaultButton >= 0 && request.defaultButton < static_cast<int>(request.buttons.size())) {
      std::string response = std::to_string(request.defaultButton);
      adw_message_dialog_set_default_response(message, response.c_str());
      adw_message_dialog_set_response_appearance(message, response.c_str(), ADW_RESPONSE_SUGGESTED);
    }
    // Escape or the window manager's close: answered as dismissed.
    adw_message_dialog_set_close_response(message, "dismissed");
    auto dialog = std::make_unique<Dialog>();
    dialog->owner = this;
    dialog->key = key;
    dialog->widget = Ref<GtkWidget>::Retain(widget);
    Connect<&Dialog::onResponse>(message, "response", dialog.get());
    dialogs_[key] = std::move(dialog);
    gtk_window_present(GTK_WINDOW(widget));
  }
  // The view stopped asking: close what is still open, and forget answered ones.
  for (auto it = dialogs_.begin(); it != dialogs_.end();) {
    if (listed.contains(it->first)) {
      ++it;
      continue;
    }
    it->second->Close();
    it = dialogs_.erase(it);
  }
}

}  // namespace gtkp
