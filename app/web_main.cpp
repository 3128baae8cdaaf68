// escape-room in a browser page (the web build, web/build.sh): the game on the web backend's
// services, its assets packed into the page's file system at /assets, its stores at /stores
// (mirrored into the browser's storage).
#include <emscripten.h>

#include <functional>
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
      : session_(options, app::makeGame, services), advert_(session_.ads().simulated(), &session_.stage()) {}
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
// The page's choice of language (web/index.html): the catalogue ?lang= named, if the game has
// it, else nothing; the language the page chose by the game's own rule, else nothing.
EM_JS(void, er_page_language, (int asked, char* out, int size), {
  var l = ER.language || {};
  stringToUTF8((asked ? l.asked : l.code) || "", out, size);
});
// The page fetches a language's catalogue and fonts, then calls er_language_fetched.
EM_JS(void, er_fetch_language, (const char* code), { ER.fetchLanguage(UTF8ToString(code)); });
// clang-format on

std::function<void(bool)> languageFetched;

}  // namespace

// The catalogue and fonts the page was asked for are there (1), or could not be had (0).
extern "C" EMSCRIPTEN_KEEPALIVE void er_language_fetched(int ok) {
  auto done = std::move(languageFetched);
  languageFetched = {};
  if (done) done(ok != 0);
}

// The driver's view of the game, for the browser test: {"main", "language", "shell", "level", "refused",
// "focus"} as the driver's `dump` gives them, and whether the browser asked for less motion.
extern "C" EMSCRIPTEN_KEEPALIVE const char* er_dump() {
  auto* game = static_cast<SessionGame*>(web::runningGame());
  if (!game || !game->session().game()) return "null";
  auto* g = game->session().game();
  auto& root = game->session().stage().root();
  auto& rt = game->session().runtime();
  auto focus = rt.focus().focused();
  dumped = nlohmann::json{{"main", {{"frame", root.currentFrame()}, {"label", root.currentLabel()}}},
                          {"language", game->session().stage().catalogue().code()},
                          {"shell", g->dumpShell()},
                          {"level", g->dumpLevel()},
                          {"refused", game->session().services().browser->refusals()},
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
  opt.languages = "/lang";
  {
    char code[64] = {0};
    er_page_language(1, code, sizeof code);
    opt.lang = code;
    er_page_language(0, code, sizeof code);
    if (*code) opt.deviceLanguages = {code};
  }
  // Every language is fetched before it is shown: its catalogue, where the page has not got
  // it, and its cut of the fonts.
  opt.fetchCatalogue = [](const std::string& code, std::function<void(bool)> done) {
    languageFetched = std::move(done);
    er_fetch_language(code.c_str());
  };
  bool ok = web::startWebApp(opt.storeDir, [&](const platform::Services& services) {
    // The store folder holds the browser's copy by now: the kept choice is there.
    int asked = er_asked_scale();
    std::optional<app::StageScale> scale;
    if (asked) scale = asked == 2 ? app::StageScale::Fit : app::StageScale::Stretch;
    web::setStageFit(app::rememberedStageScale(opt.storeDir, scale, std::cerr, &opt.preferencesKeptAside) ==
                     app::StageScale::Fit);
    return std::make_unique<SessionGame>(opt, services);
  });
  if (!ok) EM_ASM({ if (ER.onFailure) ER.onFailure(); });
  return ok ? 0 : 1;
}
