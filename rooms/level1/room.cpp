// Room 1: 24 items, 28 zoom views, 41 event flags, seven inspected items. One chain of events
// leads from zoom 22's box (item 1) to the exit door of zoom 27 (item 24).
#include "rooms/rooms.h"

namespace rooms {

using namespace engine;

namespace {

UseRecord zoomUse(int flag, int zoom, std::string label = "a1") {
  return {UseRecord::ZoomPlay, {flag}, {zoom}, {std::move(label)}};
}

// An item stage: "a1" rests for an item (entry test on the stage flag), "a2" is the start mark
// the use plays into, "a3" the end mark offering `offers`.
ZoomView itemStage(int n, int stageFlag, std::vector<int> offers) {
  ZoomView z;
  z.n = n;
  z.indicator = {{stageFlag, "a2"}};
  z.labels = {{"a1", {entry(stageFlag, "a3"), stopHere()}},
              {"a2", {startMark(stageFlag)}},
              {"a3", {endMark(std::move(offers))}}};
  return z;
}

// Digit wheels in a sub-view: "a1" arms clickmc, which opens the wheels on "a2"; "a3" is the
// solve label, "a4" the settled label offering `offers`.
ZoomView wheelsInSubView(int n, WheelLock lock, std::vector<int> offers) {
  ZoomView z;
  z.n = n;
  int solved = lock.solved;
  z.indicator = {{solved, "a2"}};
  z.labels = {{"a1", {entry(solved, "a4"), armTap()}},
              {"a2", {entry(solved, "a4"), armLock()}},
              {"a3", {startMark(solved), clearDown()}},
              {"a4", {endMark(std::move(offers))}}};
  z.tap = TapHandler{0, true, false, "a2"};
  z.wheels = std::move(lock);
  return z;
}

// A replayed reveal: the stage flag's event plays "a2" to "a5"; every later opening replays
// "a3" to "a5" (the clue of another lock is shown there).
std::vector<LabelScript> replayedReveal(int stageFlag, Step a1Rest, Step a2Mark) {
  return {{"a1", {entry(stageFlag, "a3"), std::move(a1Rest)}},
          {"a2", {std::move(a2Mark)}},
          {"a3", {replayMark(stageFlag)}},
          {"a4", {blockMark()}},
          {"a5", {endMark()}}};
}

// A one-way opening onto a restart-on-miss lighting sequence.
ZoomView lightingPath(int n, int openedFlag, SequenceLock lock, std::vector<int> offers) {
  ZoomView z;
  z.n = n;
  int solved = lock.solved;
  z.indicator = {{solved, "a2"}};
  z.labels = {{"a1", {entry(openedFlag, "a2"), armTap()}},
              {"a2", {entry(solved, "a4"), restore(), armLock()}},
              {"a3", {blockMark()}},
              {"a4", {endMark(std::move(offers))}}};
  z.tap = TapHandler{openedFlag, false, false, "a2"};
  z.sequence = std::move(lock);
  return z;
}

InspectionView clueView(int frame, int clueFlag) {
  return {frame, {{"a1", {clueMark(clueFlag)}}}, std::nullopt};
}

// An inspected item tapped open: the item inside it is offered on "a3".
InspectionView openedView(int frame, int stageFlag, int inside) {
  return {frame,
          {{"a1", {entry(stageFlag, "a3"), armTap()}},
           {"a2", {startMark(stageFlag)}},
           {"a3", {endMark({inside})}}},
          TapHandler{0, false, true, "a2"}};
}

RoomData build() {
  RoomData d;
  d.level = 1;
  d.storeName = "survival_01";
  d.items = 24;
  d.flags = 41;
  d.zooms = 28;
  d.scenes = {{{1, 9}, {10, 20}, {21, 28}}};
  standardNavigation(d);

  d.useRecords.resize(25);
  d.useRecords[1] = zoomUse(2, 13);
  d.useRecords[2] = zoomUse(4, 2);
  d.useRecords[3] = zoomUse(6, 10);
  d.useRecords[5] = zoomUse(11, 3);
  d.useRecords[6] = zoomUse(13, 28);
  d.useRecords[7] = zoomUse(14, 21);
  d.useRecords[8] = zoomUse(15, 1);
  d.useRecords[9] = zoomUse(18, 12, "a4");
  d.useRecords[11] = zoomUse(22, 11);
  d.useRecords[13] = zoomUse(26, 16);
  d.useRecords[15] = zoomUse(29, 25);
  d.useRecords[16] = zoomUse(30, 20);
  d.useRecords[17] = {UseRecord::WindowPlay, {32}, {5}, {"a1"}};
  d.useRecords[19] = zoomUse(34, 15);
  d.useRecords[21] = zoomUse(36, 19);
  d.useRecords[22] = zoomUse(37, 9);
  d.useRecords[24] = zoomUse(39, 27);

  d.inWinItems = {0, 4, 10, 12, 14, 18, 20, 23};
  d.inWinUses = {{}, {{1}, {0}}, {{1}, {0}}, {{1}, {0}}, {{1}, {0}},
                 {{1}, {0}}, {{0}, {21}}, {{0}, {24}}};

  using C = Condition;
  auto flag = [](int h) { return std::vector<C>{{C::Flag, h}}; };
  auto took = [](int k) { return std::vector<C>{{C::Taken, k}}; };
  d.completion = {{},       flag(17), took(3),  flag(12), took(9),  took(15), took(11), took(19),
                  flag(10), took(23), flag(7),  took(12), took(10), took(2),  flag(5),  took(20),
                  took(14), took(6),  took(18), took(22), took(17), took(8),  took(1),  took(4),
                  took(13), took(16), took(5),  flag(39), took(7)};

  d.itemNames = {"", "small key", "dial knob", "light bulb", "sealed letter", "magnifying glass",
                 "screwdriver", "scissors", "battery", "hammer", "folded map", "gold coin",
                 "symbol ticket", "crowbar", "photo", "gear", "spanner", "UV torch",
                 "blank scroll", "drawer handle", "matchbox", "match", "trowel", "painted egg",
                 "exit key"};

  auto& z = d.zoomViews;
  z.resize(29);
  // --- scene 1 ---
  z[1].n = 1;
  z[1].indicator = {{15, "a2"}};
  z[1].labels = replayedReveal(15, stopHere(), startMark(15));
  z[2].n = 2;
  z[2].indicator = {{5, "a3"}, {4, "a2"}};
  z[2].labels = {{"a1", {entry(4, "a3"), stopHere()}},
                 {"a2", {startMark(4)}},
                 {"a3", {entry(5, "a5"), restore(), armLock()}},
                 {"a4", {startMark(5)}},
                 {"a5", {endMark({3})}}};
  z[2].sequence = SequenceLock{"Z2_ORDER_CLICK", "Z_2_CLIP_", "checkFun1", "", "", 2,
                               {1, 1, 1, 2, 2}, 3, false, false, true, 0, 5, "a4"};
  z[3] = itemStage(3, 11, {});
  z[4].n = 4;
  z[4].hotspotItems = {9};
  z[4].labels = {{"a1", {endMark({9})}}};
  z[5] = wheelsInSubView(5, WheelLock{"Z5_FIN_ARR", 4, 10, {7, 3, 5, 9}, 27, 28, 14, "a3"}, {15});
  z[6] = lightingPath(6, 20,
                      SequenceLock{"Z_6_CLIP_ORDER_CLICK", "Z_6_CLIP_", "checkFun3", "StartFun3",
                                   "Z_6_CLIP_ResetFun3", 20, {1, 2, 3, 4, 5, 10, 15, 20, 19, 18, 13},
                                   19, true, true, false, 10, 21, "a3"},
                      {11});
  z[7] = wheelsInSubView(7, WheelLock{"Z7_FIN_ARR", 3, 8, {8, 7, 3}, 32, 33, 18, "a3"}, {19});
  z[8].n = 8;
  z[8].indicator = {{9, "a2"}};
  z[8].labels = replayedReveal(9, armLock(), setFlag(9));
  z[8].sequence = SequenceLock{"Z8_ORDER_CLICK", "Z8_", "checkfun2", "", "", 1,
                               {1, 1, 1, 1, 1}, 8, false, false, false, 4, 9, "a2"};
  z[9] = itemStage(9, 37, {23});
  // --- scene 2 ---
  z[10] = itemStage(10, 6, {});
  z[11] = itemStage(11, 22, {12});
  z[12].n = 12;
  z[12].indicator = {{18, "a3"}, {17, "a2"}};
  z[12].labels = {{"a1", {entry(16, "a2"), armTap()}},
                  {"a2", {entry(17, "a4"), armLock()}},
                  {"a3", {startMark(17), clearDown()}},
                  {"a4", {entry(18, "a6"), restore()}},
                  {"a5", {startMark(18)}},
                  {"a6", {endMark({10})}}};
  z[12].tap = TapHandler{16, true, false, "a2"};
  z[12].wheels = WheelLock{"Z12_FIN_ARR", 5, 9, {6, 4, 5, 2, 7}, 15, 17, 0, "a3"};
  z[13] = itemStage(13, 2, {2});
  z[14].n = 14;
  z[14].labels = {{"a1", {clueMark(3)}}};
  z[15] = itemStage(15, 34, {20});
  z[16] = itemStage(16, 26, {14});
  z[17] = wheelsInSubView(17, WheelLock{"Z17_FIN_ARR", 3, 8, {8, 4, 6}, 11, 12, 0, "a3"}, {6});
  z[18].n = 18;
  z[18].indicator = {{31, "a2"}};
  z[18].labels = {{"a1", {entry(31, "a3"), armTap()}}, {"a2", {startMark(31)}}, {"a3", {endMark({18})}}};
  z[18].tap = TapHandler{0, false, true, "a2"};
  z[19] = itemStage(19, 36, {22});
  z[20] = itemStage(20, 30, {17});
  // --- scene 3 ---
  z[21] = itemStage(21, 14, {8});
  z[22].n = 22;
  z[22].indicator = {{1, "a2"}};
  z[22].labels = {{"a1", {entry(1, "a3"), armTap()}}, {"a2", {startMark(1)}}, {"a3", {endMark({1})}}};
  z[22].tap = TapHandler{0, false, true, "a2"};
  z[23] = wheelsInSubView(23, WheelLock{"Z23_FIN_ARR", 6, 7, {1, 7, 4, 2, 6, 5}, 6, 7, 0, "a3"}, {4});
  z[24] = lightingPath(24, 24,
                       SequenceLock{"Z_24_CLIP_ORDER_CLICK", "Z_24_CLIP_", "checkFun4", "StartFun4",
                                    "Z_24_CLIP_ResetFun4", 10, {9, 10, 3, 6, 1, 7, 4, 8, 2, 5}, 23,
                                    true, true, false, 12, 25, "a3"},
                       {13});
  z[25] = itemStage(25, 29, {16});
  z[26] = wheelsInSubView(26, WheelLock{"Z26_FIN_ARR", 4, 9, {8, 4, 3, 7}, 9, 10, 0, "a3"}, {5});
  z[27].n = 27;
  z[27].door = ExitDoor{39, 40, 41};
  z[27].labels = {{"a1", {entry(39, "a3"), stopHere()}}, {"a2", {startMark(39)}}, {"a3", {exitClose(40)}}};
  z[28] = itemStage(28, 13, {7});

  d.inspectionViews = {{},
                       clueView(1, 8),
                       clueView(2, 19),
                       clueView(3, 23),
                       clueView(4, 27),
                       {5,
                        {{"a1", {entry(32, "a3"), stopHere()}}, {"a2", {startMark(32)}}, {"a3", {endMark()}}},
                        std::nullopt},
                       openedView(6, 35, 21),
                       openedView(7, 38, 24)};
  return d;
}

}  // namespace

const RoomData& level1() {
  static const RoomData room = build();
  return room;
}

}  // namespace rooms
