// The fixed data of one room, as a room states it: sizes, the navigation and use tables,
// the inspection tables and the zoom completion table. The engine reads it; the room folders
// (rooms/level1..3) fill it in.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/room_words.h"
#include "engine/zoom.h"

namespace engine {

// A use record, OBJECT_PROC_ARR[k]: where item k may be dropped. Empty: it cannot be dragged.
struct UseRecord {
  enum Kind { Empty = 0, ZoomPlay = 1, WindowPlay = 2 };
  Kind kind = Empty;
  // Parallel lists, one entry per possible target.
  std::vector<int> flags{};           // FLAG_ARR: the event flag the use sets
  std::vector<int> targets{};         // ZOOM_ARR (zoom number) or WIN_FRAME_ARR (window frame)
  std::vector<std::string> labels{};  // LABEL_ARR: where the target's clip must stand
  bool operator==(const UseRecord&) const = default;
};

// GME_IN_WIN_OBJ_ARR[i]: the pickups that use up the item of inspection-window frame i.
struct InspectionUse {
  std::vector<int> kinds{};  // 0: the item in `refs` is taken; anything else never holds
  std::vector<int> refs{};
  bool operator==(const InspectionUse&) const = default;
};

// One condition of the zoom completion table, read live from the flags.
struct Condition {
  enum Kind { Flag, Taken };
  Kind kind = Flag;
  int id = 0;  // HIT_ID_ARR[id] or OBJECTTAKE_ARR[id][1]
};

struct RoomData {
  int level = 1;
  std::string storeName{};   // "survival_01"..
  int items = 0;           // GME_TOTAL
  int flags = 0;           // size of HIT_ID_ARR, without the placeholder
  int zooms = 0;           // size of COMPLETE_ARR, without the placeholder
  // First and last hotspot number of each scene (Clip1..Clip3).
  std::array<std::pair<int, int>, 3> scenes{};
  // GME_BTNARR and GME_LBLARR rows for scene frames 2..4, columns Right, Left, Up, Down.
  // A label of "" stands for 0 (the button leads nowhere).
  std::array<std::array<int, 4>, 3> buttons{};
  std::array<std::array<std::string, 4>, 3> buttonLabels{};
  std::vector<UseRecord> useRecords{};     // 1..items; element 0 unused
  std::vector<int> inWinItems{};           // GME_IN_WIN_ARR 1..N; element 0 unused
  std::vector<InspectionUse> inWinUses{};  // GME_IN_WIN_OBJ_ARR 1..N; element 0 unused
  std::vector<std::vector<Condition>> completion{};  // 1..zooms; element 0 unused
  std::vector<std::string> itemNames{};    // 1..items: short names for players and tests
  std::vector<ZoomView> zoomViews{};             // 1..zooms; element 0 unused
  std::vector<InspectionView> inspectionViews{}; // 1..N; element 0 unused
  RoomWords words{};  // names and what the pictures tell, in words (room_words.h)
  int inspectionFrames() const { return static_cast<int>(inWinItems.size()) - 1; }
};

// The navigation tables are the same in every room: Right to the next scene, Left back.
inline void standardNavigation(RoomData& d) {
  d.buttons = {{{1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}}};
  d.buttonLabels = {{{"a2", "", "", ""}, {"a3", "a1", "", ""}, {"", "a2", "", ""}}};
}

}  // namespace engine
