#include "app/icon.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "cairo/cairo_canvas.h"
#include "platform/assets.h"
#include "platform/renderer.h"
#include "platform/stage.h"

namespace app {

cairo::PixelBuffer drawIcon(const platform::AssetLibrary& lib, int side, const char* symbol) {
  if (side < 1 || side > 1024)
    throw std::invalid_argument("icon size " + std::to_string(side) + " must lie from 1 to 1024");
  if (!lib.find(symbol))
    throw std::invalid_argument(std::string("the asset files have no symbol \"") + symbol +
                                "\" (the icon)");
  // The icon's symbol as the main timeline of a stage of its own size: the renderer stretches
  // that stage over the buffer, as it does the game's.
  auto own = std::make_shared<platform::AssetLibrary>(lib);
  own->main = symbol;
  own->stageWidth = own->stageHeight = kIconSide;
  platform::Stage stage(own);
  platform::Renderer renderer(stage);
  renderer.setBackground({0, 0, 0, 0});
  cairo::PixelBuffer icon(side, side);
  renderFullInto(renderer, icon);
  return icon;
}

}  // namespace app
