#include "core/loadable_module.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "core/log.h"

namespace lumeno {

std::string ModuleBesideProgram(std::string_view fileName) {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::string(fileName);
  std::filesystem::path beside = program.parent_path() / fileName;
  if (std::filesystem::exists(beside, error)) return beside.string();
  return (program.parent_path() / LUMENO_INSTALLED_MODULES / fileName).lexically_normal().string();
}

Result<void*> LoadModule(const std::string& path, std::string_view what, const char* versionSymbol,
                         std::initializer_list<const char*> entries) {
  // Local: the module's own symbols are for the program to look up, not for later libraries.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return Fail(fmt::format("{}无法加载（{}）: {}", what, path, why != nullptr ? why : "未知原因"));
  }
  auto version = reinterpret_cast<const char* (*)()>(dlsym(handle, versionSymbol));
  bool complete = version != nullptr;
  for (const char* entry : entries) complete = complete && dlsym(handle, entry) != nullptr;
  if (!complete) {
    dlclose(handle);
    return Fail(fmt::format("{}无法使用（{}）: 缺少入口", what, path));
  }
  if (std::strcmp(version(), LUMENO_VERSION) != 0) {
    // An update has replaced the module of this still running program: the next start uses it.
    std::string message =
        fmt::format("{}的版本 {} 与程序的版本 {} 不一致，请重新启动程序", what, version(), LUMENO_VERSION);
    dlclose(handle);
    return Fail(std::move(message));
  }
  log::Printf("{}已加载: {}", what, path);
  return handle;
}

}  // namespace lumeno
