/*
 * Loads the web module the first time it is needed and caches its two factory functions in
 * file-scope state. It then forwards view creation to the engine the module makes. All loading
 * runs on the UI thread through RunHereOrWait, so `loaded` and `engine_` are touched only there.
 * MakeUpdateWindow shares the same cache, so whichever call comes first loads the module. A failed
 * load stores nothing, and the next call tries again.
 */
#include "platform/web/web_module.h"

#include <dlfcn.h>

#include "core/loadable_module.h"
#include "core/log.h"
#include "core/try.h"
#include "platform/glib/ui_thread.h"
#include "platform/web/module_entry.h"

namespace web {
namespace {

// The module's two factories, read with dlsym from the handle the module loader returns.
struct Entries {
  module::NewEngineFunction newEngine = nullptr;
  module::NewUpdateWindowFunction newUpdateWindow = nullptr;
};

// The module stays loaded for the rest of the run once found; UI thread only.
Entries loaded;

lumeno::Result<Entries> load(const std::string& path) {
  // A set newEngine marks an earlier success. After a failure `loaded` stays empty, so loading is
  // tried again.
  if (loaded.newEngine != nullptr) return loaded;
  auto handle = lumeno::LoadModule(path, "网页组件", module::kVersionSymbol,
                                   {module::kNewEngineSymbol, module::kNewUpdateWindowSymbol});
  LUMENO_TRY(handle);
  loaded = {reinterpret_cast<module::NewEngineFunction>(dlsym(*handle, module::kNewEngineSymbol)),
            reinterpret_cast<module::NewUpdateWindowFunction>(dlsym(*handle, module::kNewUpdateWindowSymbol))};
  return loaded;
}

}  // namespace

ModuleEngine::ModuleEngine(const bridge::Services& services, EngineOptions options, std::string modulePath)
    : services_(services),
      options_(std::move(options)),
      modulePath_(modulePath.empty() ? lumeno::ModuleBesideProgram(module::kFileName) : std::move(modulePath)) {}

ModuleEngine::~ModuleEngine() = default;

lumeno::Result<Engine*> ModuleEngine::engine() {
  // Preset to null. The lambda overwrites it on every path it takes; when it never runs, the hop's
  // error returns instead.
  lumeno::Result<Engine*> result = static_cast<Engine*>(nullptr);
  auto ran = uithread::RunHereOrWait([&] {
    if (engine_ == nullptr) {
      auto entries = load(modulePath_);
      if (!entries) {
        result = lumeno::Unexpected(entries.error());
        return;
      }
      // The engine is made once and owned here; later calls return the same pointer. It gets the
      // addresses of `services_` and `options_`, which live as long as this object.
      engine_.reset(entries->newEngine(&services_, &options_));
    }
    result = engine_.get();
  });
  LUMENO_TRY(ran);
  return result;
}

lumeno::Result<std::shared_ptr<ui::WebView>> ModuleEngine::CreateWebView(ui::Window& window,
                                                                         const ui::WebViewOptions& options) {
  auto real = engine();
  LUMENO_TRY(real);
  return (*real)->CreateWebView(window, options);
}

lumeno::Result<std::shared_ptr<PageView>> ModuleEngine::CreatePageView(std::shared_ptr<ui::Window> window,
                                                                       const ui::WebViewOptions& options) {
  auto real = engine();
  LUMENO_TRY(real);
  return (*real)->CreatePageView(std::move(window), options);
}

std::unique_ptr<update::UpdateWindow> ModuleEngine::MakeUpdateWindow(update::AnswerCallback onAnswer) {
  // Starts as empty entries; only the lambda's load result replaces it.
  lumeno::Result<Entries> entries = Entries{};
  auto ran = uithread::RunHereOrWait([&] { entries = load(modulePath_); });
  if (!ran || !entries) {
    // The message comes from whichever step failed: the hop to the UI thread first, otherwise the
    // load.
    lumeno::log::Printf("更新窗口无法打开: {}", (!ran ? ran.error() : entries.error()).message);
    return nullptr;
  }
  // The window made by the module's factory is owned by the returned pointer.
  return std::unique_ptr<update::UpdateWindow>(entries->newUpdateWindow(&onAnswer));
}

}  // namespace web
