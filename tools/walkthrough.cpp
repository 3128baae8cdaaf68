// escape-room-walkthrough: replays each room's step list (assets/walkthrough/level<N>.json)
// through the headless driver from a new game, checking every step, and with --pictures draws
// the moment each step is done, with the game's own renderer, into DIR/level<N>/step-<n>.png
// (the last step's once the exit door has swung open). With --icon it also draws the game's
// icon for the pages (their favicon). The page build (tools/make_walkthrough.py) runs it; a
// step that does not do what it says fails it, naming the step.
//
//   escape-room-walkthrough [--assets DIR] [--pictures DIR] [--size 400x240] [--icon FILE]
//                           [--lang CODE] [LEVEL...]
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/game.h"
#include "app/icon.h"
#include "app/session.h"
#include "app/walkthrough_replay.h"
#include "cairo/cairo_canvas.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  CLI::App cli{"escape-room-walkthrough: replay every room's walkthrough and draw its steps"};
  fs::path assets, pictures;
  std::string size = "400x240";
  std::vector<int> levels;
  cli.add_option("--assets", assets, "asset folder (default: the game's own)")->check(CLI::ExistingDirectory);
  cli.add_option("--pictures", pictures, "draw each step into DIR/level<N>/step-<n>.png");
  cli.add_option("--size", size, "picture size WxH")->check([](const std::string& s) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    std::istringstream in(s);
    return in >> w >> x >> h && x == 'x' && !(in >> rest) && w >= 16 && w <= 4096 && h >= 16 && h <= 4096
               ? std::string()
               : std::string("must be WxH, 16 to 4096 each, e.g. 400x240");
  });
  fs::path icon;
  cli.add_option("--icon", icon, "draw the game's icon, 64 pixels square, into FILE (PNG)");
  std::string lang;
  cli.add_option("--lang", lang, "the language the pictures show the game in (default: English)");
  cli.add_option("levels", levels, "levels to replay (default: every level with a walkthrough)");
  CLI11_PARSE(cli, argc, argv);

  int rc = 0;
  try {
    if (assets.empty()) assets = app::defaultAssetDir();
    if (!icon.empty()) {
      app::Options o;
      o.assets = assets;
      o.storeDir = fs::temp_directory_path() / ("escape-room-walkthrough-" + std::to_string(::getpid()) + "-icon");
      std::string why;
      {
        app::Session session(o, app::makeGame);
        if (!app::drawIcon(session.runtime().assets(), 64).writePng(icon.string(), &why))
          throw std::runtime_error("the icon " + icon.string() + ": " + why);
      }
      fs::remove_all(o.storeDir);
    }
    const auto& rooms = app::shippedRooms();
    shell::Walkthroughs all = shell::loadWalkthroughs(assets / "walkthrough", rooms);
    if (levels.empty())
      for (const auto& [n, w] : all) levels.push_back(n);
    for (int n : levels) {
      auto it = all.find(n);
      if (it == all.end()) {
        std::cerr << "escape-room-walkthrough: level " << n << " has no walkthrough in "
                  << (assets / "walkthrough").string() << "\n";
        rc = 1;
        continue;
      }
      fs::path store = fs::temp_directory_path() /
                       ("escape-room-walkthrough-" + std::to_string(::getpid()) + "-" + std::to_string(n));
      fs::remove_all(store);
      app::Options o;
      o.assets = assets;
      o.storeDir = store;
      o.lang = lang;
      std::ostringstream answers;
      try {
        app::Session session(o, app::makeGame);
        app::Driver driver(session, answers);
        app::WalkthroughReplay replay(session, driver, it->second);
        fs::path dir = pictures / ("level" + std::to_string(n));
        if (!pictures.empty()) fs::create_directories(dir);
        // The driver reads a file name as one word: drawn where no space can be, then moved.
        fs::path shot = store.string() + "-shot.png";
        replay.run([&](int step) {
          if (pictures.empty()) return;
          replay.command("screenshot " + shot.string() + " " + size,
                         "level " + std::to_string(n) + ", the picture of step " + std::to_string(step));
          fs::copy_file(shot, dir / ("step-" + std::to_string(step) + ".png"),
                        fs::copy_options::overwrite_existing);
        });
        fs::remove(shot);
        std::cout << "level " << n << ": " << it->second.steps.size()
                  << " steps replayed to the level-complete page"
                  << (pictures.empty() ? "" : ", pictures in " + dir.string()) << "\n";
      } catch (const std::exception& e) {
        std::cerr << "escape-room-walkthrough: " << e.what() << "\n";
        rc = 1;
      }
      fs::remove_all(store);
    }
  } catch (const std::exception& e) {
    std::cerr << "escape-room-walkthrough: " << e.what() << "\n";
    rc = 1;
  }
  cairo::releaseFontCaches();
  return rc;
}
