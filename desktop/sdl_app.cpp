#include "desktop/sdl_app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "cairo/cairo_canvas.h"
#include "desktop/fullscreen.h"
#include "desktop/gamepads.h"
#include "desktop/input_map.h"
#include "desktop/network.h"
#include "desktop/presenter.h"
#include "desktop/sdl_services.h"
#include "desktop/speech.h"
#include "desktop/window_icon.h"

namespace desktop {

using platform::Micros;

int windowScale(double stageWidth, double stageHeight, int usableWidth, int usableHeight) {
  constexpr int kFrameAllowance = 48;  // title bar and borders of the window manager
  if (stageWidth <= 0 || stageHeight <= 0) return 1;
  int byWidth = static_cast<int>(usableWidth / stageWidth);
  int byHeight = static_cast<int>((usableHeight - kFrameAllowance) / stageHeight);
  return std::max(1, std::min(byWidth, byHeight));
}

namespace {

// A wait longer than any frame's: the loop rests.
constexpr Micros kRestingWait = 100'000;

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

// The window as the frame loop's backend: SDL's events become the loop's inputs, the clock is
// the steady clock, and the picture is drawn into a pixel buffer whose changed rectangles the
// presenter puts on the screen.
class WindowApp final : public platform::LoopBackend {
 public:
  WindowApp(const WindowOptions& window, const GameMaker& makeGame, std::ostream& log)
      : windowOptions_(window),
        log_(log),
        sound_(window.soundDir, log),
        browser_(log),
        network_(window.network),
        speech_(window.speak, log),
        // No advert bridge of our own: the game's maker picks one (none, or simulated).
        game_(makeGame(platform::Services{&lifecycle_, &keys_, &network_, &sound_, &browser_,
                                          nullptr, &speech_})),
        runtime_(game_->runtime()),
        stage_(runtime_.stage()) {}

  int run();

  Micros realNow() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now() - start_)
        .count();
  }
  platform::Canvas* canvas() override;
  bool present(const std::vector<platform::IRect>& rects) override;
  void setHandCursor(bool hand) override {
    if (SDL_Cursor* c = (hand ? hand_ : arrow_).get()) SDL_SetCursor(c);
  }
  void setActive(bool active) override { lifecycle_.setActive(active); }
  void setOnline(bool) override {}  // never sent: the network is polled
  void poll() override;

 private:
  bool open();
  void setIcon();
  void followTitle();
  void resizeIfNeeded();
  void take(const SDL_Event& e, std::vector<platform::Input>& inputs);
  bool screenshot();
  Viewport viewport() {
    Viewport v;
    SDL_GetWindowSize(window_.get(), &v.windowWidth, &v.windowHeight);
    v.stageWidth = stage_.width();
    v.stageHeight = stage_.height();
    v.fit = windowOptions_.fit;
    return v;
  }

  WindowOptions windowOptions_;
  std::ostream& log_;
  DesktopLifecycle lifecycle_;
  platform::Keys keys_;
  DesktopSound sound_;
  DesktopBrowser browser_;
  DesktopNetwork network_;
  DesktopSpeech speech_;
  Gamepads gamepads_;
  std::unique_ptr<WindowGame> game_;  // after the services: the game goes first
  platform::Runtime& runtime_;
  platform::Stage& stage_;

  SdlPtr<SDL_Window> window_;  // before the presenter, which draws in it
  std::unique_ptr<Fullscreen> fullscreen_;
  std::unique_ptr<Presenter> presenter_;
  SdlPtr<SDL_Cursor> arrow_, hand_;
  std::unique_ptr<cairo::PixelBuffer> buffer_;
  std::unique_ptr<cairo::CairoCanvas> canvas_;  // on buffer_, while a turn draws
  PointerMap pointer_;
  platform::IRect place_;  // of the picture in the window's pixels
  bool needPresent_ = true;
  bool iconSet_ = false;  // or the game has none
  std::string title_;     // as the window has it

  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  Micros nextPoll_ = DesktopNetwork::kPollMs * Micros(1000);
};

// The game's icon, once it has one (its art may come after the window opens).
void WindowApp::setIcon() {
  if (iconSet_) return;
  auto picture = game_->icon(kWindowIconSide);
  if (!picture) return;
  iconSet_ = true;
  if (auto surface = iconSurface(*picture)) SDL_SetWindowIcon(window_.get(), surface.get());
}

// The game's title, in the language it shows: another one chosen on the title screen retitles
// the window. Sent only when it changed (a window manager redraws its frame for each).
void WindowApp::followTitle() {
  std::string now = game_->title();
  if (now == title_) return;
  title_ = std::move(now);
  SDL_SetWindowTitle(window_.get(), title_.c_str());
}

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
  title_ = game_->title();
  window_.reset(SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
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
  setIcon();
  presenter_ = makePresenter(windowOptions_.present, window_.get(), log_);
  if (!presenter_) return false;
  arrow_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
  hand_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
  resizeIfNeeded();
  return buffer_ != nullptr;
}

// The buffer follows the stage's place in the window (all of it, or fitted in its middle), in
// pixels; the renderer stretches the stage over the buffer. A new buffer is a new target: the
// loop draws all of it.
void WindowApp::resizeIfNeeded() {
  int ow = 0, oh = 0;
  if (!presenter_->outputSize(ow, oh)) return;
  platform::IRect at = stagePlace(ow, oh, stage_.width(), stage_.height(), windowOptions_.fit);
  int w = int(std::min<int64_t>(at.w, cairo::PixelBuffer::kMaxSide));
  int h = int(std::min<int64_t>(at.h, cairo::PixelBuffer::kMaxSide));
  if (w <= 0 || h <= 0) return;
  if (buffer_ && buffer_->width() == w && buffer_->height() == h && at == place_ &&
      presenter_->holds(*buffer_))
    return;
  buffer_.reset();
  if (!presenter_->resize(w, h, at, log_)) return;
  place_ = at;
  buffer_ = presenter_->makeBuffer(w, h);
  needPresent_ = true;
}

// What the window does with an SDL event itself, and the game's input it makes, if any.
void WindowApp::take(const SDL_Event& e, std::vector<platform::Input>& inputs) {
  switch (e.type) {
    case SDL_QUIT:
      inputs.push_back(platform::CloseInput{});
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          inputs.push_back(platform::CloseInput{});
          return;
        case SDL_WINDOWEVENT_EXPOSED:
          needPresent_ = true;
          break;
        case SDL_WINDOWEVENT_ENTER:
          inputs.push_back(platform::HoverInput{true});
          break;
        case SDL_WINDOWEVENT_LEAVE:
          inputs.push_back(platform::HoverInput{false});
          break;
        default:
          break;
      }
      if (auto active = activityOf(e.window)) {
        // An up that happens elsewhere never comes: the pointer is held no longer.
        if (!*active) pointer_.reset();
        inputs.push_back(platform::ActiveInput{*active});
      }
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The device's copy of the picture is gone: a new buffer, sent whole.
      if (presenter_->lostBy(e)) {
        buffer_.reset();
        needPresent_ = true;
      }
      return;
    case SDL_KEYDOWN:
      if (togglesFullscreen(e.key)) {
        fullscreen_->toggle();
      } else if (auto key = systemKeyFor(e.key)) {
        inputs.push_back(platform::KeyInput{*key, e.key.keysym.sym});
      } else if (auto move = focusKeyFor(e.key)) {
        inputs.push_back(platform::FocusInput{*move});
      }
      return;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERAXISMOTION:
      if (auto pad = gamepads_.take(e)) inputs.push_back(*pad);
      return;
    case SDL_MOUSEWHEEL:
      if (auto wheel = mapWheel(e.wheel, viewport())) inputs.push_back(*wheel);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_FINGERDOWN:
      sound_.prepare();  // the click it may lead to is heard at once
      break;
    default:
      break;
  }
  if (auto in = pointer_.map(e, viewport())) inputs.push_back(*in);
}

void WindowApp::poll() {
  if (realNow() < nextPoll_) return;
  network_.poll();
  nextPoll_ = realNow() + DesktopNetwork::kPollMs * Micros(1000);
}

// A minimised window draws nothing.
platform::Canvas* WindowApp::canvas() {
  canvas_.reset();
  if (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_MINIMIZED) return nullptr;
  resizeIfNeeded();
  if (!buffer_) return nullptr;
  canvas_ = std::make_unique<cairo::CairoCanvas>(*buffer_);
  return canvas_.get();
}

bool WindowApp::present(const std::vector<platform::IRect>& rects) {
  canvas_.reset();
  bool changed = !rects.empty();
  if (changed) {
    presenter_->present(*buffer_, rects);
    if (windowOptions_.debug)
      log_ << "trace: present "
           << std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count()
           << " " << rects.size() << " rects\n"
           << std::flush;
  } else if (needPresent_) {
    presenter_->repaint();
  }
  needPresent_ = false;
  return changed;
}

// Reads back what the window shows (not the buffer): what was really presented.
bool WindowApp::screenshot() {
  int w = 0, h = 0;
  if (!buffer_ || !presenter_->outputSize(w, h)) {
    log_ << "escape-room: no picture to write to " << windowOptions_.screenshotFile << "\n";
    return false;
  }
  cairo::PixelBuffer shot(w, h);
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

int WindowApp::run() {
  if (!open()) return 1;
  start_ = std::chrono::steady_clock::now();
  platform::FrameLoop loop(runtime_, *this, lifecycle_, keys_, game_->overlay());
  Micros shotAt = windowOptions_.screenshotAfterMs
                      ? platform::msToMicros(*windowOptions_.screenshotAfterMs)
                      : -1;
  std::vector<platform::Input> inputs;
  int wait = 0;
  while (!lifecycle_.quitRequested()) {
    inputs.clear();
    SDL_Event e;
    if (wait > 0 && SDL_WaitEventTimeout(&e, wait)) take(e, inputs);
    gamepads_.update(realNow());  // what it reads comes as events
    while (SDL_PollEvent(&e)) take(e, inputs);
    Micros wake = loop.turn(inputs);
    if (lifecycle_.quitRequested()) break;
    setIcon();
    followTitle();
    if (shotAt >= 0 && realNow() >= shotAt) return screenshot() ? 0 : 1;
    // Never past the next network poll or the screenshot.
    wake = std::min(wake, nextPoll_);
    if (shotAt >= 0) wake = std::min(wake, shotAt);
    if (wake - realNow() > kRestingWait) sound_.rest();
    // Nor past reading the gamepads, which is no turn of the game's.
    wake = std::min(wake, gamepads_.nextUpdate());
    wait = platform::millisUntil(wake, realNow());
  }
  return game_->exitCode();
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
