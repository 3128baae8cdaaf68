// The desktop window: the game on real time in an SDL2 window, the stage stretched over it,
// mouse, touch and keys as input, and the desktop services (desktop/sdl_services.h).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "app/session.h"
#include "platform/services.h"

namespace desktop {

inline constexpr const char* kWindowTitle = "Escape the Room";

struct WindowOptions {
  bool fullscreen = false;
  // Write what the window shows to this PNG after that much real time, then quit (CI).
  std::optional<double> screenshotAfterMs;
  std::string screenshotFile;
};

// Opens the window and runs the game in it until the game quits or the window is closed.
// Returns the exit code; what went wrong (no display, a broken asset file) goes to `log`.
int runWindow(const app::Options& options, const WindowOptions& window, std::ostream& log);

// The whole factor the stage is scaled by in a new window: as large as fits the usable area
// of the screen with room for the window's frame, at least 1.
int windowScale(double stageWidth, double stageHeight, int usableWidth, int usableHeight);

// Closing the window is the desktop's way to quit: the level in play is saved first, exactly
// as the exit dialog's Yes does, then the game quits. SDL reports one close as a window close
// and then a quit, so a game that already quits is left alone. `Shell` is anything with
// saveLiveLevel(): the game's shell::MainClass, or a test's stand-in.
template <typename Shell>
void closeWindow(Shell* shell, platform::Lifecycle& lifecycle) {
  if (lifecycle.quitRequested()) return;
  if (shell) shell->saveLiveLevel();
  lifecycle.quit();
}
// The same for the shell of a session's game (none when the session runs another game).
void closeWindow(app::Session& session, platform::Lifecycle& lifecycle);

}  // namespace desktop
