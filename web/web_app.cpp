#include "web/web_app.h"

#include <emscripten.h>

#include <iostream>
#include <iterator>
#include <optional>

#include "platform/frame_loop.h"
#include "web/web_canvas.h"
#include "web/web_services.h"

// clang-format off
EM_JS(void, er_page_size, (int* out), { ER.pageSize(out); });
EM_JS(void, er_listen, (double w, double h), { ER.listen(w, h); });
EM_JS(void, er_first_frame, (), { ER.firstFrame(); });
EM_JS(int, er_page_playable, (), { return ER.playable(); });
EM_JS(void, er_hand_cursor, (int on), { ER.page.style.cursor = on ? "pointer" : "default"; });
EM_JS(void, er_schedule, (int how, double ms), { ER.schedule(how, ms); });
EM_JS(void, er_set_fit, (int fit), { ER.setFit(fit); });
EM_JS(int, er_less_motion, (), { return ER.lessMotion(); });
// clang-format on

namespace web {

using platform::Micros;

namespace {

constexpr int kPageCanvas = 1;

// The page as the frame loop's backend: its clock, its canvas, its cursor, and the web
// services for what the page reports.
class WebApp final : public platform::LoopBackend {
 public:
  WebApp(const std::filesystem::path& storeDir, const GameMaker& makeGame)
      : stores_(StoreMirror::loaded(storeDir)),
        game_(makeGame(
            platform::Services{&lifecycle_, &keys_, &network_, &sound_, &browser_, nullptr, &speech_})),
        runtime_(game_->runtime()),
        start_(emscripten_get_now()),
        loop_(runtime_, *this, lifecycle_, keys_, game_->overlay()) {
    er_listen(runtime_.stage().width(), runtime_.stage().height());
    setLessMotion(er_less_motion());
    if (!er_page_playable()) lifecycle_.setActive(false);
  }

  WebGame& game() { return *game_; }
  // The browser's reduced-motion setting, as the page starts and whenever it changes.
  void setLessMotion(bool on) { runtime_.tweens().setReducedMotion(on); }
  size_t cachedBytes() { return loop_.renderer().cachedBytes(); }

  // One turn of the page's frame loop, then saves go out and the next turn is asked for.
  void turn() {
    if (lifecycle_.quitRequested()) return;
    Micros wake = loop_.turn();
    stores_.sync();
    schedule(wake);
  }

  // Each event is handled at the game time it came, then anything it saved goes out at once,
  // and a turn comes soon to draw what it changed.
  void input(const platform::Input& in) {
    loop_.input(in);
    stores_.sync();
    schedule(realNow());
  }

  // Tests hold the clock still to read a picture of one known moment: the time held does not
  // count.
  void pause(bool on) {
    if (on == paused_) return;
    paused_ = on;
    if (on)
      pausedAt_ = emscripten_get_now();
    else
      held_ += emscripten_get_now() - pausedAt_;
    schedule(realNow());
  }

  Micros realNow() override {
    double ms = (paused_ ? pausedAt_ : emscripten_get_now()) - start_ - held_;
    return Micros(ms * 1000.0);
  }
  platform::Canvas* canvas() override {
    int size[2] = {0, 0};
    er_page_size(size);
    if (size[0] != width_ || size[1] != height_) {
      width_ = size[0];
      height_ = size[1];
      ++target_;  // a resized canvas has lost its pixels
    }
    canvas_.emplace(kPageCanvas, width_, height_, target_);
    return &*canvas_;
  }
  // The page's canvas is the screen: what was drawn on it shows.
  bool present(const std::vector<platform::IRect>& rects) override {
    canvas_.reset();
    if (rects.empty()) return false;
    er_first_frame();
    return true;
  }
  void setHandCursor(bool hand) override { er_hand_cursor(hand); }
  void setActive(bool active) override { lifecycle_.setActive(active); }
  void setOnline(bool online) override { network_.setOnline(online); }

 private:
  // How the page waits for the next turn: while something moves (a clip plays, a tween runs),
  // the first display frame once the game's next frame is due (a timer until then, so that a
  // game of 24 frames a second asks for 24 of the display's 60); a timer until the wake time
  // otherwise (a change settling, the next task); and nothing at all while the game is put
  // away (a hidden page, a phone held upright) or has quit: the event that brings it back asks
  // for a turn.
  enum class Wait { Nothing = -1, Timer = 0, Frame = 1 };
  void schedule(Micros wake) {
    int ms = platform::millisUntil(wake, realNow());
    if (lifecycle_.quitRequested() || !lifecycle_.active())
      er_schedule(int(Wait::Nothing), 0);
    else
      er_schedule(int(loop_.moving() ? Wait::Frame : Wait::Timer), ms);
  }

  StoreMirror stores_;
  WebLifecycle lifecycle_;
  platform::Keys keys_;
  WebNetwork network_;
  WebSound sound_;
  WebBrowser browser_;
  WebSpeech speech_;
  std::unique_ptr<WebGame> game_;  // after the services: the game goes first
  platform::Runtime& runtime_;
  double start_ = 0;      // page time (ms) of the loop's time 0
  double held_ = 0;       // ms the clock was held still
  double pausedAt_ = 0;   // page time it was held at
  bool paused_ = false;
  platform::FrameLoop loop_;  // after the clock it reads
  std::optional<WebCanvas> canvas_;  // while a turn draws
  int width_ = 0, height_ = 0;
  uint64_t target_ = 1;
};

std::unique_ptr<WebApp> app;

}  // namespace

bool startWebApp(const std::filesystem::path& storeDir, const GameMaker& makeGame) {
  try {
    app = std::make_unique<WebApp>(storeDir, makeGame);
  } catch (const std::exception& e) {
    std::cerr << "escape-room: " << e.what() << "\n";
    return false;
  }
  app->turn();
  return true;
}

WebGame* runningGame() { return app ? &app->game() : nullptr; }

void setStageFit(bool fit) { er_set_fit(fit); }

}  // namespace web

// What the page's listeners call (web/bridge.js).
extern "C" {
// phase: 0 down, 1 move, 2 up; mouse: the pointer is a mouse (it shows a cursor).
EMSCRIPTEN_KEEPALIVE void er_pointer(int phase, double x, double y, int mouse) {
  using platform::PointerPhase;
  if (!web::app || phase < 0 || phase > 2) return;
  PointerPhase p = phase == 0 ? PointerPhase::Down : phase == 1 ? PointerPhase::Move : PointerPhase::Up;
  web::app->input(platform::PointerInput{p, {x, y}, mouse != 0});
}
// The mouse came over the page's canvas (1) or left it (0).
EMSCRIPTEN_KEEPALIVE void er_hover(int inside) {
  if (web::app) web::app->input(platform::HoverInput{inside != 0});
}
EMSCRIPTEN_KEEPALIVE void er_active(int on) {
  if (web::app) web::app->input(platform::ActiveInput{on != 0});
}
EMSCRIPTEN_KEEPALIVE void er_online(int on) {
  if (web::app) web::app->input(platform::OnlineInput{on != 0});
}
// key: 0 back, 1 menu, 2 search, 3 mute, 4 reveal.
EMSCRIPTEN_KEEPALIVE void er_key(int key) {
  using platform::SystemKey;
  static constexpr SystemKey keys[] = {SystemKey::Back, SystemKey::Menu, SystemKey::Search,
                                       SystemKey::Mute, SystemKey::Reveal};
  if (web::app && key >= 0 && key < int(std::size(keys))) web::app->input(platform::KeyInput{keys[key], 0});
}
// key: the focus's keys in platform::FocusKey's order (Tab, Shift+Tab, the arrows, Enter).
EMSCRIPTEN_KEEPALIVE void er_focus_key(int key) {
  if (web::app && key >= 0 && key <= int(platform::FocusKey::Press))
    web::app->input(platform::FocusInput{platform::FocusKey(key)});
}
// button: a gamepad's, in platform::PadButton's order (A, B, X, Y, Start, up, down, left, right).
EMSCRIPTEN_KEEPALIVE void er_pad(int button) {
  if (web::app && button >= 0 && button <= int(platform::PadButton::Right))
    web::app->input(platform::PadInput{platform::PadButton(button)});
}
// The browser's reduced-motion setting changed.
EMSCRIPTEN_KEEPALIVE void er_motion(int less) {
  if (web::app) web::app->setLessMotion(less != 0);
}
EMSCRIPTEN_KEEPALIVE void er_pause(int on) {
  if (web::app) web::app->pause(on != 0);
}
// The turn the page asked for (ER.schedule) has come.
EMSCRIPTEN_KEEPALIVE void er_turn() {
  if (web::app) web::app->turn();
}
// What the renderer's layer cache holds, in bytes: the page's offscreen canvases follow it.
EMSCRIPTEN_KEEPALIVE double er_cached_bytes() { return web::app ? double(web::app->cachedBytes()) : 0; }
EMSCRIPTEN_KEEPALIVE double er_time_ms() {
  return web::app ? double(web::app->game().runtime().now()) / 1000.0 : -1;
}
}
