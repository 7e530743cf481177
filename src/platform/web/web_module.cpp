#include "platform/web/web_module.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "core/log.h"
#include "core/try.h"
#include "platform/glib/ui_thread.h"
#include "platform/web/module_entry.h"

namespace web {
namespace {

struct Entries {
  module::NewEngineFunction newEngine = nullptr;
  module::NewUpdateWindowFunction newUpdateWindow = nullptr;
};

// The module stays loaded for the rest of the run once found; UI thread only.
Entries loaded;

lumeno::Result<Entries> load(const std::string& path) {
  if (loaded.newEngine != nullptr) return loaded;
  // Local: the module's own symbols are for the program to look up, not for later libraries.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return lumeno::Fail(fmt::format("网页组件无法加载（{}）: {}", path, why != nullptr ? why : "未知原因"));
  }
  auto version = reinterpret_cast<module::VersionFunction>(dlsym(handle, module::kVersionSymbol));
  auto newEngine = reinterpret_cast<module::NewEngineFunction>(dlsym(handle, module::kNewEngineSymbol));
  auto newUpdateWindow =
      reinterpret_cast<module::NewUpdateWindowFunction>(dlsym(handle, module::kNewUpdateWindowSymbol));
  if (version == nullptr || newEngine == nullptr || newUpdateWindow == nullptr) {
    dlclose(handle);
    return lumeno::Fail(fmt::format("网页组件无法使用（{}）: 缺少入口", path));
  }
  if (std::strcmp(version(), LUMENO_VERSION) != 0) {
    // An update has replaced the module of this still running program: the next start uses it.
    std::string message =
        fmt::format("网页组件的版本 {} 与程序的版本 {} 不一致，请重新启动程序", version(), LUMENO_VERSION);
    dlclose(handle);
    return lumeno::Fail(std::move(message));
  }
  loaded = {newEngine, newUpdateWindow};
  lumeno::log::Printf("网页组件已加载: {}", path);
  return loaded;
}

}  // namespace

std::string ModuleBesideProgram() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return module::kFileName;
  std::filesystem::path beside = program.parent_path() / module::kFileName;
  if (std::filesystem::exists(beside, error)) return beside.string();
  // Relative to the program: an install moved as a whole (another prefix, a package unpacked
  // into a folder) still finds its module.
  return (program.parent_path() / LUMENO_INSTALLED_WEB_MODULE).lexically_normal().string();
}

ModuleEngine::ModuleEngine(const bridge::Services& services, EngineOptions options, std::string modulePath)
    : services_(services),
      options_(std::move(options)),
      modulePath_(modulePath.empty() ? ModuleBesideProgram() : std::move(modulePath)) {}

ModuleEngine::~ModuleEngine() = default;

lumeno::Result<Engine*> ModuleEngine::engine() {
  lumeno::Result<Engine*> result = static_cast<Engine*>(nullptr);
  auto ran = uithread::RunHereOrWait([&] {
    if (engine_ == nullptr) {
      auto entries = load(modulePath_);
      if (!entries) {
        result = lumeno::Unexpected(entries.error());
        return;
      }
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
  lumeno::Result<Entries> entries = Entries{};
  auto ran = uithread::RunHereOrWait([&] { entries = load(modulePath_); });
  if (!ran || !entries) {
    lumeno::log::Printf("更新窗口无法打开: {}", (!ran ? ran.error() : entries.error()).message);
    return nullptr;
  }
  return std::unique_ptr<update::UpdateWindow>(entries->newUpdateWindow(&onAnswer));
}

}  // namespace web
