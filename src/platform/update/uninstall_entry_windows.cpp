// The uninstall entry under HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall.
#include "platform/update/uninstall_entry.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>

#include "core/log.h"

namespace update {
namespace {

// Lets paths compare regardless of letter case and trailing separators. For example,
// "C:\Apps\Foo\" and "c:\apps\foo" both become "c:\apps\foo".
std::wstring normalised(std::filesystem::path path) {
  std::wstring text = path.lexically_normal().wstring();
  while (!text.empty() && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
  return text;
}

}  // namespace

void UpdateUninstallEntry(const Config& config, const std::string& version) {
  std::wstring keyName =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::filesystem::path(config.appId).wstring();
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyName.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return;  // no entry: nothing to bring up to date
  wchar_t location[MAX_PATH * 2] = {};
  // One wchar_t is held back and the buffer starts zeroed, so the value stays terminated even when
  // it was stored without a terminator.
  DWORD size = sizeof location - sizeof(wchar_t);
  DWORD type = 0;
  LSTATUS status = RegQueryValueExW(key, L"InstallLocation", nullptr, &type, reinterpret_cast<BYTE*>(location), &size);
  // Only a string value naming this application's folder is changed. An entry of the same name for
  // an install elsewhere is left alone.
  if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) &&
      normalised(location) == normalised(config.appDirectory)) {
    std::wstring value = std::filesystem::path(version).wstring();
    // The size is in bytes and includes the terminating null.
    status = RegSetValueExW(key, L"DisplayVersion", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            DWORD((value.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) lumeno::log::Printf("updating the uninstall entry: error {}", long(status));
  }
  // The key is closed on every path once it was opened.
  RegCloseKey(key);
}

}  // namespace update
