// Navigation: the three scenes, the direction buttons, the hotspots and their completion, and
// opening and closing zoom views. One part of a Room (room.h).
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/clip.h"

namespace engine {

class Room;

class Navigation {
 public:
  explicit Navigation(Room& room) : room_(room) {}

  int GME_FRAME = 2;     // scene frame 2..4
  int GME_TOPCOUNT = 0;  // open zoom view, 0 = none
  int GME_ID = 0;        // child index the open hotspot had before it came to the front
  platform::ClipPtr GME_CLIP;
  std::array<platform::ClipPtr, 5> GME_VIS_BTNARR{};  // 1..4: Right, Left, Up, Down
  std::vector<std::vector<int>> GME_BTNARR;          // rows 2..4 (0 and 1 placeholders)
  std::vector<std::vector<std::string>> GME_LBLARR;  // same shape; "" stands for 0
  platform::ClipPtr DOWN_CLIP;
  bool DOWN_PRESS = false;
  std::vector<platform::ClipPtr> Z_CLIP;  // Z_<n>_CLIP, 1..zooms
  std::vector<int> COMPLETE_ARR;          // 1..zooms
  std::vector<int> ZOOM_COMPLETE_ARR;     // 1..zooms: the one value of row n

  void BTN_PROCESS_FUN();
  void BTN_VISIBLE_FUN();
  void BTN_PROC_ARR(int num);  // 1..4: Right, Left, Up, Down
  void CLIP_1_FUN() { sceneEntry(1); }
  void CLIP_2_FUN() { sceneEntry(2); }
  void CLIP_3_FUN() { sceneEntry(3); }
  void ZOOM_CALL_FUN(platform::Clip& scene, int first, int last);
  void ZOOM_CHECK_FUN(int n);
  void ZOOM_PRESS_FUN(int n, platform::Clip& hotspot);
  void ZOOM_RE_SET_FUN();
  void DOWN_SET_FUN();
  void ZOOM_SHOTS_FUN(int scene);  // ZOOM_SHOTS_FUN_1 .. _3

  void reset();  // the room's start values
  platform::Clip* scene() const;  // the current scene clip
  // COMPLETE_ARR as the next entry of the current scene leaves it, which is what the live game
  // shows once it settles and what Continue rebuilds: with no zoom open, every zoom of the
  // scene whose conditions hold is finished. A save writes this, so that a save taken between
  // a change and the scene entry that marks it agrees with the game continued from it.
  std::vector<int> completionOnEntry() const;

 private:
  void sceneEntry(int scene);
  bool conditionsHold(int n) const;

  Room& room_;
  std::map<int, int> hotspotIndex_;  // hotspot n's child index when last wired
};

}  // namespace engine
