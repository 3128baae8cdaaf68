#include "app/window.h"

#include <future>
#include <ostream>
#include <string>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/advert_overlay.h"
#include "app/game.h"
#include "app/icon.h"
#include "cairo/cairo_canvas.h"
#include "platform/assets.h"

namespace app {

namespace {

class SessionGame final : public desktop::WindowGame {
 public:
  SessionGame(const Options& options, const platform::Services& services)
      // No advert bridge from the window: the session's (unsupported, or simulated with
      // --ads) is the one the game sees.
      : session_(options, makeGame, services),
        advert_(session_.ads().simulated(), &session_.stage()) {}
  platform::Runtime& runtime() override { return session_.runtime(); }
  platform::Overlay* overlay() override { return &advert_; }
  // A broken file of the levels' art, read after the window opened, ends the game in failure.
  int exitCode() const override { return session_.artFault().empty() ? 0 : 1; }
  // Without the icon's symbol (--validate names the fault) the window keeps the default icon.
  // The icon shows a door of room 1: it is drawn once the levels' art is in.
  std::optional<cairo::PixelBuffer> icon(int side) override {
    if (!session_.artIn() || !session_.runtime().assets().find(kIconSymbol)) return std::nullopt;
    return drawIcon(session_.runtime().assets(), side);
  }
  std::string title() override { return session_.stage().catalogue().tr("Escape the Room"); }

 private:
  Session session_;
  AdvertOverlay advert_;
};

}  // namespace

int runGameWindow(const Options& options, desktop::WindowOptions window, std::ostream& log) {
  Options opt = options;
  if (opt.assets.empty()) opt.assets = defaultAssetDir();
  window.soundDir = opt.assets / "sounds";
  window.network = opt.network;
  // The first picture needs the shell's art only; the levels' art is read while the loader
  // plays. A name the code binds and the files lack is told once it is all in; the game
  // meets it again when it gets there (escape-room --validate fails on it).
  opt.levelArtLater = true;
  opt.whenArtIn = [&log](const platform::AssetLibrary& lib) {
    for (const std::string& fault : platform::checkBindings(lib, gameBindings()))
      log << "escape-room: " << fault << "\n";
#if defined(__GLIBC__)
    // Reading freed about as much as the art keeps: back to the system with it.
    malloc_trim(0);
#endif
  };
  // Loading the fonts, which the first frame's text would wait for, takes about as long as
  // SDL takes to start: side by side.
  auto fonts = std::async(std::launch::async, [] { cairo::prepareFonts(); });
  return desktop::runWindow(
      window,
      [&](const platform::Services& services) {
        fonts.get();
        return std::make_unique<SessionGame>(opt, services);
      },
      log);
}

}  // namespace app
