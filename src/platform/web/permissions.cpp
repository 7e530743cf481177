// Permission requests: notifications, location, camera, microphone and screen sharing are asked
// once per site in the page's window and remembered per origin; a page that is not in front is
// refused without asking. Allowed notifications become desktop notifications that bring the page
// to the front when clicked. Other kinds keep the engine's default.
#include <fmt/format.h>

#include <map>
#include <memory>
#include <string>

#include "core/log.h"
#include "core/origin.h"
#include "platform/web/page_dialog.h"
#include "platform/web/page_requests.h"

namespace web {
namespace {

using Core = WebKitView::Core;

struct Kind {
  std::string key;       // as remembered in the decisions file
  std::string question;  // "显示通知"
};

// Chooses by the request's GObject type. A media request for a display device counts as screen
// sharing whatever else it asks for, and camera plus microphone has its own key, so that
// combination is remembered apart from each alone. Any other type, or a media request for neither,
// gives nullopt.
std::optional<Kind> kindOf(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return Kind{"notifications", "显示通知"};
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return Kind{"geolocation", "获取您的位置"};
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    if (webkit_user_media_permission_is_for_display_device(media)) return Kind{"screen", "共享您的屏幕"};
    bool audio = webkit_user_media_permission_is_for_audio_device(media);
    bool video = webkit_user_media_permission_is_for_video_device(media);
    if (audio && video) return Kind{"camera-microphone", "使用摄像头和麦克风"};
    if (video) return Kind{"camera", "使用摄像头"};
    if (audio) return Kind{"microphone", "使用麦克风"};
  }
  return std::nullopt;
}

// A null URI or one UrlOrigin cannot parse gives an empty string, which is then remembered and
// shown as the origin.
std::string originOfView(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  auto origin = lumeno::UrlOrigin(uri != nullptr ? uri : "");
  return origin ? *origin : "";
}

// The page is what the user is looking at: its view is shown in the window that has the focus.
bool inFront(WebKitWebView* view) {
  GtkWindow* window = WindowOf(view);
  return gtk_widget_get_mapped(GTK_WIDGET(view)) && window != nullptr && gtk_window_is_active(window);
}

// Travels to onResponse as the signal's user data, which takes ownership and deletes it. The Core
// is held weakly, so a Core destroyed before the answer is skipped when saving.
struct PendingQuestion {
  std::weak_ptr<Core> core;
  WebKitPermissionRequest* request = nullptr;  // owned reference
  std::string origin;
  std::string kind;
};

void answer(WebKitPermissionRequest* request, bool allowed) {
  if (allowed)
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
}

// Any response other than "allow" denies the request, "close" included, but only "allow" and
// "deny" are saved for the origin.
void onResponse(AdwMessageDialog*, const char* response, gpointer data) {
  std::unique_ptr<PendingQuestion> pending(static_cast<PendingQuestion*>(data));
  bool allowed = g_strcmp0(response, "allow") == 0;
  // Closing the question without a choice decides nothing: the page may ask again later.
  if (g_strcmp0(response, "close") != 0) {
    // Saving needs a live Core with a decisions file; a failed save is only logged, and the
    // request is answered either way.
    if (auto core = pending->core.lock(); core && core->siteDecisions != nullptr) {
      if (auto saved = core->siteDecisions->RememberPermission(pending->origin, pending->kind, allowed); !saved)
        lumeno::log::Printf("保存网站权限失败: {}", saved.error().message);
    }
  }
  lumeno::log::Printf("网站权限 {} {}: {}", pending->origin, pending->kind, allowed ? "允许" : "拒绝");
  answer(pending->request, allowed);
  // Releases the reference taken when the question was asked.
  g_object_unref(pending->request);
}

gboolean onPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer core) {
  return static_cast<Core*>(core)->onPermissionRequest(request);
}

// Notifications being shown, by id, so that a click on one finds its page.
struct Shown {
  std::weak_ptr<Core> core;
  WebKitNotification* notification = nullptr;  // owned reference
};

// Shared by every view and keyed by the engine's notification id; entries are removed when the
// notification closes.
std::map<std::uint64_t, Shown>& shownNotifications() {
  static std::map<std::uint64_t, Shown> shown;
  return shown;
}

// An id that is no longer in the map is ignored. Otherwise the page is brought forward only while
// its Core lives, but the engine is told of the click in either case.
void onNotificationActivated(GSimpleAction*, GVariant* parameter, gpointer) {
  std::uint64_t id = g_variant_get_uint64(parameter);
  auto found = shownNotifications().find(id);
  if (found == shownNotifications().end()) return;
  if (auto core = found->second.core.lock()) {
    if (core->bringToFront) core->bringToFront();
    if (GtkWindow* window = core->view != nullptr ? WindowOf(core->view) : nullptr) gtk_window_present(window);
  }
  webkit_notification_clicked(found->second.notification);
}

// Withdraws the desktop notification under the same "page-<id>" name it was sent with, then drops
// the map's reference along with its entry.
void onNotificationClosed(WebKitNotification* notification, gpointer) {
  std::uint64_t id = webkit_notification_get_id(notification);
  auto found = shownNotifications().find(id);
  if (found == shownNotifications().end()) return;
  if (GApplication* application = g_application_get_default())
    g_application_withdraw_notification(application, fmt::format("page-{}", id).c_str());
  g_object_unref(found->second.notification);
  shownNotifications().erase(found);
}

gboolean onShowNotification(WebKitWebView*, WebKitNotification* notification, gpointer core) {
  return static_cast<Core*>(core)->onShowNotification(notification);
}

constexpr const char* kActivateAction = "page-notification";

}  // namespace

void ConnectPermissionSignals(Core& core) {
  g_signal_connect(core.view, "permission-request", G_CALLBACK(&onPermissionRequest), &core);
  g_signal_connect(core.view, "show-notification", G_CALLBACK(&onShowNotification), &core);
}

// A remembered answer comes first, so a decided site is answered even from the background. Only an
// undecided request is refused when not in front, and that refusal is not saved.
gboolean Core::onPermissionRequest(WebKitPermissionRequest* request) {
  std::optional<Kind> kind = kindOf(request);
  if (!kind) return FALSE;  // the engine's default (clipboard reads: on a user gesture only)
  std::string origin = originOfView(view);
  if (siteDecisions != nullptr) {
    if (std::optional<bool> remembered = siteDecisions->Permission(origin, kind->key)) {
      answer(request, *remembered);
      return TRUE;
    }
  }
  if (!inFront(view)) {
    lumeno::log::Printf("网站权限 {} {}: 页面不在前台，已拒绝", origin, kind->key);
    webkit_permission_request_deny(request);
    return TRUE;
  }
  // The heading names the site by siteName when it is set, otherwise by origin; the body always
  // shows the origin.
  std::string name = siteName.empty() ? origin : siteName;
  std::string heading = fmt::format("允许 {} {}？", name, kind->question);
  AdwMessageDialog* adw = NewPageDialog(view, {.title = heading,
                                               .body = origin,
                                               .buttons = {{"deny", "拒绝"}, {"allow", "允许", ADW_RESPONSE_SUGGESTED}},
                                               .defaultButton = "deny",
                                               .closeButton = "close"});
  GtkWidget* window = GTK_WIDGET(adw);
  // The added reference keeps the request alive after this handler returns TRUE to claim it, until
  // onResponse answers it.
  auto* pending = new PendingQuestion{.core = weak_from_this(),
                                      .request = WEBKIT_PERMISSION_REQUEST(g_object_ref(request)),
                                      .origin = origin,
                                      .kind = kind->key};
  g_signal_connect(window, "response", G_CALLBACK(&onResponse), pending);
  gtk_window_present(GTK_WINDOW(window));
  return TRUE;
}

// Returns FALSE, leaving the notification to the engine, when there is no default application to
// send it through.
gboolean Core::onShowNotification(WebKitNotification* notification) {
  GApplication* application = g_application_get_default();
  if (application == nullptr) return FALSE;
  // Created on the first notification from any view and reused afterwards; the application's
  // action map keeps it once the local reference goes.
  if (g_action_map_lookup_action(G_ACTION_MAP(application), kActivateAction) == nullptr) {
    g_autoptr(GSimpleAction) action = g_simple_action_new(kActivateAction, G_VARIANT_TYPE_UINT64);
    g_signal_connect(action, "activate", G_CALLBACK(&onNotificationActivated), nullptr);
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action));
  }
  std::uint64_t id = webkit_notification_get_id(notification);
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  std::string text = title != nullptr ? title : "";
  // For example, title "A" with body "B" gives "A\nB", while an empty title with body "B" gives
  // just "B".
  if (body != nullptr && *body != '\0') text += text.empty() ? body : std::string("\n") + body;

  g_autoptr(GNotification) shown = g_notification_new(siteName.empty() ? originOfView(view).c_str() : siteName.c_str());
  g_notification_set_body(shown, text.c_str());
  g_notification_set_default_action_and_target_value(shown, fmt::format("app.{}", kActivateAction).c_str(),
                                                     g_variant_new_uint64(id));
  // A repeated id keeps its first entry and its single "closed" handler, and sending under the
  // same name replaces the notification on screen.
  if (shownNotifications().find(id) == shownNotifications().end()) {
    shownNotifications()[id] = Shown{weak_from_this(), WEBKIT_NOTIFICATION(g_object_ref(notification))};
    g_signal_connect(notification, "closed", G_CALLBACK(&onNotificationClosed), nullptr);
  }
  g_application_send_notification(application, fmt::format("page-{}", id).c_str(), shown);
  return TRUE;
}

}  // namespace web
