// Room 3: 18 items, 27 zoom views, 38 event flags, three inspected items. One chain leads from
// zoom 20's spot search (item 1) to the exit door of zoom 3 (item 18). Besides wheels and
// sequences it has three switch grids (zooms 1, 16, 21), a tile swap (zoom 14) and a spot
// search (zoom 20). Every lock's answer is shown by the zoom or inspected item that sets its
// gate flag.
#include "engine/builders.h"
#include "engine/puzzles/tile_swap.h"

namespace rooms {

using namespace engine;

// Builds the data of one room on the first call and hands out the same object from then on. The
// parts are tied together by numbers: using an item sets a flag, that flag is the gate of a lock
// in another zoom, and the solved lock offers the next item. Item uses, completion rules, zoom
// views and inspection views therefore name the same flags from different sides, and the texts
// quote the answers once more. Changing a flag, an item or an answer means following it through
// all of these.
void nameLevel3(RoomData& d);  // words.cpp

namespace {

RoomData build() {
  // The highest flag used below is 38, and the three scene ranges cover zooms 1 to 27 without a
  // gap, so a new flag or zoom has to be counted here too.
  RoomData d = roomOfSize({.level = 3,
                           .storeName = "survival_03",
                           .items = 18,
                           .flags = 38,
                           .zooms = 27,
                           .scenes = {{{1, 9}, {10, 18}, {19, 27}}}});
  // The index is the item number. Item 1 used in zoom 17 sets flag 2, the gate of the switch grid
  // in zoom 1, and that grid offers item 2.
  d.useRecords[1] = zoomUse({.flag = 2, .zoom = 17});
  d.useRecords[3] = zoomUse({.flag = 8, .zoom = 23});
  d.useRecords[4] = zoomUse({.flag = 10, .zoom = 15});
  d.useRecords[5] = zoomUse({.flag = 11, .zoom = 5});
  // The one record with a label: it ties item 6 to "a2", where zoom 14 waits with the glass off
  // and the socket still empty.
  d.useRecords[6] = zoomUse({.flag = 13, .zoom = 14, .label = "a2"});
  d.useRecords[7] = zoomUse({.flag = 16, .zoom = 10});
  d.useRecords[9] = zoomUse({.flag = 19, .zoom = 7});
  d.useRecords[10] = zoomUse({.flag = 20, .zoom = 26});
  d.useRecords[11] = zoomUse({.flag = 22, .zoom = 2});
  d.useRecords[12] = zoomUse({.flag = 25, .zoom = 4});
  d.useRecords[13] = zoomUse({.flag = 27, .zoom = 24});
  d.useRecords[14] = zoomUse({.flag = 29, .zoom = 11});
  d.useRecords[15] = zoomUse({.flag = 31, .zoom = 27});
  d.useRecords[16] = zoomUse({.flag = 33, .zoom = 19});
  d.useRecords[18] = zoomUse({.flag = 36, .zoom = 3});

  // Items 2, 8 and 17 are only looked at; the locks they open use them up.
  d.inWinItems = {0, 2, 8, 17};
  d.inWinUses = {{}, {{1}, {0}}, {{1}, {0}}, {{1}, {0}}};

  using C = Condition;
  auto flag = [](int h) { return std::vector<C>{{C::Flag, h}}; };
  auto took = [](int k) { return std::vector<C>{{C::Taken, k}}; };
  // Indexed by zoom, slot 0 being a filler. A zoom that hands out an item is done when that item
  // is taken: zoom 1 with item 2. A zoom that only shows a clue is done when the lock it answers
  // is solved: zoom 2 shows the lamp order, so it waits for flag 24 from zoom 22. The exit door is
  // done at flag 36, its key's use.
  d.completion = {{},       took(2),  flag(24), flag(36), flag(26), took(6),  took(3),
                  took(10), took(14), took(18), took(8),  flag(30), took(13), took(16),
                  flag(15), took(5),  took(11), flag(3),  took(15), took(17), took(1),
                  took(7),  took(12), took(4),  flag(28), took(9),  flag(21), flag(32)};

  // Has to come after roomOfSize, because it sizes its list of zoom texts from d.zooms.
  nameLevel3(d);

  auto& z = d.zoomViews;
  // --- scene 1 ---
  z[1] = switchGridBehindTap({.zoom = 1,
                              .grid = {.handler = "CLICK_Z_1_CLIP_FUNCTION",
                                       .check = "Z_1_CLIP_Function",
                                       .switches = 10,
                                       .targets = {1, 2, 2, 2, 1, 2, 1, 2, 1, 2},
                                       .gate = 2,
                                       .solved = 3},
                              .offers = {2}});
  z[2].n = 2;
  z[2].indicator = {{22, "a2"}};
  z[2].labels = replayedReveal({.stageFlag = 22, .rest = stopHere(), .mark = startMark(22)});
  // Flag 36 is the one item 18 sets in its use record. Flag 38, the open door, also switches the
  // first wall's text.
  z[3] = exitZoom({.zoom = 3, .door = {.finalUse = 36, .closed = 37, .open = 38}});
  z[4] = itemStage({.zoom = 4, .stageFlag = 25});
  z[5] = itemStage({.zoom = 5, .stageFlag = 11, .offers = {6}});
  z[6].n = 6;
  // Flag 5 stands for the cloth being off and flag 7 for the solved piano. The tap plays on from
  // "a1" to "a2", which marks 5; the lock's solveLabel "a6" marks 7, and "a7" then offers item 3.
  z[6].indicator = {{7, "a3"}, {5, "a2"}};
  // "a3" replays the opening on every later visit, or goes straight to the settled label once
  // solved: the test comes first so that an unsolved lock's replay is not stopped.
  z[6].labels = {{"a1", {entry(5, "a3"), armTap()}},
                 {"a2", {startMark(5)}},
                 {"a3", {entry(7, "a7"), replayMark(5)}},
                 {"a4", {blockMark()}},
                 {"a5", {entry(7, "a7"), restore(), armLock()}},
                 {"a6", {startMark(7)}},
                 {"a7", {endMark({3})}}};
  z[6].tap = TapHandler{.play = true};
  z[6].puzzle = SequenceLock{.handler = "Z6_ORDER_CLICK",
                               .prefix = "Z6_",
                               .pieces = 7,
                               .targets = {1, 7},
                               .gate = 4,
                               .useUp = 2,
                               .solved = 7,
                               .solveLabel = "a6"};
  z[7] = itemStage({.zoom = 7, .stageFlag = 19, .offers = {10}});
  // Targets are wheel positions counted from 1, one for each wheel and none above the number of
  // positions. Here 3 2 4 1 6 5 is what zoom 24 displays once item 13 has set flag 27, the gate.
  z[8] = wheelsInSubView({.zoom = 8,
                          .lock = {.targetsName = "Z8_FIN_ARR",
                                   .wheels = 6,
                                   .positions = 6,
                                   .targets = {3, 2, 4, 1, 6, 5},
                                   .gate = 27,
                                   .solved = 28},
                          .offers = {14}});
  z[9] = wheelsInSubView({.zoom = 9,
                          .lock = {.targetsName = "Z9_FIN_ARR",
                                   .wheels = 4,
                                   .positions = 7,
                                   .targets = {5, 7, 2, 6},
                                   .gate = 34,
                                   .solved = 35,
                                   .useUp = 17},
                          .offers = {18}});
  // --- scene 2 ---
  z[10] = itemStage({.zoom = 10, .stageFlag = 16, .offers = {8}});
  z[11] = itemStage({.zoom = 11, .stageFlag = 29});
  z[12] = wheelsInSubView({.zoom = 12,
                           .lock = {.targetsName = "Z12_FIN_ARR",
                                    .wheels = 4,
                                    .positions = 6,
                                    .targets = {3, 2, 6, 5},
                                    .gate = 25,
                                    .solved = 26},
                           .offers = {13}});
  z[13].n = 13;
  z[13].indicator = {{32, "a2"}};
  z[13].labels = {{"a1", {entry(32, "a3"), armLock()}},
                  {"a2", {blockMark()}},
                  {"a3", {endMark({16})}}};
  // One piece listed five times as target means five rings of the same bell, the number on the
  // card in zoom 27. More or fewer rings are set by the length of this list.
  z[13].puzzle = SequenceLock{.handler = "Z13_ORDER_CLICK",
                                .prefix = "Z13_",
                                .pieces = 1,
                                .targets = {1, 1, 1, 1, 1},
                                .gate = 31,
                                .solved = 32,
                                .solveLabel = "a2"};
  z[14].n = 14;
  z[14].indicator = {{14, "a3"}, {13, "a2"}};
  // Flag 12 marks the glass off, 13 the socket filled and 14 the tiles solved. On a later visit
  // the entry tests pass over finished stages: with 12 and 13 set, "a1" leads to "a2" and that to
  // "a4", where the tiles are restored and the lock armed; with 14 too, "a4" leads to "a6". In
  // "a2" the test has to precede stopHere, or the zoom would halt there again.
  z[14].labels = {{"a1", {entry(12, "a2"), armTap()}},
                  {"a2", {entry(13, "a4"), stopHere()}},
                  {"a3", {blockMark(), setFlag(13)}},
                  {"a4", {entry(14, "a6"), restore(), armLock()}},
                  {"a5", {blockMark()}},
                  {"a6", {endMark()}}};
  z[14].tap = TapHandler{.setFlag = 12};
  // Swapping only exchanges tiles, so the targets must be a reordering of the start frames. No
  // tile starts in its place: the first shows 1 and wants 6, the fourth shows 4 and wants 1. The
  // solved flag 14 is also the gate of the grid in zoom 21.
  z[14].puzzle = TileSwap{.prefix = "Z_14_CLIP_",
                            .targetsName = "Z14_FIN_ARR",
                            .tiles = 6,
                            .startFrames = {1, 2, 3, 4, 5, 6},
                            .targets = {6, 5, 4, 1, 2, 3},
                            .solved = 14};
  z[15] = itemStage({.zoom = 15, .stageFlag = 10, .offers = {5}});
  // In a grid's targets 1 is a switch left down and 2 one that is up, row by row. Here 1 1 2, 2 1
  // 1, 1 2 1 gives the 3rd, the 1st and the 2nd up, as the lamp shade in zoom 26 tells.
  z[16] = switchGridBehindTap({.zoom = 16,
                               .grid = {.handler = "CLICK_Z_16_CLIP_FUNCTION",
                                        .check = "Z_16_CLIP_Function",
                                        .switches = 9,
                                        .targets = {1, 1, 2, 2, 1, 1, 1, 2, 1},
                                        .gate = 20,
                                        .solved = 21},
                               .offers = {11}});
  z[17] = itemStage({.zoom = 17, .stageFlag = 2});
  z[18] = wheelsInSubView({.zoom = 18,
                           .lock = {.targetsName = "Z18_FIN_ARR",
                                    .wheels = 2,
                                    .positions = 9,
                                    .targets = {5, 8},
                                    .gate = 29,
                                    .solved = 30},
                           .offers = {15}});
  // --- scene 3 ---
  z[19] = itemStage({.zoom = 19, .stageFlag = 33, .offers = {17}});
  z[20] = spotSearchView({.zoom = 20, .search = {.spots = 7, .solved = 1}, .offers = {1}});
  z[21] = switchGridBehindTap({.zoom = 21,
                               .grid = {.handler = "CLICK_Z_21_CLIP_FUNCTION",
                                        .check = "Z_21_CLIP_Function",
                                        .switches = 12,
                                        .targets = {1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1},
                                        .gate = 14,
                                        .solved = 15},
                               .offers = {7}});
  // Targets are lamp numbers in the order of tapping. The lamps are 1 red, 2 green, 3 blue and 4
  // yellow, so 3 1 4 2 is blue, red, yellow, green, the order on the plate in zoom 2.
  z[22] = lightingPath({.zoom = 22,
                        .openedFlag = 23,
                        .lock = {.handler = "Z_22_CLIP_ORDER_CLICK",
                                 .prefix = "Z_22_CLIP_",
                                 .pieces = 4,
                                 .targets = {3, 1, 4, 2},
                                 .gate = 22,
                                 .restartOnMiss = true,
                                 .lights = true,
                                 .solved = 24,
                                 .solveLabel = "a3"},
                        .offers = {12}});
  z[23].n = 23;
  z[23].indicator = {{9, "a3"}, {8, "a2"}};
  z[23].labels = {{"a1", {entry(8, "a3"), stopHere()}},
                  {"a2", {startMark(8)}},
                  {"a3", {entry(9, "a5"), restore(), armLock()}},
                  {"a4", {startMark(9)}},
                  {"a5", {endMark({4})}}};
  // No gate is given: the zoom rests at "a1" until item 3 has set flag 8, and the lock is armed
  // only at "a3". A single target, button 7, solves it.
  z[23].puzzle = SequenceLock{.handler = "Z23_ORDER_CLICK",
                                .prefix = "Z23_",
                                .pieces = 8,
                                .targets = {7},
                                .solved = 9,
                                .solveLabel = "a4"};
  z[24] = itemStage({.zoom = 24, .stageFlag = 27});
  z[25] = wheelsInSubView({.zoom = 25,
                           .lock = {.targetsName = "Z25_FIN_ARR",
                                    .wheels = 4,
                                    .positions = 7,
                                    .targets = {7, 1, 2, 6},
                                    .gate = 17,
                                    .solved = 18,
                                    .useUp = 8},
                           .offers = {9}});
  z[26] = itemStage({.zoom = 26, .stageFlag = 20});
  z[27].n = 27;
  z[27].indicator = {{31, "a2"}};
  z[27].labels = replayedReveal({.stageFlag = 31, .rest = stopHere(), .mark = startMark(31)});

  // The slots follow inWinItems: views 1, 2 and 3 belong to items 2, 8 and 17. Their clue flags 4,
  // 17 and 34 are the gates of the locks in zooms 6, 25 and 9, so those locks depend on the player
  // having seen the clue.
  d.inspectionViews = {{}, clueView({.frame = 1, .clueFlag = 4}),
                       tappedClueView({.frame = 2, .clueFlag = 17}),
                       tappedClueView({.frame = 3, .clueFlag = 34})};
  return d;
}

}  // namespace

const RoomData& level3() {
  static const RoomData room = build();
  return room;
}

}  // namespace rooms
