// Room 1: 24 items, 28 zoom views, 41 event flags, seven inspected items. One chain of events
// leads from zoom 22's box (item 1) to the exit door of zoom 27 (item 24).
#include "engine/builders.h"

namespace rooms {

using namespace engine;

void nameLevel1(RoomData& d);  // words.cpp

namespace {

// Flags and items are numbered along the chain, so it can be followed by its numbers: zoom 22's
// flag 1 leads to item 1, whose use has flag 2 in zoom 13, which offers item 2, used in zoom 2
// with flag 4. The same number stands in several tables, so a change to one must be carried
// through use records, completion, views and words.
RoomData build() {
  // The scene ranges meet without a gap (1 to 9, 10 to 20, 21 to 28), so each zoom belongs to
  // exactly one wall.
  RoomData d = roomOfSize({.level = 1,
                           .storeName = "survival_01",
                           .items = 24,
                           .flags = 41,
                           .zooms = 28,
                           .scenes = {{{1, 9}, {10, 20}, {21, 28}}}});
  // The flag of a record comes back in the view it names: item 5 has flag 11 and zoom 3, and zoom
  // 3 is built with stageFlag 11. Items 4, 10, 12, 14, 18, 20 and 23 have no record; they are the
  // ones listed in inWinItems.
  d.useRecords[1] = zoomUse({.flag = 2, .zoom = 13});
  d.useRecords[2] = zoomUse({.flag = 4, .zoom = 2});
  d.useRecords[3] = zoomUse({.flag = 6, .zoom = 10});
  d.useRecords[5] = zoomUse({.flag = 11, .zoom = 3});
  d.useRecords[6] = zoomUse({.flag = 13, .zoom = 28});
  d.useRecords[7] = zoomUse({.flag = 14, .zoom = 21});
  d.useRecords[8] = zoomUse({.flag = 15, .zoom = 1});
  // The hammer belongs to zoom 12's second half, after its wheels, so the record names a4, the
  // label that holds entry(18).
  d.useRecords[9] = zoomUse({.flag = 18, .zoom = 12, .label = "a4"});
  d.useRecords[11] = zoomUse({.flag = 22, .zoom = 11});
  d.useRecords[13] = zoomUse({.flag = 26, .zoom = 16});
  d.useRecords[15] = zoomUse({.flag = 29, .zoom = 25});
  d.useRecords[16] = zoomUse({.flag = 30, .zoom = 20});
  // This item is used on inspection view 5 and not in a zoom; its flag 32 is also the gate of zoom
  // 7's wheels.
  d.useRecords[17] = windowUse({.flag = 32, .frame = 5});
  d.useRecords[19] = zoomUse({.flag = 34, .zoom = 15});
  d.useRecords[21] = zoomUse({.flag = 36, .zoom = 19});
  d.useRecords[22] = zoomUse({.flag = 37, .zoom = 9});
  d.useRecords[24] = zoomUse({.flag = 39, .zoom = 27});

  // The position is the number of the inspection view: item 18 stands at 5 and so belongs to
  // inspectionViews[5].
  d.inWinItems = {0, 4, 10, 12, 14, 18, 20, 23};
  // The 21 and 24 at the end are the items that views 6 and 7 hold inside.
  d.inWinUses = {{}, {{1}, {0}}, {{1}, {0}}, {{1}, {0}}, {{1}, {0}},
                 {{1}, {0}}, {{0}, {21}}, {{0}, {24}}};

  using C = Condition;
  auto flag = [](int h) { return std::vector<C>{{C::Flag, h}}; };
  auto took = [](int k) { return std::vector<C>{{C::Taken, k}}; };
  // One entry per zoom, slot 0 unused. A zoom that gives an item is finished when the item is
  // taken. One that only shows a code (1, 3, 8, 10, 14) is finished when the lock needing that
  // code is solved: zoom 1 waits for flag 17, zoom 12's wheels, and not for its own flag 15.
  d.completion = {{},       flag(17), took(3),  flag(12), took(9),  took(15), took(11), took(19),
                  flag(10), took(23), flag(7),  took(12), took(10), took(2),  flag(5),  took(20),
                  took(14), took(6),  took(18), took(22), took(17), took(8),  took(1),  took(4),
                  took(13), took(16), took(5),  flag(39), took(7)};

  // Sizes its table of zooms from d.zooms, so it has to come after roomOfSize.
  nameLevel1(d);

  auto& z = d.zoomViews;
  // --- scene 1 ---
  z[1].n = 1;
  z[1].indicator = {{15, "a2"}};
  z[1].labels = replayedReveal({.stageFlag = 15, .rest = stopHere(), .mark = startMark(15)});
  z[2].n = 2;
  z[2].indicator = {{5, "a3"}, {4, "a2"}};
  // Two stages in a row: flag 4 leads from a1 to a3 and flag 5 from a3 to a5, where item 3 is
  // offered. The lock is armed at a3, so the knob has to be on before it can be turned.
  z[2].labels = {{"a1", {entry(4, "a3"), stopHere()}},
                 {"a2", {startMark(4)}},
                 {"a3", {entry(5, "a5"), restore(), armLock()}},
                 {"a4", {startMark(5)}},
                 {"a5", {endMark({3})}}};
  // Piece 1 is the red LEFT button and piece 2 the blue RIGHT one, so the targets read three times
  // left, then twice right, as the arrows in zoom 14 do. Gate 3 is the flag of zoom 14's clueMark.
  z[2].puzzle = SequenceLock{.handler = "Z2_ORDER_CLICK",
                               .prefix = "Z_2_CLIP_",
                               .pieces = 2,
                               .targets = {1, 1, 1, 2, 2},
                               .gate = 3,
                               .turnsWheel = true,
                               .solved = 5,
                               .solveLabel = "a4"};
  z[3] = itemStage({.zoom = 3, .stageFlag = 11});
  z[4].n = 4;
  z[4].hotspotItems = {9};
  z[4].labels = {{"a1", {endMark({9})}}};
  // Gate 27 is the clue flag of inspection view 4, the photo showing 7 3 5 9. useUp names that
  // photo, item 14, which no other step of the room needs.
  z[5] = wheelsInSubView({.zoom = 5,
                          .lock = {.targetsName = "Z5_FIN_ARR",
                                   .wheels = 4,
                                   .positions = 10,
                                   .targets = {7, 3, 5, 9},
                                   .gate = 27,
                                   .solved = 28,
                                   .useUp = 14},
                          .offers = {15}});
  // Pieces count along rows of five: 1 to 5 is the top row, 10, 15 and 20 go down the right side,
  // 19 and 18 back along the bottom, and 13 (18 - 5) is the tile above. View 2, the map, tells
  // this path and carries gate 19.
  z[6] = lightingPath({.zoom = 6,
                       .openedFlag = 20,
                       .lock = {.handler = "Z_6_CLIP_ORDER_CLICK",
                                .prefix = "Z_6_CLIP_",
                                .pieces = 20,
                                .targets = {1, 2, 3, 4, 5, 10, 15, 20, 19, 18, 13},
                                .gate = 19,
                                .restartOnMiss = true,
                                .lights = true,
                                .useUp = 10,
                                .solved = 21,
                                .solveLabel = "a3"},
                       .offers = {11},
                       .openedLook = "a3"});
  // Wheel positions count from 1, so target 8 is the last of the 8. The code is the one on the
  // scroll under flag 32.
  z[7] = wheelsInSubView({.zoom = 7,
                          .lock = {.targetsName = "Z7_FIN_ARR",
                                   .wheels = 3,
                                   .positions = 8,
                                   .targets = {8, 7, 3},
                                   .gate = 32,
                                   .solved = 33,
                                   .useUp = 18},
                          .offers = {19}});
  z[8].n = 8;
  z[8].indicator = {{9, "a2"}};
  z[8].labels = replayedReveal({.stageFlag = 9, .rest = armLock(), .mark = setFlag(9)});
  // One piece pressed five times: the number of targets is the number of knocks that the letter of
  // view 1 asks for.
  z[8].puzzle = SequenceLock{.handler = "Z8_ORDER_CLICK",
                               .prefix = "Z8_",
                               .pieces = 1,
                               .targets = {1, 1, 1, 1, 1},
                               .gate = 8,
                               .useUp = 4,
                               .solved = 9,
                               .solveLabel = "a2"};
  z[9] = itemStage({.zoom = 9, .stageFlag = 37, .offers = {23}});
  // --- scene 2 ---
  z[10] = itemStage({.zoom = 10, .stageFlag = 6});
  z[11] = itemStage({.zoom = 11, .stageFlag = 22, .offers = {12}});
  z[12].n = 12;
  z[12].indicator = {{18, "a3"}, {17, "a2"}};
  // Flag 16 (flap tapped) leads from a1 to a2, 17 (wheels solved) to a4 and 18 (hammer used) to
  // a6, where item 10 is offered. Only a2 arms the lock, so the wheels come after the flap.
  z[12].labels = {{"a1", {entry(16, "a2"), armTap()}},
                  {"a2", {entry(17, "a4"), armLock()}},
                  {"a3", {startMark(17), clearDown()}},
                  {"a4", {entry(18, "a6"), restore()}},
                  {"a5", {startMark(18)}},
                  {"a6", {endMark({10})}}};
  z[12].tap = TapHandler{.setFlag = 16, .setDown = true};
  // The targets are the digits on zoom 1's television, and that zoom's flag 15 is the gate.
  z[12].puzzle = WheelLock{.targetsName = "Z12_FIN_ARR",
                           .wheels = 5,
                           .positions = 9,
                           .targets = {6, 4, 5, 2, 7},
                           .gate = 15,
                           .solved = 17};
  z[13] = itemStage({.zoom = 13, .stageFlag = 2, .offers = {2}});
  z[14].n = 14;
  z[14].labels = {{"a1", {clueMark(3)}}};
  z[15] = itemStage({.zoom = 15, .stageFlag = 34, .offers = {20}});
  z[16] = itemStage({.zoom = 16, .stageFlag = 26, .offers = {14}});
  z[17] = wheelsInSubView({.zoom = 17,
                          .lock = {.targetsName = "Z17_FIN_ARR",
                                   .wheels = 3,
                                   .positions = 8,
                                   .targets = {8, 4, 6},
                                   .gate = 11,
                                   .solved = 12},
                          .offers = {6}});
  z[18].n = 18;
  z[18].indicator = {{31, "a2"}};
  z[18].labels = {{"a1", {entry(31, "a3"), armTap()}}, {"a2", {startMark(31)}}, {"a3", {endMark({18})}}};
  z[18].tap = TapHandler{.play = true};
  z[19] = itemStage({.zoom = 19, .stageFlag = 36, .offers = {22}});
  z[20] = itemStage({.zoom = 20, .stageFlag = 30, .offers = {17}});
  // --- scene 3 ---
  z[21] = itemStage({.zoom = 21, .stageFlag = 14, .offers = {8}});
  z[22].n = 22;
  z[22].indicator = {{1, "a2"}};
  z[22].labels = {{"a1", {entry(1, "a3"), armTap()}}, {"a2", {startMark(1)}}, {"a3", {endMark({1})}}};
  z[22].tap = TapHandler{.play = true};
  // Code and gate both come from zoom 10: its lamp shows 1 7 4 2 6 5 under flag 6.
  z[23] = wheelsInSubView({.zoom = 23,
                          .lock = {.targetsName = "Z23_FIN_ARR",
                                   .wheels = 6,
                                   .positions = 7,
                                   .targets = {1, 7, 4, 2, 6, 5},
                                   .gate = 6,
                                   .solved = 7},
                          .offers = {4}});
  // The targets are places in this zoom's list of pieces in words.cpp: 9, 10, 3 means hexagon,
  // lightning, star. View 3 tells the same order and carries gate 23, so moving a name in that
  // list breaks the clue.
  z[24] = lightingPath({.zoom = 24,
                        .openedFlag = 24,
                        .lock = {.handler = "Z_24_CLIP_ORDER_CLICK",
                                 .prefix = "Z_24_CLIP_",
                                 .pieces = 10,
                                 .targets = {9, 10, 3, 6, 1, 7, 4, 8, 2, 5},
                                 .gate = 23,
                                 .restartOnMiss = true,
                                 .lights = true,
                                 .useUp = 12,
                                 .solved = 25,
                                 .solveLabel = "a3"},
                        .offers = {13},
                        .openedLook = "a3"});
  z[25] = itemStage({.zoom = 25, .stageFlag = 29, .offers = {16}});
  // Zoom 8's panel shows 8 4 3 7 once its flag 9 is set, and 9 is the gate here.
  z[26] = wheelsInSubView({.zoom = 26,
                          .lock = {.targetsName = "Z26_FIN_ARR",
                                   .wheels = 4,
                                   .positions = 9,
                                   .targets = {8, 4, 3, 7},
                                   .gate = 9,
                                   .solved = 10},
                          .offers = {5}});
  z[27].n = 27;
  // 39 is the flag of the key's use and finishes the zoom in the completion table; 40 comes back
  // in the exitClose of a3, and 41 is the flag for which the third wall is told as having an open
  // door.
  z[27].door = ExitDoor{.finalUse = 39, .closed = 40, .open = 41};
  z[27].labels = {{"a1", {entry(39, "a3"), stopHere()}}, {"a2", {startMark(39)}}, {"a3", {exitClose(40)}}};
  z[28] = itemStage({.zoom = 28, .stageFlag = 13, .offers = {7}});

  // Things that wait for an item answer a tap before it, so that no press goes unheard.
  constexpr double kWordMs = 1600;  // long enough to read a short word
  z[4].answers = {{.part = "books", .label = "a1"}};
  z[3].answers = {{.part = "hitMc", .label = "a1", .says = "saysSmall", .holdMs = kWordMs}};
  z[11].answers = {{.part = "lever", .label = "a1", .says = "saysCoin", .holdMs = kWordMs}};
  z[21].answers = {{.part = "hitMc", .label = "a1", .says = "saysTight", .holdMs = kWordMs}};
  // Both halves share one label, so a tap on either gets the same answer.
  z[25].answers = {{.part = "doorL", .label = "a1"}, {.part = "doorR", .label = "a1"}};
  z[27].answers = {{.part = "handle", .label = "a1", .says = "saysLocked", .holdMs = kWordMs}};

  // The clue flags of views 1 to 4 are the gates of zooms 8, 6, 24 and 5, in that order. Slot 0 is
  // empty so that a view's index equals its frame.
  d.inspectionViews = {{},
                       clueView({.frame = 1, .clueFlag = 8}),
                       clueView({.frame = 2, .clueFlag = 19}),
                       clueView({.frame = 3, .clueFlag = 23}),
                       clueView({.frame = 4, .clueFlag = 27}),
                       {.frame = 5,
                        .labels = {{"a1", {entry(32, "a3"), stopHere()}},
                                   {"a2", {startMark(32)}},
                                   {"a3", {endMark()}}}},
                       openedView({.frame = 6, .stageFlag = 35, .inside = 21}),
                       openedView({.frame = 7, .stageFlag = 38, .inside = 24})};
  return d;
}

}  // namespace

const RoomData& level1() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const RoomData room = build();
  return room;
}

}  // namespace rooms
