// Navigation: the three walls, the direction buttons, the hotspots and their completion, and
// opening and closing zoom views. A system of the room (room.h) over its state.
#pragma once

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/room_context.h"
#include "engine/room_state.h"
#include "platform/clip.h"

namespace engine {

class InspectionWindow;

// The direction buttons, numbered as the tables' columns.
enum Button { Right = 1, Left = 2, Up = 3, Down = 4 };

// COMPLETE_ARR as the next entry of the current wall leaves it, which is what the live game
// shows once it settles and what Continue rebuilds: with no zoom view open, every zoom of the
// wall whose conditions hold is finished. A save writes this, so that a save taken between a
// change and the wall's entry that marks it agrees with the game continued from it.
std::vector<int> finishedOnEntry(const RoomState& s, const RoomData& room);

class Navigation {
 public:
  Navigation(RoomState& state, RoomContext& ctx, InspectionWindow& window)
      : state_(state), ctx_(ctx), window_(window) {}

  // The direction buttons as the level clip's current frame holds them (GME_VIS_BTNARR).
  void bindButtons();
  void armButtons();  // each reacts to a click with press()
  // Which direction buttons show: those of the wall's row while no zoom view is open, else
  // Down alone; CloseBtn hides (unless the window could then never be closed) and is armed.
  void showButtons();
  void press(int button);  // a direction button clicked: 1..4 (Button)
  // Hides Right and Left (the exit door is opening).
  void hideSideButtons();
  // The direction buttons shown now, Right to Down.
  std::vector<platform::Clip*> shownButtons() const;

  // The wall s (1..3) is entered: the level clip stops there, the buttons show, and the zoom
  // view left open is opened again, or else every hotspot of the wall is wired.
  void enterWall(int s);
  // The current wall's clip (Clip1..Clip3), or null.
  platform::Clip* wallClip() const;
  // Down: a sub-view goes back to its interior's "a1", else the open zoom view closes, after
  // which the host attaches the level clip's label scripts anew (the wall is entered again).
  void back();

  // GME_VIS_BTNARR as the driver dumps it.
  void dumpBindings(nlohmann::json& out) const;

 private:
  void wireHotspots(platform::Clip& wall, int first, int last);
  void checkFinished(int n);
  void open(int n, platform::Clip& hotspot);
  void reopen();

  RoomState& state_;
  RoomContext& ctx_;
  InspectionWindow& window_;
  std::array<platform::ClipPtr, 5> buttons_{};  // 1..4: Right, Left, Up, Down
  std::map<int, int> hotspotIndex_;             // hotspot n's child index when last wired
};

}  // namespace engine
