// The program's side of the web engine: WebKit and the many libraries it links are not part of
// the program's executable but of the web module (lumeno-web.so, core/loadable_module.h), loaded
// the first time a web view is asked for. A start without web tabs maps, relocates and
// initialises none of them. Loading failures (a missing or foreign module) become the error of the view asked for.
#pragma once

#include <memory>
#include <string>

#include "bridge/services.h"
#include "platform/update/update_view.h"
#include "platform/web/page_view.h"

namespace web {

class ModuleEngine : public Engine {
 public:
  // `services` must outlive the engine and its views. `modulePath` empty: beside the program.
  ModuleEngine(const bridge::Services& services, EngineOptions options, std::string modulePath = {});
  ~ModuleEngine() override;

  lumeno::Result<std::shared_ptr<ui::WebView>> CreateWebView(ui::Window& window,
                                                             const ui::WebViewOptions& options) override;
  lumeno::Result<std::shared_ptr<PageView>> CreatePageView(std::shared_ptr<ui::Window> window,
                                                           const ui::WebViewOptions& options) override;

  // The update window, from any thread; null when the module cannot be loaded (logged).
  std::unique_ptr<update::UpdateWindow> MakeUpdateWindow(update::AnswerCallback onAnswer);

 private:
  // Loads the module and makes the engine at the first call; on the UI thread.
  lumeno::Result<Engine*> engine();

  const bridge::Services& services_;
  EngineOptions options_;
  std::string modulePath_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace web
