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
  SessionGame(const Options& options, const platform::Services& services,
              std::shared_ptr<const platform::AssetLibrary> clips)
      // No advert bridge from the window: the session's (unsupported, or simulated with
      // --ads) is the one the game sees.
      : session_(options, makeGame, services, std::move(clips)),
        advert_(session_.ads().simulated(), &session_.stage()) {}
  platform::Runtime& runtime() override { return session_.runtime(); }
  platform::Overlay* overlay() override { return &advert_; }
  // Without the icon's symbol (--validate names the fault) the window keeps the default icon.
  std::optional<cairo::PixelBuffer> icon(int side) override {
    if (!session_.runtime().assets().find(kIconSymbol)) return std::nullopt;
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
  // Reading and checking the clips takes about as long as SDL takes to start: side by side.
  // A name the code binds and the files lack is told now; the game meets it again when it
  // gets there (escape-room --validate fails on it).
  auto clips = std::async(std::launch::async, [dir = opt.assets / "clips"] {
    auto lib = platform::loadAssetFolder(dir);
    auto found = std::make_pair(lib, platform::checkBindings(*lib, gameBindings()));
#if defined(__GLIBC__)
    // Reading freed about as much as the clips keep, in this thread's malloc arena, which
    // holds on to it unless told.
    malloc_trim(0);
#endif
    return found;
  });
  // So does loading the fonts, which the first frame's text would wait for.
  auto fonts = std::async(std::launch::async, [] { cairo::prepareFonts(); });
  return desktop::runWindow(
      window,
      [&](const platform::Services& services) {
        auto [lib, faults] = clips.get();
        fonts.get();
        for (const std::string& fault : faults) log << "escape-room: " << fault << "\n";
        return std::make_unique<SessionGame>(opt, services, std::move(lib));
      },
      log);
}

}  // namespace app
