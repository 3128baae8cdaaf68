/*
 * Translates SDL events into the game's system keys and pointer input. Pointer positions pass
 * through a Viewport, which finds where the stage lies in the window and scales them to stage
 * units. PointerMap keeps one source at a time, mouse or finger, from press to release, so it
 * needs to see the events in order.
 */
#include "desktop/input_map.h"

#include <algorithm>
#include <cmath>

namespace desktop {

using platform::PointerInput;
using platform::PointerPhase;
using platform::SystemKey;

std::optional<SystemKey> systemKeyFor(const SDL_KeyboardEvent& key) {
  // Auto-repeat is dropped, so holding a key acts once.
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
  if (key.keysym.sym == SDLK_f && (mod & KMOD_CTRL) && !(mod & (KMOD_ALT | KMOD_GUI)))
    return SystemKey::Search;
  if (key.keysym.sym == SDLK_m && !(mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) return SystemKey::Mute;
  return std::nullopt;
}

bool togglesFullscreen(const SDL_KeyboardEvent& key) {
  return key.type == SDL_KEYDOWN && !key.repeat && key.keysym.scancode == SDL_SCANCODE_F11;
}

platform::IRect stagePlace(int w, int h, double stageWidth, double stageHeight, bool fit) {
  if (w <= 0 || h <= 0 || !(stageWidth > 0) || !(stageHeight > 0)) return {};
  if (!fit) return {0, 0, w, h};
  // The smaller ratio fits the whole stage: 800 by 480 in a 1000 by 800 window scales by 1.25 to
  // 1000 by 600, placed at (0, 100). The clamps keep rounding from giving 0 or more than the
  // window.
  double s = std::min(w / stageWidth, h / stageHeight);
  int pw = std::clamp(int(std::lround(stageWidth * s)), 1, w);
  int ph = std::clamp(int(std::lround(stageHeight * s)), 1, h);
  return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

platform::Point Viewport::fromWindow(double x, double y) const {
  // A window of no size (minimised on some systems) maps everything to the origin.
  platform::IRect at = stagePlace(windowWidth, windowHeight, stageWidth, stageHeight, fit);
  if (at.empty()) return {0, 0};
  // Points in the bars beside the stage are not clamped: with that placing, window y = 50 gives
  // (50 - 100) * 480 / 600 = -40.
  return {(x - at.x) * stageWidth / at.w, (y - at.y) * stageHeight / at.h};
}

platform::Point Viewport::fromNormalised(double x, double y) const {
  return fromWindow(x * windowWidth, y * windowHeight);
}

std::optional<PointerInput> PointerMap::map(const SDL_Event& e, const Viewport& v) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const auto& b = e.button;
      // SDL also reports touches as mouse events; taking both would press twice for one tap.
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return std::nullopt;
      auto at = v.fromWindow(b.x, b.y);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // The mouse pressing again means that its release was lost (outside the window).
        if (source_ == Source::Finger) return std::nullopt;
        source_ = Source::Mouse;
        return PointerInput{PointerPhase::Down, at, true};
      }
      // A release whose press was not taken, for example during a touch, is ignored.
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
        // A second finger, or one that lands while the mouse is held, is ignored until the first
        // source lets go.
        if (source_ != Source::None) return std::nullopt;
        source_ = Source::Finger;
        touch_ = f.touchId;
        finger_ = f.fingerId;
        return PointerInput{PointerPhase::Down, at};
      }
      // Finger ids are matched together with their device, so another finger's movement or lifting
      // cannot end this press.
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
