// The usual shapes of a zoom view, an inspected view and a use record, as a room's tables
// write them. Each takes its values by name (designated initializers), so a wrong number in a
// table shows at the call site:
//
//   z[9] = itemStage({.zoom = 9, .stageFlag = 37, .offers = {23}});
//
// docs/rooms.md explains each shape; anything else a room writes out with the steps of zoom.h.
#pragma once

#include <string>
#include <vector>

#include "engine/puzzles/sequence_lock.h"
#include "engine/puzzles/spot_search.h"
#include "engine/puzzles/switch_grid.h"
#include "engine/puzzles/wheel_lock.h"
#include "engine/room_data.h"
#include "engine/zoom.h"

namespace engine {

// The sizes and walls of a room. roomOfSize lays its tables out from them: the use records
// and zoom views sized 1..n behind their placeholder, the usual walls (standardNavigation),
// no inspected items; the room fills in the rest.
struct RoomSize {
  int level = 0;
  std::string storeName{};  // "survival_01"
  int items = 0;
  int flags = 0;
  int zooms = 0;
  std::array<std::pair<int, int>, 3> scenes{};  // first and last zoom of each wall
};
RoomData roomOfSize(const RoomSize& s);

// Item k used on an open zoom view whose interior stands at `label`.
struct ZoomUse {
  int flag = 0;  // the event flag the use sets
  int zoom = 0;
  std::string label = "a1";
};
UseRecord zoomUse(const ZoomUse& u);

// Item k used on the inspection window standing at frame `frame`, its view at `label`.
struct WindowUse {
  int flag = 0;
  int frame = 0;
  std::string label = "a1";
};
UseRecord windowUse(const WindowUse& u);

// An item stage: "a1" rests for an item (entry test on the stage flag), "a2" is the start
// mark the use plays into, "a3" the end mark offering `offers`.
struct ItemStage {
  int zoom = 0;
  int stageFlag = 0;
  std::vector<int> offers{};
};
ZoomView itemStage(const ItemStage& s);

// Digit wheels in a sub-view: "a1" arms clickmc, which opens the wheels on "a2"; "a3" is the
// solve label, "a4" the settled label offering `offers`.
struct WheelsInSubView {
  int zoom = 0;
  WheelLock lock{};
  std::vector<int> offers{};
};
ZoomView wheelsInSubView(const WheelsInSubView& s);

// A replayed reveal: the stage flag's event plays "a2" to "a5"; every later opening replays
// "a3" to "a5" (where the clue of another lock is shown). "a1" rests with `rest`, "a2" marks
// the start with `mark`.
struct ReplayedReveal {
  int stageFlag = 0;
  Step rest{};
  Step mark{};
};
std::vector<LabelScript> replayedReveal(const ReplayedReveal& r);

// A one-way opening (tapping clickmc sets `openedFlag`) onto a restart-on-miss lighting
// sequence whose solve label is "a3"; "a4" offers `offers`.
struct LightingPath {
  int zoom = 0;
  int openedFlag = 0;
  SequenceLock lock{};
  std::vector<int> offers{};
  // The indicator's label that shows the wall's thing opened but not yet solved (empty: the
  // indicator has no such picture and stays on "a1" until solved).
  std::string openedLook{};
};
ZoomView lightingPath(const LightingPath& p);

// A switch grid behind clickmc: "a1" arms clickmc, whose tap shows the switches on "a2" (no
// flag, no DOWN_CLIP: every opening needs the tap again, and Down closes the zoom view); "a3"
// is the solve label marking the grid's solved flag, "a4" the settled label offering `offers`.
struct SwitchGridBehindTap {
  int zoom = 0;
  SwitchGrid grid{};
  std::vector<int> offers{};
};
ZoomView switchGridBehindTap(const SwitchGridBehindTap& s);

// A spot search open from the start: "a1" arms the spots, "a2" is the solve label (blocks
// input, sets the search's solved flag), "a3" the settled label offering `offers`.
struct SpotSearchView {
  int zoom = 0;
  SpotSearch search{};
  std::vector<int> offers{};
};
ZoomView spotSearchView(const SpotSearchView& s);

// An inspected view that only shows a clue: seeing it sets `clueFlag`.
struct ClueView {
  int frame = 0;
  int clueFlag = 0;
};
InspectionView clueView(const ClueView& c);

// An inspected item tapped open: the item `inside` is offered on "a3".
struct OpenedView {
  int frame = 0;
  int stageFlag = 0;
  int inside = 0;
};
InspectionView openedView(const OpenedView& o);

// --- shapes room 2 adds ---

// A tap stage: "a1" arms clickmc, whose tap plays "a2" (the start mark setting the stage
// flag) on to the end mark "a3" offering `offers`.
struct TapStage {
  int zoom = 0;
  int stageFlag = 0;
  std::vector<int> offers{};
};
ZoomView tapStage(const TapStage& s);

// An open shelf: no indicator; the items stand on the hotspot itself, and the interior's only
// label offers them.
struct OpenShelf {
  int zoom = 0;
  std::vector<int> offers{};
};
ZoomView openShelf(const OpenShelf& s);

// Two item stages in a row: the first item rests at "a1" and plays "a2" (setting `firstFlag`)
// to "a3", where the second item rests; it plays "a4" (setting `secondFlag`) to the end mark
// "a5" offering `offers`.
struct TwoItemStages {
  int zoom = 0;
  int firstFlag = 0;
  int secondFlag = 0;
  std::vector<int> offers{};
};
ZoomView twoItemStages(const TwoItemStages& s);

// The exit: "a1" rests for the last item, "a2" sets the final-use flag, "a3" closes the view
// 120 ms later and sets the closed flag; the indicator then holds the door.
struct ExitZoom {
  int zoom = 0;
  ExitDoor door{};
};
ZoomView exitZoom(const ExitZoom& e);

// --- shapes room 3 adds ---

// An inspected item tapped open to show a clue: "a1" arms clickmc, whose tap plays "a2", which
// sets `clueFlag` and plays on; every later showing replays "a3" (block at "a4") to the end
// mark "a5".
struct TappedClueView {
  int frame = 0;
  int clueFlag = 0;
};
InspectionView tappedClueView(const TappedClueView& t);

}  // namespace engine
