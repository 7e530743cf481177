// The icon registry: renderers, parsed SVG images and decoded bitmaps by name, and the loaders
// that fill it from the embedded bundles.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/resources.h"
#include "platform/ui/image.h"

namespace ui {
class Context;
}

namespace appstate {

// Draws one icon into the context at the current position, sized by the element around it.
using IconRenderer = std::function<void(ui::Context&)>;

class IconSet {
 public:
  // Each stores the item under `name` (case-sensitive), replacing an earlier one.
  void IconRegister(const std::string& name, IconRenderer renderer);
  void SvgRegister(const std::string& name, std::shared_ptr<ui::SvgImage> image);
  void PngRegister(const std::string& name, std::shared_ptr<ui::Bitmap> image);

  // The stored item, or an empty renderer / null pointer when the name is not registered.
  IconRenderer GetIcon(std::string_view name) const;
  std::shared_ptr<ui::SvgImage> GetSvg(std::string_view name) const;
  std::shared_ptr<ui::Bitmap> GetPng(std::string_view name) const;

  std::map<std::string, IconRenderer, std::less<>> icons;
  std::map<std::string, std::shared_ptr<ui::SvgImage>, std::less<>> svgs;
  std::map<std::string, std::shared_ptr<ui::Bitmap>, std::less<>> pngs;
};

// Makes the renderer that draws one parsed SVG image; the shell supplies it.
using RendererFactory = std::function<IconRenderer(std::shared_ptr<ui::SvgImage>)>;

// Registers every "<name>.svg" under "resources/icons" of the bundle, in ascending order:
// directories, other names, an empty key and keys already registered are skipped, and so are
// unreadable or empty files. An SVG that does not parse is a build defect: one log line names
// the file and the process aborts. Without a factory only the images are stored. Fails when the
// folder cannot be listed.
lumeno::Result<void> LoadSvgIcons(const lumeno::Bundle& bundle, IconSet& icons, const RendererFactory& makeRenderer);

// Registers every "<name>.png" under "resources/icons" the same way; a file that does not
// decode leaves no bitmap under its key and no message.
lumeno::Result<void> LoadPngIcons(const lumeno::Bundle& bundle, IconSet& icons);

}  // namespace appstate
