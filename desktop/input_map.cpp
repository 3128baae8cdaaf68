#include "desktop/input_map.h"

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
  if (key.keysym.sym == SDLK_f && (mod & KMOD_CTRL) && !(mod & (KMOD_ALT | KMOD_GUI)))
    return SystemKey::Search;
  if (key.keysym.sym == SDLK_m && !(mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) return SystemKey::Mute;
  return std::nullopt;
}

bool togglesFullscreen(const SDL_KeyboardEvent& key) {
  return key.type == SDL_KEYDOWN && !key.repeat && key.keysym.scancode == SDL_SCANCODE_F11;
}

platform::Point Viewport::fromWindow(double x, double y) const {
  // A window of no size (minimised on some systems) maps everything to the origin.
  double sx = windowWidth > 0 ? stageWidth / windowWidth : 0;
  double sy = windowHeight > 0 ? stageHeight / windowHeight : 0;
  return {x * sx, y * sy};
}

platform::Point Viewport::fromNormalised(double x, double y) const {
  return {x * stageWidth, y * stageHeight};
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
        if (source_ != Source::None) return std::nullopt;
        source_ = Source::Finger;
        touch_ = f.touchId;
        finger_ = f.fingerId;
        return PointerInput{PointerPhase::Down, at};
      }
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
