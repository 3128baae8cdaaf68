// The window's own icon: the game's icon picture handed to SDL, which gives it to the window
// system (_NET_WM_ICON on X11), so that a window manager shows it instead of a generic one.
#pragma once

#include <SDL.h>

#include <memory>

#include "cairo/cairo_canvas.h"

namespace desktop {

// The side of the picture the window gets; window managers scale it for title bars and
// switchers.
inline constexpr int kWindowIconSide = 64;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The picture as an SDL surface of straight (not premultiplied) ARGB8888, which is what SDL
// and the window system take for an icon; null, with SDL's reason in SDL_GetError, when SDL
// cannot make one. Needs no display.
SurfacePtr iconSurface(const cairo::PixelBuffer& picture);

}  // namespace desktop
