// escape-room: the game in a desktop window. With --headless it runs the test driver on the
// virtual clock instead; with --validate it checks the asset folder and exits.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/game.h"
#include "app/driver.h"
#include "app/session.h"
#include "app/stage_scale.h"
#include "app/window.h"
#include "cairo/cairo_canvas.h"
#include "platform/assets.h"
#include "engine/room_focus.h"
#include "platform/store.h"
#include "platform/text_fit.h"

namespace {

// Collects what the checks find in one list, so a single run reports many faults together, and
// returns 0 only when that list stays empty. Loading is different: a reader that throws ends the
// run at the first bad file.
int validate(const std::filesystem::path& assetDir) {
  try {
    // In the groups and the order the window and the page read them.
    platform::AssetFolderReader reader(assetDir / "clips", app::isLevelArt);
    // The reader was told which files may come later, so the rest is read here: the checks below
    // need the symbols of the levels too.
    reader.finish();
    auto lib = reader.library();
    auto faults = platform::checkBindings(*lib, app::gameBindings());
    // The overload with an error code makes a path that cannot be examined count as a fault of
    // that sound instead of ending the checks with an exception.
    for (const std::string& name : app::gameSounds())
      if (std::error_code ec; !std::filesystem::is_regular_file(assetDir / "sounds" / (name + ".wav"), ec))
        faults.push_back("sounds/" + name + ".wav: missing (the game plays the sound \"" + name + "\")");
    // Every thing a key reaches on every view of every room has a name of its own there.
    for (const auto& row : app::shippedRooms().rows())
      for (std::string& f : engine::namingFaults(row.room())) faults.push_back(std::move(f));
    // The settings themselves are dropped. The call is here to throw on a bad file, and it is
    // given the same room list as the walkthroughs below.
    shell::Settings::load(assetDir / "settings.json", app::shippedRooms().size());
    auto walkthroughs = shell::loadWalkthroughs(assetDir / "walkthrough", app::shippedRooms());
    // Every text fits its box in every language, laid out as the game lays it out.
    std::filesystem::path langDir = app::defaultLanguageDir(assetDir);
    std::vector<std::string> languages = platform::CatalogueFolder(langDir, {}).files();
    {
      // One pixel is enough: the canvas only serves to measure text, and no picture is kept.
      cairo::PixelBuffer pixels(1, 1);
      cairo::CairoCanvas measure(pixels);
      // The first pass uses an empty catalogue, the later ones a catalogue file each. That first
      // pass is the "+ 1" of the closing message: three catalogue files are reported as 4
      // languages.
      auto fit = platform::checkTextFit(*lib, measure, platform::Catalogue(), true);
      for (const std::string& code : languages) {
        auto words = platform::Catalogue::read(langDir / (code + ".json"));
        auto more = platform::checkTextFit(*lib, measure, words, false);
        fit.insert(fit.end(), more.begin(), more.end());
      }
      faults.insert(faults.end(), fit.begin(), fit.end());
    }
    for (auto& f : faults) std::cerr << "escape-room: " << f << "\n";
    if (!faults.empty()) return 1;
    std::cout << "assets in " << assetDir.string() << ": " << lib->symbols.size()
              << " symbols, all bindings found, " << walkthroughs.size()
              << " walkthroughs, every text inside its box in " << languages.size() + 1
              << " languages\n";
    return 0;
  } catch (const std::exception& e) {
    // Exceptions from the readers land here, and the exit status is the same 1 as for collected
    // faults.
    std::cerr << "escape-room: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

// Parses the options, settles the asset folder, then takes one of three ways: validate, the window
// or the driver. Exit status 2 means the command line was refused, and 1 that something failed
// after it was understood; otherwise the window or the driver gives the status.
int main(int argc, char** argv) {
  CLI::App cli{"escape-room: a point-and-click room-escape game"};
  app::Options opt;
  bool headless = false, validateOnly = false;
  std::string script, network;
  desktop::WindowOptions window;
  std::pair<double, std::string> screenshot;
  cli.add_flag("--headless", headless, "run the test driver on the virtual clock (commands on stdin or --script)");
  cli.add_flag("--validate", validateOnly, "load and check every asset file, then exit");
  cli.add_option("--assets", opt.assets, "asset folder (clips/, settings.json, sounds/)")->check(CLI::ExistingDirectory);
  cli.add_option("--store-dir", opt.storeDir, "folder of the saved games (default: the XDG data folder)");
  cli.add_option("--settings", opt.settings, "settings file (default: settings.json of the asset folder)")->check(CLI::ExistingFile);
  cli.add_option("--ads", opt.ads, "advert network: unsupported, fill or nofill")
      ->check(CLI::IsMember({"unsupported", "fill", "nofill"}));
  cli.add_option("--network", network,
                 "network state to report, on or off (default: the system's own; headless: on)")
      ->check(CLI::IsMember({"on", "off"}));
  cli.add_option("--script", script, "driver commands to run instead of stdin")->check(CLI::ExistingFile);
  cli.add_option("--lang", opt.lang,
                 "the language to show the game in, for this run (de, es, fr, en, pseudo; default: "
                 "the one chosen on the title screen, else the environment's LANGUAGE, LC_ALL, "
                 "LC_MESSAGES or LANG; the headless driver: English)");
  cli.add_flag("--debug", opt.debug, "write the developer's trace lines to stderr");
  cli.add_flag("--fullscreen", window.fullscreen, "start the window on the full screen (F11 switches)");
  cli.add_flag("--speak", window.speak,
               "read aloud what the game says (screens, the focused thing's name) through "
               "speech-dispatcher");
  cli.add_flag("--reduced-motion", opt.reducedMotion,
               "less motion: flights, shakes and fades end at once");
  std::string present = "surface";
  cli.add_option("--renderer", present,
                 "how the window presents: surface (the window's own surface, no GPU needed; "
                 "default) or gpu (an SDL renderer)")
      ->check(CLI::IsMember({"surface", "gpu"}));
  std::string scale;
  cli.add_option("--scale", scale,
                 "how the stage meets a window of another shape: stretch (fill it; the default) or "
                 "fit (keep the stage's shape, bars beside it); kept for later launches")
      ->check(CLI::IsMember({"stretch", "fit"}));
  // The option is kept by pointer because 0 ms is a valid delay, so only its count can tell
  // whether it was given. It takes two words: "--screenshot-after 500 shot.png" puts 500 in first
  // and shot.png in second.
  auto* shot = cli.add_option("--screenshot-after", screenshot,
                              "write what the window shows after MS of real time to FILE (PNG), "
                              "then quit")
                   ->type_name("MS FILE");
  cli.set_version_flag("--version", std::string("escape-room ") + ER_VERSION,
                       "print the version and exit");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help, --version
    // Success derives from ParseError in CLI11, so this handler must stand before the next one, or
    // --help would be reported as an error with status 2.
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // One line: the whole help would bury what was wrong.
    std::cerr << "escape-room: " << e.what() << " (escape-room --help lists every option)\n";
    return 2;
  }
  // Three states come out of the text: "on" gives true, "off" gives false, and no option leaves
  // the value unset, so that the default still applies.
  if (!network.empty()) opt.network = network == "on";
  // The dereference relies on the IsMember check of --renderer: a name added to that list must
  // also be known to presentPathNamed.
  window.present = *desktop::presentPathNamed(present);
  window.debug = opt.debug;
  // Done before the validate branch, so that --validate also works without --assets. It has its
  // own try because it runs outside the one around the session.
  if (opt.assets.empty()) {
    try {
      opt.assets = app::defaultAssetDir();
    } catch (const std::exception& e) {
      std::cerr << "escape-room: " << e.what() << "\n";
      return 1;
    }
  }
  if (validateOnly) return validate(opt.assets);

  if (window.speak && headless) {
    std::cerr << "escape-room: --speak is for the window; the driver's `dump` lists what was "
                 "said (spoken)\n";
    return 2;
  }
  if (shot->count()) {
    if (headless) {
      std::cerr << "escape-room: --screenshot-after is for the window; the driver has "
                   "`screenshot FILE`\n";
      return 2;
    }
    // The range is tested in the positive and then negated so that NaN, which fails every
    // comparison, is refused too. The upper bound is one hour: 60 * 60 * 1000 ms.
    if (!(screenshot.first >= 0 && screenshot.first <= 3'600'000)) {
      std::cerr << "escape-room: --screenshot-after: MS must lie from 0 to 3600000, not "
                << screenshot.first << "\n";
      return 2;
    }
    window.screenshotAfterMs = screenshot.first;
    window.screenshotFile = screenshot.second;
  }
  if (!headless) {
    // The window is the player's: it speaks the environment's language. The driver answers
    // the same whatever the environment says.
    opt.deviceLanguages = platform::languagesAskedBy([](const char* name) { return std::getenv(name); });
    // Without --scale this stays empty, which lets the kept choice decide. A value here would be
    // stored as the new choice.
    std::optional<app::StageScale> asked;
    if (!scale.empty()) asked = app::stageScaleNamed(scale);
    // This must come before the window runs: it fills both window.fit and
    // opt.preferencesKeptAside, and the game reads the latter from the options to tell the player
    // of a damaged file.
    window.fit = app::rememberedStageScale(opt.storeDir, asked, std::cerr, &opt.preferencesKeptAside) ==
                 app::StageScale::Fit;
    int rc = app::runGameWindow(opt, window, std::cerr);
    cairo::releaseFontCaches();  // the window is closed: nothing draws any more
    return rc;
  }

  // Stays 1 when the session or the driver throws, since the assignment from run is then never
  // reached.
  int rc = 1;
  try {
    // Both objects live inside the try block, so the driver and then the session are destroyed
    // before the font caches are released below.
    app::Session session(opt, app::makeGame);
    app::Driver driver(session, std::cout);
    if (!script.empty()) {
      std::ifstream in(script);
      rc = driver.run(in);
    } else {
      rc = driver.run(std::cin);
    }
  } catch (const std::exception& e) {
    std::cerr << "escape-room: " << e.what() << "\n";
  }
  // Nothing draws any more: a leak checker then sees fontconfig's caches freed.
  cairo::releaseFontCaches();
  return rc;
}
