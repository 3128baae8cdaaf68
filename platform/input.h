// What a device reports to the game, in one shape for every backend: each backend turns its
// own events (SDL's, the page's) into these, and the frame loop (platform/frame_loop.h)
// applies them in the order they came.
#pragma once

#include <variant>

#include "platform/geometry.h"
#include "platform/services.h"

namespace platform {

enum class PointerPhase { Down, Move, Up };

// The one pointer (a mouse or the first finger down), in stage units.
struct PointerInput {
  PointerPhase phase = PointerPhase::Move;
  Point at;
  bool mouse = false;  // a mouse, which shows a cursor; a finger shows none
};

// The mouse wheel turned at a point, in notches: positive away from the player (up), negative
// towards them (down).
struct WheelInput {
  Point at;
  double notches = 0;
};

// The mouse came over the picture or left it.
struct HoverInput {
  bool inside = false;
};

// A system key pressed; `code` is the backend's own key code.
struct KeyInput {
  SystemKey key = SystemKey::Other;
  int code = 0;
};

// A key that moves the focus or uses what it stands on (platform/focus.h): Tab and Shift+Tab,
// the arrows, Enter.
enum class FocusKey { Next, Previous, Left, Right, Up, Down, Press };
struct FocusInput {
  FocusKey key = FocusKey::Next;
};

// A gamepad's button, the D-pad and the left stick pushed one way (a backend turns a stick into
// one push each time it leaves the middle), named by where it sits on the pad.
enum class PadButton { A, B, X, Y, Start, Up, Down, Left, Right };
struct PadInput {
  PadButton button = PadButton::A;
};

// The app came to the front (true) or went to the background (false).
struct ActiveInput {
  bool active = true;
};

// The device's network went on or off (a backend that polls the network itself sends none).
struct OnlineInput {
  bool online = true;
};

// The player closed the app's window.
struct CloseInput {};

using Input = std::variant<PointerInput, WheelInput, HoverInput, KeyInput, FocusInput, PadInput, ActiveInput,
                           OnlineInput, CloseInput>;

}  // namespace platform
