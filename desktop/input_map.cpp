/*
 * Translates SDL events into the game's own input values, giving nothing for events that are not
 * the game's. The key and button functions judge each event by itself, while StickMap and
 * PointerMap remember what is held, so they must see events in the order they came. Pointer and
 * wheel positions go through Viewport, which asks stagePlace where the stage lies; the window
 * places its picture with the same function, so a click lands on what is drawn there. The window
 * tries togglesFullscreen, then systemKeyFor, then focusKeyFor, and the first that takes a key
 * press wins.
 */
#include "desktop/input_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace desktop {

using platform::PointerInput;
using platform::PointerPhase;
using platform::SystemKey;

std::optional<SystemKey> systemKeyFor(const SDL_KeyboardEvent& key) {
  if (key.type != SDL_KEYDOWN || key.repeat) return std::nullopt;
  switch (key.keysym.scancode) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      return SystemKey::Back;
    case SDL_SCANCODE_F1:
    case SDL_SCANCODE_MENU:
    case SDL_SCANCODE_APPLICATION:  // X11 and Windows report the PC menu key as this
      return SystemKey::Menu;
    case SDL_SCANCODE_AC_SEARCH:
      return SystemKey::Search;
    case SDL_SCANCODE_SPACE:
      return SystemKey::Reveal;
    default:
      break;
  }
  // By key code, not position, so that Ctrl+F follows the keyboard layout.
  Uint16 mod = key.keysym.mod;
  // Either Ctrl key will do, but Alt or GUI held as well leaves the combination alone.
  if (key.keysym.sym == SDLK_f && (mod & KMOD_CTRL) && !(mod & (KMOD_ALT | KMOD_GUI)))
    return SystemKey::Search;
  // Shift does not matter here, since the key code is the same with it; Ctrl+M gives nothing.
  if (key.keysym.sym == SDLK_m && !(mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) return SystemKey::Mute;
  return std::nullopt;
}

std::optional<platform::FocusKey> focusKeyFor(const SDL_KeyboardEvent& key) {
  using platform::FocusKey;
  if (key.type != SDL_KEYDOWN) return std::nullopt;
  Uint16 mod = key.keysym.mod;
  // Shift passes, because Tab needs it to go backwards; with the arrows and Enter it changes
  // nothing.
  if (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return std::nullopt;
  switch (key.keysym.scancode) {
    case SDL_SCANCODE_TAB:
      return mod & KMOD_SHIFT ? FocusKey::Previous : FocusKey::Next;
    case SDL_SCANCODE_LEFT:
      return FocusKey::Left;
    case SDL_SCANCODE_RIGHT:
      return FocusKey::Right;
    case SDL_SCANCODE_UP:
      return FocusKey::Up;
    case SDL_SCANCODE_DOWN:
      return FocusKey::Down;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      // A held Enter would press again and again.
      if (key.repeat) return std::nullopt;
      return FocusKey::Press;
    default:
      return std::nullopt;
  }
}

std::optional<platform::PadButton> padButtonFor(const SDL_ControllerButtonEvent& button) {
  using platform::PadButton;
  if (button.type != SDL_CONTROLLERBUTTONDOWN) return std::nullopt;
  switch (button.button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::Right;
    default:
      return std::nullopt;
  }
}

std::optional<platform::PadButton> StickMap::map(const SDL_ControllerAxisEvent& axis) {
  using platform::PadButton;
  bool across = axis.axis == SDL_CONTROLLER_AXIS_LEFTX;
  if (!across && axis.axis != SDL_CONTROLLER_AXIS_LEFTY) return std::nullopt;
  // Each axis keeps its own state, so a diagonal push can give two buttons, one from each axis.
  int& way = across ? x_ : y_;
  int v = axis.value;
  if (std::abs(v) < kRelease) {
    way = 0;
    return std::nullopt;
  }
  // Between the two thresholds this is 0 and the remembered way stays. Values of 20000, 12000,
  // 18000 on the x axis give Right once; only after a value such as 8000 does 18000 give Right
  // again. A jump from 20000 to -20000 gives Left at once, as the way differs.
  int pushed = v >= kPush ? 1 : v <= -kPush ? -1 : 0;
  if (pushed == 0 || pushed == way) return std::nullopt;
  way = pushed;
  // SDL's y grows downwards, as the stage's does.
  if (across) return pushed > 0 ? PadButton::Right : PadButton::Left;
  return pushed > 0 ? PadButton::Down : PadButton::Up;
}

bool togglesFullscreen(const SDL_KeyboardEvent& key) {
  return key.type == SDL_KEYDOWN && !key.repeat && key.keysym.scancode == SDL_SCANCODE_F11;
}

platform::IRect stagePlace(int w, int h, double stageWidth, double stageHeight, bool fit) {
  // Written as !(x > 0) so that a NaN stage size is refused too.
  if (w <= 0 || h <= 0 || !(stageWidth > 0) || !(stageHeight > 0)) return {};
  if (!fit) return {0, 0, w, h};
  double s = std::min(w / stageWidth, h / stageHeight);
  // Rounding may neither exceed the window nor reach 0, so a very thin window still gets a place
  // that is not empty.
  int pw = std::clamp(int(std::lround(stageWidth * s)), 1, w);
  int ph = std::clamp(int(std::lround(stageHeight * s)), 1, h);
  // For a 400 x 300 stage in a 1000 x 600 window the scale is min(2.5, 2) = 2, which gives 800 x
  // 600 at (100, 0). An odd pixel left over goes to the right or bottom bar.
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

platform::Point Viewport::fromWindow(double x, double y) const {
  // A window of no size (minimised on some systems) maps everything to the origin.
  platform::IRect at = stagePlace(windowWidth, windowHeight, stageWidth, stageHeight, fit);
  if (at.empty()) return {0, 0};
  // With that 800 x 600 place at x = 100, window x 500 becomes stage x 200. Nothing is clamped: x
  // 50, on the left bar, becomes -25, outside the stage.
  return {(x - at.x) * stageWidth / at.w, (y - at.y) * stageHeight / at.h};
}

platform::Point Viewport::fromNormalised(double x, double y) const {
  // Finger coordinates span the whole window, bars included, so they are scaled to window units
  // first.
  return fromWindow(x * windowWidth, y * windowHeight);
}

std::optional<platform::WheelInput> mapWheel(const SDL_MouseWheelEvent& w, const Viewport& v) {
  // A purely sideways turn has no vertical part and gives nothing.
  if (w.which == SDL_TOUCH_MOUSEID || w.preciseY == 0) return std::nullopt;
  return platform::WheelInput{v.fromWindow(w.mouseX, w.mouseY), double(w.preciseY)};
}

std::optional<PointerInput> PointerMap::map(const SDL_Event& e, const Viewport& v) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const auto& b = e.button;
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return std::nullopt;
      auto at = v.fromWindow(b.x, b.y);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // The mouse pressing again means that its release was lost (outside the window).
        if (source_ == Source::Finger) return std::nullopt;
        source_ = Source::Mouse;
        return PointerInput{PointerPhase::Down, at, true};
      }
      // A release counts only if the mouse holds the pointer: after reset(), or while a finger
      // owns it, no Up is sent.
      if (source_ != Source::Mouse) return std::nullopt;
      source_ = Source::None;
      return PointerInput{PointerPhase::Up, at, true};
    }
    case SDL_MOUSEMOTION: {
      const auto& m = e.motion;
      // A hovering mouse moves the pointer too, so that the cursor can follow what is under it.
      if (m.which == SDL_TOUCH_MOUSEID || source_ == Source::Finger) return std::nullopt;
      return PointerInput{PointerPhase::Move, v.fromWindow(m.x, m.y), true};
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const auto& f = e.tfinger;
      auto at = v.fromNormalised(f.x, f.y);
      if (e.type == SDL_FINGERDOWN) {
        // Refused while a mouse button or another finger holds the pointer; that finger's later
        // moves and lift then fail the ownership check below.
        if (source_ != Source::None) return std::nullopt;
        source_ = Source::Finger;
        touch_ = f.touchId;
        finger_ = f.fingerId;
        return PointerInput{PointerPhase::Down, at};
      }
      // Device and finger must both match those stored at the press, so another finger lifting
      // cannot end this one's hold.
      bool ours = source_ == Source::Finger && f.touchId == touch_ && f.fingerId == finger_;
      if (!ours) return std::nullopt;
      if (e.type == SDL_FINGERMOTION) return PointerInput{PointerPhase::Move, at};
      source_ = Source::None;
      return PointerInput{PointerPhase::Up, at};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace desktop
