// The icon registry and its loaders.
#include "appstate/icons.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "core/log.h"
#include "core/try.h"

namespace appstate {
namespace {

constexpr std::string_view kFolder = "resources/icons";

// The file names of the folder that end in `suffix`, paired with their keys, ascending.
lumeno::Result<std::vector<std::pair<std::string, std::string>>> listKeys(const lumeno::Bundle& bundle,
                                                                          std::string_view suffix) {
  auto names = bundle.List(kFolder);
  LUMENO_TRY(names);
  std::vector<std::pair<std::string, std::string>> keys;
  for (const std::string& name : *names) {
    if (name.ends_with('/')) continue;  // a sub-folder
    if (!name.ends_with(suffix)) continue;
    std::string key = name.substr(0, name.size() - suffix.size());
    if (key.empty()) continue;
    keys.emplace_back(name, std::move(key));
  }
  return keys;
}

// The file's bytes, or nothing when it cannot be read or is empty: such icons are simply absent.
std::optional<std::string> readIcon(const lumeno::Bundle& bundle, const std::string& name) {
  auto data = bundle.Read(std::string(kFolder) + "/" + name);
  if (!data || data->empty()) return std::nullopt;
  return std::move(*data);
}

}  // namespace

void IconSet::IconRegister(const std::string& name, IconRenderer renderer) { icons[name] = std::move(renderer); }

void IconSet::SvgRegister(const std::string& name, std::shared_ptr<ui::SvgImage> image) {
  svgs[name] = std::move(image);
}

void IconSet::PngRegister(const std::string& name, std::shared_ptr<ui::Bitmap> image) { pngs[name] = std::move(image); }

IconRenderer IconSet::GetIcon(std::string_view name) const {
  auto found = icons.find(name);
  return found == icons.end() ? IconRenderer() : found->second;
}

std::shared_ptr<ui::SvgImage> IconSet::GetSvg(std::string_view name) const {
  auto found = svgs.find(name);
  return found == svgs.end() ? nullptr : found->second;
}

std::shared_ptr<ui::Bitmap> IconSet::GetPng(std::string_view name) const {
  auto found = pngs.find(name);
  return found == pngs.end() ? nullptr : found->second;
}

lumeno::Result<void> LoadSvgIcons(const lumeno::Bundle& bundle, IconSet& icons, const RendererFactory& makeRenderer) {
  auto keys = listKeys(bundle, ".svg");
  LUMENO_TRY(keys);
  for (const auto& [name, key] : *keys) {
    if (icons.icons.contains(key) || icons.svgs.contains(key)) continue;
    auto data = readIcon(bundle, name);
    if (!data) continue;
    auto image = ui::SvgImage::Parse(*data);
    if (!image) {
      lumeno::log::Printf("图标 {}/{} 无法解析: {}", kFolder, name, image.error().message);
      std::abort();
    }
    if (makeRenderer) icons.IconRegister(key, makeRenderer(*image));
    icons.SvgRegister(key, std::move(*image));
  }
  return {};
}

lumeno::Result<void> LoadPngIcons(const lumeno::Bundle& bundle, IconSet& icons) {
  auto keys = listKeys(bundle, ".png");
  LUMENO_TRY(keys);
  for (const auto& [name, key] : *keys) {
    if (icons.pngs.contains(key)) continue;
    auto data = readIcon(bundle, name);
    if (!data) continue;
    // A bitmap that does not decode is left out without a message; nothing depends on it.
    if (auto bitmap = ui::Bitmap::Decode(*data)) icons.PngRegister(key, std::move(*bitmap));
  }
  return {};
}

}  // namespace appstate
