/*
 * Switches a window between full screen and its windowed place, either by asking SDL or by moving
 * and resizing the window itself. The choice is made on entering, and covering_ remembers it, so
 * that leaving undoes the same method.
 */
#include "desktop/fullscreen.h"

#include <SDL_syswm.h>

namespace desktop {

bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ER_HAVE_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // If X11 is not in use or cannot be asked, SDL is left to do the switch.
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;  // no client ever named it: nobody manages windows
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                  XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
               type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
#else
  (void)window;
  return true;  // the other window systems always have a compositor, or SDL manages itself
#endif
}

bool Fullscreen::on() const {
  return covering_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Fullscreen::set(bool full) {
  if (full == on()) return;
  // Tested before managed_, since a window manager may have started since; SDL's own flag was
  // never set on this path.
  if (covering_) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    covering_ = false;
    return;
  }
  if (!full || managed_(window_)) {
    SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  int display = SDL_GetWindowDisplayIndex(window_);
  SDL_Rect screen;
  // Fails before anything has changed, so the window stays as it was.
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &screen) != 0) return;
  // Must be read before the window is moved, or there would be no place to go back to.
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  SDL_SetWindowPosition(window_, screen.x, screen.y);
  SDL_SetWindowSize(window_, screen.w, screen.h);
  covering_ = true;
}

}  // namespace desktop
