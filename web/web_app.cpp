#include "web/web_app.h"

#include <emscripten.h>

#include <algorithm>
#include <iostream>
#include <iterator>

#include "platform/clip.h"
#include "platform/renderer.h"
#include "web/web_canvas.h"
#include "web/web_services.h"

// clang-format off
EM_JS(void, er_page_size, (int* out), { ER.pageSize(out); });
EM_JS(void, er_listen, (double w, double h), { ER.listen(w, h); });
EM_JS(void, er_first_frame, (), { ER.firstFrame(); });
EM_JS(int, er_page_visible, (), { return ER.visible(); });
EM_JS(void, er_hand_cursor, (int on), { ER.page.style.cursor = on ? "pointer" : "default"; });
// clang-format on

namespace web {

using platform::Micros;

namespace {

// A long stop of the page (a phone's sleep, a background tab) moves the game only this far.
constexpr Micros kMaxStep = 3'000'000;
constexpr int kPageCanvas = 1;

class WebApp {
 public:
  WebApp(const std::filesystem::path& storeDir, const GameMaker& makeGame)
      : stores_(StoreMirror::loaded(storeDir)),
        game_(makeGame(
            platform::Services{&lifecycle_, &keys_, &network_, &sound_, &browser_, nullptr})),
        runtime_(game_->runtime()),
        renderer_(runtime_.stage()) {
    start_ = emscripten_get_now();
    er_listen(runtime_.stage().width(), runtime_.stage().height());
    if (!er_page_visible()) lifecycle_.setActive(false);
  }

  WebGame& game() { return *game_; }

  // One turn of the page's frame loop: time moves on, what changed is drawn, saves go out.
  void frame() {
    if (lifecycle_.quitRequested()) {
      emscripten_cancel_main_loop();
      return;
    }
    if (!paused_) catchUp();
    draw();
    stores_.sync();
  }

  // Each event is handled at the game time it came, then anything it saved goes out at once.
  template <typename F>
  void event(F&& handle) {
    if (lifecycle_.quitRequested()) return;
    if (!paused_) catchUp();
    handle();
    stores_.sync();
  }

  void pointer(int phase, double x, double y, bool mouse) {
    event([&] {
      auto& stage = runtime_.stage();
      platform::HitResult hit = phase == 0   ? stage.pointerDown(x, y)
                                : phase == 1 ? stage.pointerMove(x, y)
                                             : stage.pointerUp(x, y);
      if (mouse) setHandCursor(showsHand(hit));
    });
  }
  void active(bool on) { event([&] { lifecycle_.setActive(on); }); }
  void online(bool on) { event([&] { network_.setOnline(on); }); }
  void key(platform::SystemKey k) { event([&] { keys_.press(k); }); }
  // Tests hold the clock still to read a picture of one known moment.
  void pause(bool on) {
    if (!on && paused_) lastReal_ = realNow();
    paused_ = on;
  }

 private:
  // A button under the mouse shows the hand, as on the desktop.
  static bool showsHand(const platform::HitResult& hit) {
    if (!hit.target || !hit.inputEnabled) return false;
    for (const platform::Clip* c = hit.target.get(); c; c = c->parent())
      if (c->buttonMode()) return true;
    return false;
  }
  void setHandCursor(bool hand) {
    if (hand == handShown_) return;
    handShown_ = hand;
    er_hand_cursor(hand);
  }
  Micros realNow() const { return Micros((emscripten_get_now() - start_) * 1000.0); }
  void catchUp() {
    Micros real = realNow();
    Micros step = std::min(real - lastReal_, kMaxStep);
    lastReal_ = real;
    if (step > 0) runtime_.advanceTo(runtime_.now() + step);
  }
  void draw() {
    int size[2] = {0, 0};
    er_page_size(size);
    if (size[0] != width_ || size[1] != height_) {
      width_ = size[0];
      height_ = size[1];
      ++target_;  // a resized canvas has lost its pixels
    }
    WebCanvas canvas(kPageCanvas, width_, height_, target_);
    const auto& stats = renderer_.render(canvas);
    if (!stats.skipped) er_first_frame();
  }

  StoreMirror stores_;
  WebLifecycle lifecycle_;
  WebKeys keys_;
  WebNetwork network_;
  WebSound sound_;
  WebBrowser browser_;
  std::unique_ptr<WebGame> game_;  // after the services: the game goes first
  platform::Runtime& runtime_;
  platform::Renderer renderer_;
  double start_ = 0;
  Micros lastReal_ = 0;
  bool paused_ = false;
  bool handShown_ = false;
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
  emscripten_set_main_loop([] { app->frame(); }, 0, false);
  return true;
}

WebGame* runningGame() { return app ? &app->game() : nullptr; }

}  // namespace web

// What the page's listeners call (web/bridge.js).
extern "C" {
// phase: 0 down, 1 move, 2 up; mouse: the pointer is a mouse (it shows a cursor).
EMSCRIPTEN_KEEPALIVE void er_pointer(int phase, double x, double y, int mouse) {
  if (web::app) web::app->pointer(phase, x, y, mouse != 0);
}
EMSCRIPTEN_KEEPALIVE void er_active(int on) {
  if (web::app) web::app->active(on != 0);
}
EMSCRIPTEN_KEEPALIVE void er_online(int on) {
  if (web::app) web::app->online(on != 0);
}
// key: 0 back, 1 menu, 2 search, 3 mute, 4 reveal.
EMSCRIPTEN_KEEPALIVE void er_key(int key) {
  using platform::SystemKey;
  static constexpr SystemKey keys[] = {SystemKey::Back, SystemKey::Menu, SystemKey::Search,
                                       SystemKey::Mute, SystemKey::Reveal};
  if (web::app && key >= 0 && key < int(std::size(keys))) web::app->key(keys[key]);
}
EMSCRIPTEN_KEEPALIVE void er_pause(int on) {
  if (web::app) web::app->pause(on != 0);
}
EMSCRIPTEN_KEEPALIVE double er_time_ms() {
  return web::app ? double(web::app->game().runtime().now()) / 1000.0 : -1;
}
}
