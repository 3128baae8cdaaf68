// The desktop window: a game on real time in an SDL2 window, the stage stretched over it,
// mouse, touch, keys and gamepads as input, and the desktop services (desktop/sdl_services.h,
// desktop/speech.h).
//
// The window knows the game only as a runtime to drive and draw, made by the entry point once
// the window's services exist, and runs it in the frame loop every backend shares
// (platform/frame_loop.h). It asks nothing else of it: closing the window goes out as the
// lifecycle's closeRequested, and what covers the game (an advert) is an Overlay the game draws.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "cairo/cairo_canvas.h"
#include "platform/frame_loop.h"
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
  bool fit = false;  // the stage at its own shape, bars beside it; else stretched over the window
  PresentPath present = PresentPath::Surface;
  bool debug = false;  // trace lines on the log: each present, with the time it went out
  // Write what the window shows to this PNG after that much real time, then quit (CI).
  std::optional<double> screenshotAfterMs;
  std::string screenshotFile;
  std::filesystem::path soundDir;  // <name>.wav for each sound the game plays
  std::optional<bool> network;     // forced on or off; unset: the system's own state
  bool speak = false;  // read what the game says aloud (speech-dispatcher, desktop/speech.h)
};

// What the window runs.
class WindowGame {
 public:
  virtual ~WindowGame() = default;
  virtual platform::Runtime& runtime() = 0;
  // What may cover the game for a while (drawn by the game; null: nothing does).
  virtual platform::Overlay* overlay() { return nullptr; }
  // The window's icon, `side` pixels square; nothing leaves the window system's default. Asked
  // for again after each turn until there is one (the game's art may come later).
  virtual std::optional<cairo::PixelBuffer> icon(int /*side*/) { return std::nullopt; }
  // The window's title, in the player's language: asked again after each turn, so that the
  // window follows a language chosen while the game runs.
  virtual std::string title() { return kWindowTitle; }
  // What the process exits with once the game has quit: not 0 when it quit on a fault.
  virtual int exitCode() const { return 0; }
};
// Makes the game on the window's services; throws (an asset or settings error) to refuse.
using GameMaker = std::function<std::unique_ptr<WindowGame>(const platform::Services&)>;

// Opens the window and runs the game in it until the game quits or the window is closed.
// Returns the exit code; what went wrong (no display, a broken asset file) goes to `log`.
int runWindow(const WindowOptions& window, const GameMaker& makeGame, std::ostream& log);

// The whole factor the stage is scaled by in a new window: as large as fits the usable area
// of the screen with room for the window's frame, at least 1.
int windowScale(double stageWidth, double stageHeight, int usableWidth, int usableHeight);

}  // namespace desktop
