#include "desktop/sdl_app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include <cairo.h>

#include "cairo/cairo_canvas.h"
#include "desktop/fullscreen.h"
#include "desktop/input_map.h"
#include "desktop/network.h"
#include "desktop/presenter.h"
#include "desktop/sdl_services.h"
#include "desktop/window_icon.h"
#include "platform/renderer.h"

namespace desktop {

using platform::Micros;

int windowScale(double stageWidth, double stageHeight, int usableWidth, int usableHeight) {
  constexpr int kFrameAllowance = 48;  // title bar and borders of the window manager
  if (stageWidth <= 0 || stageHeight <= 0) return 1;
  int byWidth = static_cast<int>(usableWidth / stageWidth);
  int byHeight = static_cast<int>((usableHeight - kFrameAllowance) / stageHeight);
  return std::max(1, std::min(byWidth, byHeight));
}

void closeWindow(platform::Lifecycle& lifecycle) {
  if (lifecycle.quitRequested()) return;
  lifecycle.closeRequested.emit();
  if (!lifecycle.quitRequested()) lifecycle.quit();
}

namespace {

// A large step of real time (the machine slept, a debugger stopped the game) moves the game
// only this far, so that it does not fast-forward through minutes.
constexpr Micros kMaxStep = 3'000'000;
// While nothing plays, the loop sleeps until the next task or input, this long at most (less
// than kMaxStep, so that game time keeps up with real time); the frames of the wait, which
// change nothing, are caught up when it wakes.
constexpr Micros kRestWait = 2'000'000;
// Turns without a change, event or task before the loop rests: a script attached during an
// event runs on the next frame, and that frame must come on time.
constexpr int kTurnsBeforeRest = 2;

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// SDL_Init and SDL_Quit around everything else.
struct SdlVideo {
  bool ok = false;
  SdlVideo() {
    // The screen saver is ours to switch (keep-awake); SDL would otherwise block it always.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }
  ~SdlVideo() { SDL_Quit(); }
};

class WindowApp {
 public:
  WindowApp(const WindowOptions& window, const GameMaker& makeGame, std::ostream& log)
      : windowOptions_(window),
        log_(log),
        sound_(window.soundDir, log),
        browser_(log),
        network_(window.network),
        // No advert bridge of our own: the game's maker picks one (none, or simulated).
        game_(makeGame(platform::Services{&lifecycle_, &keys_, &network_, &sound_, &browser_,
                                          nullptr})),
        runtime_(game_->runtime()),
        stage_(runtime_.stage()) {}

  int run();

 private:
  bool open();
  void resizeIfNeeded();
  void handle(const SDL_Event& e, const SDL_Event* next);
  void deliver(const PointerInput& in, bool fromMouse);
  bool advertShowing() const { return game_->advert() && game_->advert()->showing(); }
  void drawAdvert();
  void setHandCursor(bool hand);
  void catchUp();
  bool draw();
  void present(const std::vector<platform::IRect>& rects);
  bool screenshot();
  Micros realNow() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now() - start_)
        .count();
  }
  Viewport viewport() {
    Viewport v;
    SDL_GetWindowSize(window_.get(), &v.windowWidth, &v.windowHeight);
    v.stageWidth = stage_.width();
    v.stageHeight = stage_.height();
    return v;
  }
  int waitMs(bool busy);

  WindowOptions windowOptions_;
  std::ostream& log_;
  DesktopLifecycle lifecycle_;
  DesktopKeys keys_;
  DesktopSound sound_;
  DesktopBrowser browser_;
  DesktopNetwork network_;
  std::unique_ptr<WindowGame> game_;  // after the services: the game goes first
  platform::Runtime& runtime_;
  platform::Stage& stage_;

  SdlPtr<SDL_Window> window_;  // before the presenter, which draws in it
  std::unique_ptr<Fullscreen> fullscreen_;
  std::unique_ptr<Presenter> presenter_;
  SdlPtr<SDL_Cursor> arrow_, hand_;
  bool handShown_ = false;
  std::unique_ptr<platform::PixelBuffer> buffer_;
  std::unique_ptr<platform::Renderer> renderer_;
  PointerMap pointer_;
  bool mouseInside_ = false;
  bool needPresent_ = true;
  bool fullUpload_ = true;
  bool advertDrawn_ = false;

  std::chrono::steady_clock::time_point start_;
  Micros lastReal_ = 0;
  Micros nextPoll_ = DesktopNetwork::kPollMs * Micros(1000);
  bool tasksRan_ = false;
  int quietTurns_ = 0;
};

bool WindowApp::open() {
  auto& stage = stage_;
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) usable = {0, 0, mode.w, mode.h};
  }
  int scale = windowScale(stage.width(), stage.height(), usable.w, usable.h);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  // Shown once it fills the screen, never first as a window.
  if (windowOptions_.fullscreen) flags |= SDL_WINDOW_HIDDEN;
  window_.reset(SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 int(stage.width()) * scale, int(stage.height()) * scale, flags));
  if (!window_) {
    log_ << "escape-room: cannot open the window: " << SDL_GetError() << "\n";
    return false;
  }
  fullscreen_ = std::make_unique<Fullscreen>(window_.get());
  if (windowOptions_.fullscreen) {
    fullscreen_->set(true);
    SDL_ShowWindow(window_.get());
  }
  if (auto picture = game_->icon(kWindowIconSide))
    if (auto surface = iconSurface(*picture)) SDL_SetWindowIcon(window_.get(), surface.get());
  presenter_ = makePresenter(windowOptions_.present, window_.get(), log_);
  if (!presenter_) return false;
  arrow_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
  hand_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
  renderer_ = std::make_unique<platform::Renderer>(stage);
  resizeIfNeeded();
  return buffer_ != nullptr;
}

// The buffer follows the window's size in pixels; the renderer stretches the stage over it.
void WindowApp::resizeIfNeeded() {
  int w = 0, h = 0;
  if (!presenter_->outputSize(w, h)) return;
  w = std::min(w, platform::PixelBuffer::kMaxSide);
  h = std::min(h, platform::PixelBuffer::kMaxSide);
  if (buffer_ && buffer_->width() == w && buffer_->height() == h) return;
  buffer_.reset();
  if (!presenter_->resize(w, h, log_)) return;
  buffer_ = std::make_unique<platform::PixelBuffer>(w, h);
  fullUpload_ = needPresent_ = true;
}

void WindowApp::setHandCursor(bool hand) {
  if (hand == handShown_) return;
  handShown_ = hand;
  if (SDL_Cursor* c = (hand ? hand_ : arrow_).get()) SDL_SetCursor(c);
}

// The simulated advert's close button, in stage units.
constexpr platform::Rect kAdClose{730, 16, 54, 54};

void WindowApp::deliver(const PointerInput& in, bool fromMouse) {
  auto& stage = stage_;
  if (advertShowing()) {
    // The advert covers the app: only its close button reacts.
    if (in.phase == PointerPhase::Up && kAdClose.contains(in.at)) game_->advert()->close();
    if (fromMouse) setHandCursor(kAdClose.contains(in.at));
    return;
  }
  platform::HitResult hit;
  switch (in.phase) {
    case PointerPhase::Down:
      hit = stage.pointerDown(in.at.x, in.at.y);
      break;
    case PointerPhase::Move:
      hit = stage.pointerMove(in.at.x, in.at.y);
      break;
    case PointerPhase::Up:
      hit = stage.pointerUp(in.at.x, in.at.y);
      break;
  }
  if (fromMouse) setHandCursor(showsHandCursor(hit));
}

void WindowApp::handle(const SDL_Event& e, const SDL_Event* next) {
  switch (e.type) {
    case SDL_QUIT:
      closeWindow(lifecycle_);
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closeWindow(lifecycle_);
          return;
        case SDL_WINDOWEVENT_EXPOSED:
          needPresent_ = true;
          break;
        case SDL_WINDOWEVENT_ENTER:
          mouseInside_ = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          mouseInside_ = false;
          break;
        default:
          break;
      }
      if (auto active = activityOf(e.window)) {
        // An up that happens elsewhere never comes: the pointer is held no longer.
        if (!*active) pointer_.reset();
        lifecycle_.setActive(*active);
      }
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The device's copy of the picture is gone: send it whole.
      if (presenter_->lostBy(e)) {
        buffer_.reset();
        fullUpload_ = needPresent_ = true;
      }
      return;
    case SDL_KEYDOWN:
      if (togglesFullscreen(e.key)) {
        fullscreen_->toggle();
      } else if (auto key = systemKeyFor(e.key)) {
        keys_.press(*key, e.key.keysym.sym);
      }
      return;
    default:
      break;
  }
  // Of a run of motions only the last matters: the stage sees where the pointer is now.
  if (next && e.type == next->type && (e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION))
    return;
  if (auto in = pointer_.map(e, viewport()))
    deliver(*in, e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                     e.type == SDL_MOUSEMOTION);
}

// Real time since the last turn moves the game on, frame by frame, tasks on the way.
void WindowApp::catchUp() {
  auto& rt = runtime_;
  Micros real = realNow();
  Micros step = std::min(real - lastReal_, kMaxStep);
  lastReal_ = real;
  tasksRan_ = false;
  if (step <= 0) return;
  Micros due = rt.clock().nextDue();
  tasksRan_ = due >= 0 && due <= rt.now() + step;
  rt.advanceTo(rt.now() + step);
}

// Draws what changed into the buffer and presents just that. True when a pixel changed.
bool WindowApp::draw() {
  if (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_MINIMIZED) return false;
  resizeIfNeeded();
  if (!buffer_) return false;
  const platform::IRect whole{0, 0, buffer_->width(), buffer_->height()};
  std::vector<platform::IRect> rects;
  bool advert = advertShowing();
  if (advert) {
    // The advert covers everything and stands still: drawn once, the game left alone under it.
    if (!advertDrawn_ || fullUpload_) {
      drawAdvert();
      rects = {whole};
    }
  } else {
    if (advertDrawn_) renderer_->invalidate();  // the overlay went: the game anew
    const auto& stats = renderInto(*renderer_, *buffer_);
    if (fullUpload_ || stats.full) {
      if (!stats.dirty.empty() || fullUpload_) rects = {whole};
    } else {
      for (const auto& r : stats.dirty) {
        platform::IRect px = platform::pixelsCovering(r).intersected(whole);
        if (!px.empty()) rects.push_back(px);
      }
    }
  }
  advertDrawn_ = advert;
  bool changed = !rects.empty();
  if (changed)
    present(rects);
  else if (needPresent_)
    presenter_->repaint();
  fullUpload_ = needPresent_ = false;
  // What lies under a still mouse may have changed with the picture.
  if (changed && !advert && mouseInside_ && !pointer_.pressed())
    setHandCursor(showsHandCursor(stage_.pick(stage_.pointerX(), stage_.pointerY())));
  return changed;
}

void WindowApp::present(const std::vector<platform::IRect>& rects) {
  presenter_->present(*buffer_, rects);
  if (windowOptions_.debug)
    log_ << "trace: present "
         << std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count()
         << " " << rects.size() << " rects\n"
         << std::flush;
}

// The simulated advert as a phone would show one: the whole screen, with a close button.
void WindowApp::drawAdvert() {
  cairo_t* cr = cairo_create(buffer_->surface());
  double sx = buffer_->width() / stage_.width(), sy = buffer_->height() / stage_.height();
  cairo_scale(cr, sx, sy);
  cairo_set_source_rgb(cr, 0.10, 0.12, 0.18);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_font_size(cr, 34);
  cairo_move_to(cr, 250, 230);
  cairo_show_text(cr, "Advertisement");
  cairo_set_font_size(cr, 18);
  cairo_move_to(cr, 248, 266);
  cairo_show_text(cr, "(simulated ad network: tap X to close)");
  cairo_set_source_rgb(cr, 0.9, 0.3, 0.3);
  cairo_arc(cr, kAdClose.centre().x, kAdClose.centre().y, kAdClose.w / 2, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 5);
  cairo_move_to(cr, kAdClose.x + 16, kAdClose.y + 16);
  cairo_line_to(cr, kAdClose.right() - 16, kAdClose.bottom() - 16);
  cairo_move_to(cr, kAdClose.right() - 16, kAdClose.y + 16);
  cairo_line_to(cr, kAdClose.x + 16, kAdClose.bottom() - 16);
  cairo_stroke(cr);
  cairo_destroy(cr);
  buffer_->markDirty();
}

// Reads back what the window shows (not the buffer): what was really presented.
bool WindowApp::screenshot() {
  int w = 0, h = 0;
  if (!buffer_ || !presenter_->outputSize(w, h)) {
    log_ << "escape-room: no picture to write to " << windowOptions_.screenshotFile << "\n";
    return false;
  }
  platform::PixelBuffer shot(w, h);
  std::string failed;
  if (!presenter_->readBack(shot, failed)) {
    log_ << "escape-room: " << failed << "\n";
    return false;
  }
  // The window is opaque; some back ends leave its alpha at 0, which a PNG would keep.
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(shot.data() + size_t(y) * shot.stride());
    for (int x = 0; x < w; ++x) row[x] |= 0xff000000u;
  }
  shot.markDirty();
  std::string why;
  if (!shot.writePng(windowOptions_.screenshotFile, &why)) {
    log_ << "escape-room: " << why << "\n";
    return false;
  }
  // The game time of the picture, so that the headless driver can be shown the same moment.
  nlohmann::json line = {{"screenshot", windowOptions_.screenshotFile},
                         {"size", {w, h}},
                         {"time", double(runtime_.now()) / 1000.0}};
  std::cout << line.dump() << "\n" << std::flush;
  return true;
}

// How long to wait for events: until the next frame while anything plays or the picture
// moves; while nothing plays, until the next task, at most kRestWait. Never past the next
// network poll or the screenshot.
int WindowApp::waitMs(bool busy) {
  auto& rt = runtime_;
  if (!rt.stage().idle() || rt.tweens().active() > 0) busy = true;
  quietTurns_ = busy ? 0 : quietTurns_ + 1;
  Micros target = rt.nextFrameTime();
  if (quietTurns_ >= kTurnsBeforeRest) {
    target = rt.now() + kRestWait;
    Micros due = rt.clock().nextDue();
    if (due >= 0) target = std::min(target, due);
  }
  Micros wakeReal = lastReal_ + (target - rt.now());
  wakeReal = std::min(wakeReal, nextPoll_);
  if (windowOptions_.screenshotAfterMs)
    wakeReal = std::min(wakeReal, platform::msToMicros(*windowOptions_.screenshotAfterMs));
  Micros left = wakeReal - realNow();
  return left <= 0 ? 0 : int((left + 999) / 1000);  // rounded up: waking early would spin
}

int WindowApp::run() {
  if (!open()) return 1;
  start_ = std::chrono::steady_clock::now();
  Micros shotAt = windowOptions_.screenshotAfterMs
                      ? platform::msToMicros(*windowOptions_.screenshotAfterMs)
                      : -1;
  std::vector<SDL_Event> events;
  int wait = 0;
  while (!lifecycle_.quitRequested()) {
    events.clear();
    SDL_Event e;
    if (wait > 0 ? SDL_WaitEventTimeout(&e, wait) : SDL_PollEvent(&e)) {
      events.push_back(e);
      while (SDL_PollEvent(&e)) events.push_back(e);
    }
    catchUp();
    for (size_t i = 0; i < events.size() && !lifecycle_.quitRequested(); ++i)
      handle(events[i], i + 1 < events.size() ? &events[i + 1] : nullptr);
    if (lifecycle_.quitRequested()) break;
    if (realNow() >= nextPoll_) {
      network_.poll();
      nextPoll_ = realNow() + DesktopNetwork::kPollMs * Micros(1000);
    }
    bool changed = draw();
    if (shotAt >= 0 && realNow() >= shotAt) return screenshot() ? 0 : 1;
    wait = waitMs(changed || tasksRan_ || !events.empty());
  }
  return 0;
}

}  // namespace

int runWindow(const WindowOptions& window, const GameMaker& makeGame, std::ostream& log) {
  SdlVideo video;
  if (!video.ok) {
    log << "escape-room: cannot open the window: " << SDL_GetError()
        << " (no display? --headless runs without one)\n";
    return 1;
  }
  // Without a display SDL falls back to drawing off screen: a window nobody sees, unless
  // that driver was asked for by name.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    log << "escape-room: cannot open the window: no display found (DISPLAY or WAYLAND_DISPLAY; "
           "--headless runs without one)\n";
    return 1;
  }
  try {
    auto app = std::make_unique<WindowApp>(window, makeGame, log);
    return app->run();
  } catch (const std::exception& e) {
    log << "escape-room: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace desktop
