// Full screen and back (F11, --fullscreen). A window manager does it when SDL asks (on X11
// through _NET_WM_STATE). With none, as on a bare X server (Xvfb, a kiosk), nobody would, yet
// SDL takes the window for full screen all the same and draws a screen-sized picture into the
// unchanged window, cropped, and leaving it changes nothing. Without a window manager the
// window therefore covers the screen itself, and goes back to where it was.
#pragma once

#include <SDL.h>

#include <functional>

namespace desktop {

// False only on X11 with no window manager running on the window's screen (none has set
// _NET_SUPPORTING_WM_CHECK on the root window).
bool windowManagerRuns(SDL_Window* window);

class Fullscreen {
 public:
  // `managed` tells whether a window manager runs now (asked at each switch: one may start or
  // stop while the game runs).
  explicit Fullscreen(SDL_Window* window,
                      std::function<bool(SDL_Window*)> managed = windowManagerRuns)
      : window_(window), managed_(std::move(managed)) {}

  bool on() const;
  void set(bool full);
  void toggle() { set(!on()); }

 private:
  SDL_Window* window_;
  std::function<bool(SDL_Window*)> managed_;
  bool covering_ = false;  // covering the screen by itself, with no window manager
  SDL_Rect windowed_{};    // where the window was before it did
};

}  // namespace desktop
