// The desktop window: a game on real time in an SDL2 window, the stage stretched over it,
// mouse, touch and keys as input, and the desktop services (desktop/sdl_services.h).
//
// The window knows the game only as a runtime to drive and draw, made by the entry point once
// the window's services exist. It asks nothing else of it: closing the window goes out as the
// lifecycle's closeRequested, and a full-screen advert reaches it through AdvertOverlay.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "cairo/cairo_canvas.h"
#include "platform/runtime.h"
#include "platform/services.h"

namespace desktop {

inline constexpr const char* kWindowTitle = "Escape the Room";

// How the picture reaches the screen (desktop/presenter.h): the window's surface, updated
// where the picture changed, with no GPU needed; or an SDL renderer's texture.
enum class PresentPath { Surface, Gpu };
// "surface" or "gpu"; nothing for anything else.
std::optional<PresentPath> presentPathNamed(const std::string& name);

struct WindowOptions {
  bool fullscreen = false;
  PresentPath present = PresentPath::Surface;
  bool debug = false;  // trace lines on the log: each present, with the time it went out
  // Write what the window shows to this PNG after that much real time, then quit (CI).
  std::optional<double> screenshotAfterMs;
  std::string screenshotFile;
  std::filesystem::path soundDir;  // <name>.wav for each sound the game plays
  std::optional<bool> network;     // forced on or off; unset: the system's own state
};

// A full-screen advert the device shows over the game (the simulated network's), drawn and
// closed by the window.
class AdvertOverlay {
 public:
  virtual ~AdvertOverlay() = default;
  virtual bool showing() const = 0;
  virtual void close() = 0;
};

// What the window runs.
class WindowGame {
 public:
  virtual ~WindowGame() = default;
  virtual platform::Runtime& runtime() = 0;
  // Null when the device has no advert to show over the game.
  virtual AdvertOverlay* advert() { return nullptr; }
  // The window's icon, `side` pixels square; nothing leaves the window system's default.
  virtual std::optional<platform::PixelBuffer> icon(int /*side*/) { return std::nullopt; }
};
// Makes the game on the window's services; throws (an asset or settings error) to refuse.
using GameMaker = std::function<std::unique_ptr<WindowGame>(const platform::Services&)>;

// Opens the window and runs the game in it until the game quits or the window is closed.
// Returns the exit code; what went wrong (no display, a broken asset file) goes to `log`.
int runWindow(const WindowOptions& window, const GameMaker& makeGame, std::ostream& log);

// The whole factor the stage is scaled by in a new window: as large as fits the usable area
// of the screen with room for the window's frame, at least 1.
int windowScale(double stageWidth, double stageHeight, int usableWidth, int usableHeight);

// Closing the window is the desktop's way to quit. The game hears closeRequested (the shell
// saves the level in play and quits); a game that does not quit then is quit all the same.
// SDL reports one close as a window close and then a quit, so a game that already quits is
// left alone.
void closeWindow(platform::Lifecycle& lifecycle);

}  // namespace desktop
