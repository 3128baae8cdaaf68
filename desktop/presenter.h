// Where the window's picture goes. The game is drawn on the CPU (Cairo) into a pixel buffer;
// a presenter puts the rectangles of it that changed on the screen.
//  - Surface: the window's own surface (X11 shared memory and the like), updated only where
//    the picture changed. No GPU and no GL stack: the default.
//  - Gpu: an SDL renderer's streaming texture, uploaded where the picture changed and drawn
//    over the whole window at each present.
#pragma once

#include <SDL.h>

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cairo/cairo_canvas.h"
#include "desktop/sdl_app.h"
#include "platform/geometry.h"

namespace desktop {

// Beside a stage fitted at its own shape: the page's frame colour (#1a1f2e), as the web page
// shows it.
inline constexpr Uint8 kBarColour[3] = {0x1a, 0x1f, 0x2e};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // The size in pixels the picture must have now; false when the window has none.
  virtual bool outputSize(int& w, int& h) = 0;
  // Ready for a w x h picture at `at` of the output (w x h in size; the rest of the output are
  // bars of kBarColour); false, with a message on `log`, when it cannot be.
  virtual bool resize(int w, int h, const platform::IRect& at, std::ostream& log) = 0;
  // The buffer to draw a w x h picture in (after resize): the window's own pixels where they
  // take Cairo's as they are and the picture fills the window, so that a present only sends
  // what changed; else one of its own, which a present copies from.
  virtual std::unique_ptr<cairo::PixelBuffer> makeBuffer(int w, int h);
  // False once a buffer it made no longer stands for the window (its pixels were made anew):
  // a new one is needed.
  virtual bool holds(const cairo::PixelBuffer&) { return true; }
  // Puts these rectangles of the buffer (whole pixels, inside it) on the screen, at the
  // picture's place.
  virtual void present(const cairo::PixelBuffer& buffer,
                       const std::vector<platform::IRect>& rects) = 0;
  // Shows again what was presented last (the window was uncovered).
  virtual void repaint() = 0;
  // What the window shows, as opaque ARGB32.
  virtual bool readBack(cairo::PixelBuffer& shot, std::string& why) = 0;
  // True when after this event the next present must send the whole picture (the GPU lost
  // what it held).
  virtual bool lostBy(const SDL_Event&) { return false; }
};

// Null, with a message on `log`, when the path cannot be had for this window. The surface
// path needs SDL_HINT_FRAMEBUFFER_ACCELERATION set to 0 before the window's surface is first
// asked for (makePresenter does that).
std::unique_ptr<Presenter> makePresenter(PresentPath path, SDL_Window* window, std::ostream& log);

}  // namespace desktop
