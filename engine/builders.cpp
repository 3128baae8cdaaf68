/*
 * Turns a few named values into the tables that describe a room: the RoomData itself, use records,
 * zoom views, inspection views and label scripts. The builders share no state; each fills a fresh
 * object and returns it by value. Most views open with an entry test at "a1" that names the label
 * for a stage already done, while a use, a tap or a puzzle leads through the labels between. A
 * flag given once feeds the indicator, the tests and the marks alike, so they cannot disagree.
 */
#include "engine/builders.h"

namespace engine {

RoomData roomOfSize(const RoomSize& s) {
  RoomData d;
  d.level = s.level;
  d.storeName = s.storeName;
  d.items = s.items;
  d.flags = s.flags;
  d.zooms = s.zooms;
  d.scenes = s.scenes;
  standardNavigation(d);
  // Item k's record sits at index k, so five items need six elements, 0 to 5, with 0 left at its
  // default.
  d.useRecords.resize(size_t(s.items) + 1);
  d.zoomViews.resize(size_t(s.zooms) + 1);
  // Window frames count from 1 too, so entry 0 only holds the place.
  d.inWinItems = {0};
  d.inWinUses = {{}};
  return d;
}

// The three lists run in step: entry i of each describes one way to use the item, and
// Inventory::targetClip refuses an index that one of them lacks. A room may need several entries;
// this shape writes one.
UseRecord zoomUse(const ZoomUse& u) {
  return {.kind = UseRecord::ZoomPlay,
          .flags = {u.flag},
          .targets = {u.zoom},
          .labels = {u.label}};
}

UseRecord windowUse(const WindowUse& u) {
  return {.kind = UseRecord::WindowPlay,
          .flags = {u.flag},
          .targets = {u.frame},
          .labels = {u.label}};
}

// With the stage flag at 0 the view stops at "a1", where Inventory::useItem can find it and play
// it on from the next frame; with the flag set, the entry test leads to "a3" instead.
ZoomView itemStage(const ItemStage& s) {
  ZoomView z;
  z.n = s.zoom;
  z.indicator = {{s.stageFlag, "a2"}};
  z.labels = {{"a1", {entry(s.stageFlag, "a3"), stopHere()}},
              {"a2", {startMark(s.stageFlag)}},
              {"a3", {endMark(s.offers)}}};
  return z;
}

ZoomView wheelsInSubView(const WheelsInSubView& s) {
  ZoomView z;
  z.n = s.zoom;
  int solved = s.lock.solved;
  z.indicator = {{solved, "a2"}};
  z.labels = {{"a1", {entry(solved, "a4"), armTap()}},
              {"a2", {entry(solved, "a4"), armLock()}},
              {"a3", {startMark(solved), clearDown()}},
              {"a4", {endMark(s.offers)}}};
  // Pairs with clearDown() at "a3": what the tap sets for the sub-view is cleared again once the
  // wheels are solved.
  z.tap = TapHandler{.setDown = true};
  z.puzzle = s.lock;
  return z;
}

std::vector<LabelScript> replayedReveal(const ReplayedReveal& r) {
  return {{"a1", {entry(r.stageFlag, "a3"), r.rest}},
          {"a2", {r.mark}},
          {"a3", {replayMark(r.stageFlag)}},
          {"a4", {blockMark()}},
          {"a5", {endMark()}}};
}

// Two flags make a chain of entry tests. With neither set the view waits at "a1"; with the opened
// flag alone it goes to "a2" and arms the lock; with both, "a2" passes it on to "a4".
ZoomView lightingPath(const LightingPath& p) {
  ZoomView z;
  z.n = p.zoom;
  int solved = p.lock.solved;
  z.indicator = {{solved, "a2"}};
  if (!p.openedLook.empty()) z.indicator.emplace_back(p.openedFlag, p.openedLook);
  z.labels = {{"a1", {entry(p.openedFlag, "a2"), armTap()}},
              {"a2", {entry(solved, "a4"), restore(), armLock()}},
              {"a3", {blockMark()}},
              {"a4", {endMark(p.offers)}}};
  z.tap = TapHandler{.setFlag = p.openedFlag};
  z.puzzle = p.lock;
  return z;
}

ZoomView switchGridBehindTap(const SwitchGridBehindTap& s) {
  ZoomView z;
  z.n = s.zoom;
  int solved = s.grid.solved;
  z.indicator = {{solved, "a2"}};
  z.labels = {{"a1", {entry(solved, "a4"), armTap()}},
              {"a2", {entry(solved, "a4"), armLock()}},
              {"a3", {startMark(solved)}},
              {"a4", {endMark(s.offers)}}};
  // A default handler is still assigned, because "a1" arms the tap; it just carries no flag.
  z.tap = TapHandler{};
  z.puzzle = s.grid;
  return z;
}

ZoomView spotSearchView(const SpotSearchView& s) {
  ZoomView z;
  z.n = s.zoom;
  int solved = s.search.solved;
  z.indicator = {{solved, "a2"}};
  z.labels = {{"a1", {entry(solved, "a3"), armLock()}},
              {"a2", {blockMark(), setFlag(solved)}},
              {"a3", {endMark(s.offers)}}};
  z.puzzle = s.search;
  return z;
}

// There is no entry test, so each showing runs the same clue mark.
InspectionView clueView(const ClueView& c) {
  return {.frame = c.frame, .labels = {{"a1", {clueMark(c.clueFlag)}}}, .tap = std::nullopt};
}

InspectionView openedView(const OpenedView& o) {
  return {.frame = o.frame,
          .labels = {{"a1", {entry(o.stageFlag, "a3"), armTap()}},
                     {"a2", {startMark(o.stageFlag)}},
                     {"a3", {endMark({o.inside})}}},
          .tap = TapHandler{.play = true}};
}

// --- shapes room 2 adds ---

ZoomView tapStage(const TapStage& s) {
  ZoomView z;
  z.n = s.zoom;
  z.indicator = {{s.stageFlag, "a2"}};
  z.labels = {{"a1", {entry(s.stageFlag, "a3"), armTap()}},
              {"a2", {startMark(s.stageFlag)}},
              {"a3", {endMark(s.offers)}}};
  z.tap = TapHandler{.play = true};
  return z;
}

ZoomView openShelf(const OpenShelf& s) {
  ZoomView z;
  z.n = s.zoom;
  z.hotspotItems = s.offers;
  z.labels = {{"a1", {endMark(s.offers)}}};
  return z;
}

ZoomView twoItemStages(const TwoItemStages& s) {
  ZoomView z;
  z.n = s.zoom;
  // The later stage comes first in the list, since both flags are set once the second item is
  // used. Inventory::useItem blocks input before it plays the view on, hence restore() at "a3",
  // where the second item must be draggable.
  z.indicator = {{s.secondFlag, "a3"}, {s.firstFlag, "a2"}};
  z.labels = {{"a1", {entry(s.firstFlag, "a3"), stopHere()}},
              {"a2", {startMark(s.firstFlag)}},
              {"a3", {entry(s.secondFlag, "a5"), restore()}},
              {"a4", {startMark(s.secondFlag)}},
              {"a5", {endMark(s.offers)}}};
  return z;
}

ZoomView exitZoom(const ExitZoom& e) {
  ZoomView z;
  z.n = e.zoom;
  z.door = e.door;
  // The test here and the mark at "a2" share the door's finalUse flag, so a view opened after the
  // last item was used goes straight to the closing step.
  z.labels = {{"a1", {entry(e.door.finalUse, "a3"), stopHere()}},
              {"a2", {startMark(e.door.finalUse)}},
              {"a3", {exitClose(e.door.closed)}}};
  return z;
}

// --- shapes room 3 adds ---

InspectionView tappedClueView(const TappedClueView& t) {
  return {.frame = t.frame,
          .labels = {{"a1", {entry(t.clueFlag, "a3"), armTap()}},
                     {"a2", {setFlag(t.clueFlag)}},
                     {"a3", {replayMark(t.clueFlag)}},
                     {"a4", {blockMark()}},
                     {"a5", {endMark()}}},
          .tap = TapHandler{.play = true}};
}

}  // namespace engine
