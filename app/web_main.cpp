// escape-room in a browser page (the web build, web/build.sh): the game on the web backend's
// services, its assets packed into the page's file system at /assets, its stores at /stores
// (mirrored into the browser's storage).
#include <emscripten.h>

#include <iostream>
#include <string>

#include "app/advert_overlay.h"
#include "app/game.h"
#include "app/session.h"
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

}  // namespace

// The driver's view of the game, for the browser test: {"main", "shell", "level"} as the
// driver's `dump` gives them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* er_dump() {
  auto* game = static_cast<SessionGame*>(web::runningGame());
  if (!game || !game->session().game()) return "null";
  auto* g = game->session().game();
  auto& root = game->session().stage().root();
  dumped = nlohmann::json{{"main", {{"frame", root.currentFrame()}, {"label", root.currentLabel()}}},
                          {"shell", g->dumpShell()},
                          {"level", g->dumpLevel()}}
               .dump();
  return dumped.c_str();
}

int main() {
  app::Options opt;
  opt.assets = "/assets";
  opt.storeDir = "/stores";
  bool ok = web::startWebApp(opt.storeDir, [&](const platform::Services& services) {
    return std::make_unique<SessionGame>(opt, services);
  });
  if (!ok) EM_ASM({ if (ER.onFailure) ER.onFailure(); });
  return ok ? 0 : 1;
}
