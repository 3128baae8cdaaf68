// contact-sheet: renders every zoom view of a room at each of its stages into one PNG, so that
// the art can be reviewed at a glance (app/contact_sheet.h), in any of the game's languages.
// Drop targets are outlined in cyan, so that a target smaller than the thing it shows stands
// out.
//
//   contact-sheet --level 1 [--assets DIR] [--lang CODE] [--out FILE]
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/contact_sheet.h"
#include "app/game.h"
#include "app/session.h"
#include "platform/assets.h"
#include "cairo/cairo_canvas.h"
#include "platform/renderer.h"
#include "platform/stage.h"

using namespace platform;

int main(int argc, char** argv) {
  CLI::App cli{"contact-sheet: every zoom view of a room at each of its stages, in one PNG"};
  int level = 1;
  std::filesystem::path assets, out;
  const engine::RoomList& rooms = app::shippedRooms();
  cli.add_option("--level", level, "the room's level number")->check(CLI::Range(1, rooms.size()));
  cli.add_option("--assets", assets, "asset folder")->check(CLI::ExistingDirectory);
  cli.add_option("--out", out, "PNG to write (default: contact-sheet-level<N>.png)");
  std::string lang = "en";
  cli.add_option("--lang", lang, "the language the texts are shown in (en, de, ..., pseudo)");
  CLI11_PARSE(cli, argc, argv);
  try {
    if (assets.empty()) assets = app::defaultAssetDir();
  } catch (const std::exception& e) {
    std::cerr << "contact-sheet: " << e.what() << "\n";
    return 1;
  }
  if (out.empty()) out = "contact-sheet-level" + std::to_string(level) + ".png";

  std::shared_ptr<const AssetLibrary> lib;
  try {
    lib = loadAssetFolder(assets / "clips");
  } catch (const std::exception& e) {
    std::cerr << "contact-sheet: " << e.what() << "\n";
    return 1;
  }
  const engine::RoomData& room = rooms.find(level)->room();

  app::ContactSheet sheet;
  try {
    sheet = app::makeContactSheet(*lib, room);
    CatalogueFolder folder(app::defaultLanguageDir(assets),
                           [](const std::string& m) { std::cerr << "contact-sheet: " << m << "\n"; });
    auto words = folder.read(lang);
    if (!words) return 1;
    sheet.stage->setCatalogue(std::move(words));
  } catch (const std::exception& e) {
    std::cerr << "contact-sheet: " << e.what() << "\n";
    return 1;
  }
  Stage& stage = *sheet.stage;
  stage.setErrorSink([](const std::string& m) { std::cerr << "contact-sheet: " << m << "\n"; });
  cairo::PixelBuffer buffer(int(stage.width()), int(stage.height()));
  Renderer renderer(stage);
  cairo::renderFullInto(renderer, buffer);
  std::string why;
  if (!buffer.writePng(out.string(), &why)) {
    std::cerr << "contact-sheet: " << why << "\n";
    return 1;
  }
  std::cout << out.string() << ": " << sheet.rows << " zoom views, " << sheet.stages << " stages, "
            << sheet.targets << " with a drop target outlined\n";
  return 0;
}
