// Outlines: what the room draws over its pictures for a moment (platform::Stage highlights).
// A look at what reacts: a long press on a part of the view that does nothing (or the
// keyboard's reveal key) outlines every hotspot, piece, item and drop target that would react
// there now, and the outlines fade out after about a second. A press mark: a ring grows and
// fades around a pressed sequence piece, the same for a right and a wrong press, so that a press
// always shows without telling whether it counted. A tap where nothing reacts (a window, a
// plant, a drawer that is only scenery) is answered too: a small ring where it landed and a
// soft touch, so that the player knows it was taken and found nothing. Nothing here changes
// the room's state or blocks input. A system of the room (room.h): it reads the state and the
// other systems.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/room_context.h"
#include "engine/room_state.h"
#include "platform/clip.h"
#include "platform/stage.h"

namespace engine {

class InspectionWindow;
class Inventory;
class Navigation;

class Outlines {
 public:
  // How long a press must be held, and how far it may wander, to be a look at the room.
  static constexpr double kLongPressMs = 600;
  static constexpr double kLongPressSlack = 12;  // stage units
  // The look: full for a while, then fading out.
  static constexpr double kRevealHoldMs = 700;
  static constexpr double kRevealFadeMs = 500;
  // A press mark: the ring grows this far beyond the piece while it fades.
  static constexpr double kRippleMs = 400;
  static constexpr double kRippleGrow = 14;

  Outlines(const RoomState& state, RoomContext& ctx, const Navigation& navigation,
           const Inventory& inventory, const InspectionWindow& window)
      : state_(state), ctx_(ctx), navigation_(navigation), inventory_(inventory), window_(window) {}

  // What was outlined by the last look, by kind, in the order outlined.
  struct Revealed {
    std::string path;
    bool dropTarget = false;  // a drop target (hitMc) of an item in the panel, else a tap target
  };

  // A tap on nothing: the ring around the point where it landed.
  static constexpr double kTouchRadius = 10;

  // Listens for long presses and for taps on nothing on the level clip (from level start on);
  // a tap that `answered` says the view answers by itself is left to it.
  void watchPresses(std::function<bool(const platform::PointerEvent&)> answered = {});
  // Outlines what reacts on the view shown now; nothing while no wall is shown.
  void reveal();
  // A ring around the piece, growing and fading.
  void ripple(const platform::Clip& piece);
  // Takes every outline off the stage at once (the room is left).
  void clear();

  const std::vector<Revealed>& revealed() const { return revealed_; }
  bool showing() const { return !shown_.empty(); }

 private:
  struct Shown {
    platform::Rect box;
    bool ripple = false;
    bool dropTarget = false;
    double startMs = 0;
  };
  void pressed(const platform::PointerEvent& e);
  void tapped(const platform::PointerEvent& e);
  bool onTheRoom(const platform::Clip* target) const;
  bool reachable(const platform::Clip& c) const;
  void show(Shown s);
  void update();  // each frame while something shows: alphas by age, finished ones dropped
  double nowMs() const;

  const RoomState& state_;
  RoomContext& ctx_;
  const Navigation& navigation_;
  const Inventory& inventory_;
  const InspectionWindow& window_;
  std::vector<Shown> shown_;
  std::vector<Revealed> revealed_;
  double pressedAtMs_ = 0;  // the last press on the room where nothing reacts
  std::function<bool(const platform::PointerEvent&)> answered_;
};

}  // namespace engine
