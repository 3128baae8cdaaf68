// How SDL input becomes the loop's input (platform/input.h): keys to the game's system keys,
// mouse and finger events to one pointer in stage units. Pure functions of the event (and of the pointer held so far),
// so that they are tested without a window.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/geometry.h"
#include "platform/input.h"
#include "platform/services.h"

namespace desktop {

// The game's system key for a key press, or nothing. Repeats give nothing: holding back down
// must not open and close a dialog over and over.
//   back:   Escape, AC Back        menu: F1, Menu (and the PC keyboard's menu key, Application)
//   search: Ctrl+F, AC Search      mute: M                reveal: Space
std::optional<platform::SystemKey> systemKeyFor(const SDL_KeyboardEvent& key);
// The key that moves or uses the focus (platform/focus.h), or nothing: Tab (with Shift: back
// through the reading order), the arrows, Enter. A held key moves on; Enter does not repeat.
std::optional<platform::FocusKey> focusKeyFor(const SDL_KeyboardEvent& key);
// A game controller's button as the pad's input, or nothing (a release, a button the game
// leaves alone). A and B by place, as SDL's mapping names them on every pad.
std::optional<platform::PadButton> padButtonFor(const SDL_ControllerButtonEvent& button);

// A stick as four more D-pad buttons: pushed past half way from the middle it is one push
// that way; it must come back near the middle before that way pushes again, so that a stick
// resting near the threshold does not chatter.
class StickMap {
 public:
  static constexpr int kPush = 16384;    // of SDL's 32767
  static constexpr int kRelease = 8192;
  std::optional<platform::PadButton> map(const SDL_ControllerAxisEvent& axis);

 private:
  int x_ = 0, y_ = 0;  // -1, 0, 1: the way each axis is pushed now
};

// F11 switches between the window and the full screen.
bool togglesFullscreen(const SDL_KeyboardEvent& key);

// Where the stage lies in a window of w x h (pixels or the units of mouse events alike):
// stretched, all of it; fit, as large as it goes at its own shape, in the middle (whole units,
// the bars beside it split evenly). Empty for a window or stage of no size.
platform::IRect stagePlace(int w, int h, double stageWidth, double stageHeight, bool fit);

// The window as the pointer sees it: its size in the units of mouse events, and the stage
// that is stretched over it in both directions, or fitted in its middle.
struct Viewport {
  int windowWidth = 0, windowHeight = 0;
  double stageWidth = 0, stageHeight = 0;
  bool fit = false;
  platform::Point fromWindow(double x, double y) const;      // mouse coordinates
  platform::Point fromNormalised(double x, double y) const;  // finger coordinates, 0..1
};

// The mouse wheel turned over the window, where the mouse is: notches away from the player are
// positive (a wheel made up by a touch is none).
std::optional<platform::WheelInput> mapWheel(const SDL_MouseWheelEvent& w, const Viewport& v);

// One pointer, as the game knows it: the left mouse button or the first finger down. Whichever
// pressed first owns the pointer until it lifts; a second finger, the other mouse buttons and
// the mouse events SDL makes up from touches are ignored.
class PointerMap {
 public:
  // Mouse events give a pointer that shows a cursor (PointerInput::mouse), fingers one that
  // does not.
  std::optional<platform::PointerInput> map(const SDL_Event& e, const Viewport& v);
  bool pressed() const { return source_ != Source::None; }
  // The window lost the pointer's owner (say, the touch was cancelled): nothing is held.
  void reset() { source_ = Source::None; }

 private:
  enum class Source { None, Mouse, Finger };
  Source source_ = Source::None;
  SDL_TouchID touch_ = 0;
  SDL_FingerID finger_ = 0;
};

}  // namespace desktop
