// The web module's entry points (see module_entry.h). Everything else of the module is the web
// engine and the update window; what they use of the program (the UI thread, the log, the page
// bridge) is the program's own, exported from its executable.
#include "platform/web/module_entry.h"

#include "platform/update/window/update_window_gtk.h"
#include "platform/web/first_web_view.h"
#include "platform/web/webkit_engine.h"

extern "C" {

__attribute__((visibility("default"))) const char* lumeno_web_module_version() { return LUMENO_VERSION; }

__attribute__((visibility("default"))) web::Engine* lumeno_web_new_engine(const bridge::Services* services,
                                                                          const web::EngineOptions* options) {
  return new web::WebKitEngine(*services, *options);
}

__attribute__((visibility("default"))) update::UpdateWindow* lumeno_web_new_update_window(
    update::AnswerCallback* onAnswer) {
  web::BeforeFirstWebView();
  return update::MakeUpdateWindow(std::move(*onAnswer)).release();
}
}

// The declarations the program looks up must match these definitions.
static_assert(std::is_same_v<decltype(&lumeno_web_module_version), web::module::VersionFunction>);
static_assert(std::is_same_v<decltype(&lumeno_web_new_engine), web::module::NewEngineFunction>);
static_assert(std::is_same_v<decltype(&lumeno_web_new_update_window), web::module::NewUpdateWindowFunction>);
