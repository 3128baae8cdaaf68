// RoomState: everything a level in play remembers, as one value whose fields say what they
// mean. The room (room.h) owns it; navigation, the inventory, the inspection window and the
// puzzles are systems that act on it, and the level controller keeps the level's run in it.
// What the store and the driver's dump call each field, and in what shape, is one table beside
// it (state_keys.h): a field added here and not there fails a test.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <any>

#include "engine/puzzles/kind.h"
#include "engine/room_data.h"
#include "platform/clip.h"

namespace engine {

// The level's countdown starts from this many seconds, and again from it when it runs out.
inline constexpr int kCountdownStart = 480;

// The level's run: time, score and the flags of a game set up. The level controller keeps it;
// the room never reads it. The last three are kept only because the store has always held them.
struct LevelRun {
  int score = 0;
  int timeLeft = kCountdownStart;
  bool started = false;    // a level was set up
  bool complete = false;   // never set; a stored true makes the start page treat the store as empty
  bool finishKey = false;  // never set
  int sameCount = 0;       // stays 0
  bool sameHit = false;    // stays false
};

struct RoomState {
  // --- where the player stands ---------------------------------------------------------
  int sceneFrame = 2;                 // the wall shown: its frame 2..4 of the level clip
  int openZoom = 0;                   // the open close-up (zoom view), 0: none
  int openHotspotIndex = 0;           // the child index its hotspot goes back to on closing
  platform::ClipPtr openHotspot;      // that hotspot m<openZoom>, standing on its frame 2
  platform::ClipPtr subView;          // the interior showing a closer look, which Down closes first
  bool downPressed = false;           // never set
  std::vector<std::vector<int>> buttonsShown;          // rows 2..4: Right, Left, Up, Down 1/0
  std::vector<std::vector<std::string>> buttonTargets;  // same rows: the label each leads to, ""

  // --- what has happened -----------------------------------------------------------------
  std::vector<int> flags;            // 1..flags, 0/1
  std::vector<int> finished;         // 1..zooms: 1 = the close-up no longer reacts
  std::vector<int> finishedAtReset;  // 1..zooms: the completion conditions as the reset found them

  // --- items -----------------------------------------------------------------------------
  int itemCount = 0;
  std::vector<int> held;          // the panel's order, the newest first
  std::vector<int> taken;         // 1..items, 0/1: picked up (and never cleared)
  std::vector<UseRecord> uses;    // 1..items: where each may be used
  platform::ClipPtr pressedIcon;  // the panel icon pressed last
  bool dragging = false;          // its copy follows the pointer

  // --- the inspection window -------------------------------------------------------------
  std::vector<int> windowItems;          // 1..N: the item window frame i shows
  std::vector<InspectionUse> windowUses;  // 1..N: the pickups that use that item up
  bool windowPressed = false;            // the last icon pressed opened the window
  int windowFrame = 0;                   // at this frame (0: none)

  // --- the close-ups' puzzles, by zoom number (made with the room; never saved) -----------
  // Each holds its kind's State (puzzles/<kind>.h).
  std::map<int, std::any> puzzles;

  LevelRun run;
};

// The room's start values, as the level reset makes them: the first wall with nothing open,
// every table rebuilt from the room's data, no flag set and nothing taken, the completion
// snapshot taken last. The level's run and the puzzles are left alone.
void resetRoom(RoomState& s, const RoomData& room);

}  // namespace engine
