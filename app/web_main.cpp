// escape-room in a browser page (the web build, web/build.sh): the game on the web backend's
// services, its assets packed into the page's file system at /assets, its stores at /stores
// (mirrored into the browser's storage).
#include <emscripten.h>

#include <iostream>
#include <string>

#include "app/advert_overlay.h"
#include "app/game.h"
#include "app/session.h"
#include "app/stage_scale.h"
#include "web/web_app.h"

namespace {

class SessionGame final : public web::WebGame {
 public:
  SessionGame(const app::Options& options, const platform::Services& services)
      : session_(options, app::makeGame, services), advert_(session_.ads().simulated()) {}
  platform::Runtime& runtime() override { return session_.runtime(); }
  // The session's advert bridge is the page's: unsupported unless the options say otherwise,
  // and a simulated advert shows as it does in the window.
  platform::Overlay* overlay() override { return &advert_; }
  app::Session& session() { return session_; }

 private:
  app::Session session_;
  app::AdvertOverlay advert_;
};

std::string dumped;

// The page's address may choose the scale (?scale=fit or ?scale=stretch): 2 fit, 1 stretch,
// 0 not chosen.
// clang-format off
EM_JS(int, er_asked_scale, (), {
  var s = new URLSearchParams(location.search).get("scale");
  return s === "fit" ? 2 : s === "stretch" ? 1 : 0;
});
// clang-format on

}  // namespace

// The driver's view of the game, for the browser test: {"main", "shell", "level", "focus"} as
// the driver's `dump` gives them, and whether the browser asked for less motion.
extern "C" EMSCRIPTEN_KEEPALIVE const char* er_dump() {
  auto* game = static_cast<SessionGame*>(web::runningGame());
  if (!game || !game->session().game()) return "null";
  auto* g = game->session().game();
  auto& root = game->session().stage().root();
  auto& rt = game->session().runtime();
  auto focus = rt.focus().focused();
  dumped = nlohmann::json{{"main", {{"frame", root.currentFrame()}, {"label", root.currentLabel()}}},
                          {"shell", g->dumpShell()},
                          {"level", g->dumpLevel()},
                          {"focus", focus ? nlohmann::json{{"path", focus->clip->path()}, {"name", focus->name}}
                                          : nlohmann::json(nullptr)},
                          {"lessMotion", rt.tweens().reducedMotion()}}
               .dump();
  return dumped.c_str();
}

int main() {
  app::Options opt;
  opt.assets = "/assets";
  opt.storeDir = "/stores";
  // The first frame needs the shell's art only: the levels' is read while the loader plays.
  // (A fault in it, which the build's own reading of the assets would have met first, ends
  // the game with the message on the console.)
  opt.levelArtLater = true;
  bool ok = web::startWebApp(opt.storeDir, [&](const platform::Services& services) {
    // The store folder holds the browser's copy by now: the kept choice is there.
    int asked = er_asked_scale();
    std::optional<app::StageScale> scale;
    if (asked) scale = asked == 2 ? app::StageScale::Fit : app::StageScale::Stretch;
    web::setStageFit(app::rememberedStageScale(opt.storeDir, scale, std::cerr) == app::StageScale::Fit);
    return std::make_unique<SessionGame>(opt, services);
  });
  if (!ok) EM_ASM({ if (ER.onFailure) ER.onFailure(); });
  return ok ? 0 : 1;
}
