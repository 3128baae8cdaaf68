// Room 2: 18 items, 23 zoom views, 25 event flags, no inspected items. One chain leads from
// zoom 6's shelf (item 1) to the exit door of zoom 20 (item 18); zoom 19 can be opened at any
// time. Four digit-wheel locks, each opened by a code another zoom shows once its item is used.
#include "engine/builders.h"

namespace rooms {

using namespace engine;

void nameLevel2(RoomData& d);  // words.cpp

namespace {

// Item and flag numbers rise along the chain: item 1 has flag 1 in zoom 10, which offers item 2,
// used with flag 2 in zoom 5, and so on to item 18 and the exit door.
RoomData build() {
  RoomData d = roomOfSize({.level = 2,
                           .storeName = "survival_02",
                           .items = 18,
                           .flags = 25,
                           .zooms = 23,
                           .scenes = {{{1, 9}, {10, 16}, {17, 23}}}});
  // Each of the 18 items has a record, since none is inspected. A record's flag comes back as a
  // stage flag, or the door's finalUse, of the zoom it names.
  d.useRecords[1] = zoomUse({.flag = 1, .zoom = 10});
  d.useRecords[2] = zoomUse({.flag = 2, .zoom = 5});
  d.useRecords[3] = zoomUse({.flag = 3, .zoom = 12});
  d.useRecords[4] = zoomUse({.flag = 5, .zoom = 23});
  d.useRecords[5] = zoomUse({.flag = 6, .zoom = 16});
  d.useRecords[6] = zoomUse({.flag = 7, .zoom = 2});
  d.useRecords[7] = zoomUse({.flag = 9, .zoom = 17});
  d.useRecords[8] = zoomUse({.flag = 10, .zoom = 15});
  // Zoom 11 takes two items in turn: item 10 with flag 13 for the first stage, then item 9 with
  // flag 14 for the second, hence the label a3 here.
  d.useRecords[9] = zoomUse({.flag = 14, .zoom = 11, .label = "a3"});
  d.useRecords[10] = zoomUse({.flag = 13, .zoom = 11});
  d.useRecords[11] = zoomUse({.flag = 15, .zoom = 9});
  d.useRecords[12] = zoomUse({.flag = 16, .zoom = 21});
  d.useRecords[13] = zoomUse({.flag = 17, .zoom = 3});
  d.useRecords[14] = zoomUse({.flag = 18, .zoom = 13});
  d.useRecords[15] = zoomUse({.flag = 19, .zoom = 4});
  d.useRecords[16] = zoomUse({.flag = 20, .zoom = 18});
  d.useRecords[17] = zoomUse({.flag = 21, .zoom = 8});
  d.useRecords[18] = zoomUse({.flag = 23, .zoom = 20});

  using C = Condition;
  auto flag = [](int h) { return std::vector<C>{{C::Flag, h}}; };
  auto took = [](int k) { return std::vector<C>{{C::Taken, k}}; };
  // Indexed by zoom, slot 0 unused. The code zooms 2, 8, 12 and 15 give no item and finish when
  // their lock is solved: zoom 12 waits for flag 4, set by zoom 1's wheels. Zoom 20 finishes with
  // flag 23, the use of the exit key's item 18.
  d.completion = {{},       took(4),  flag(8),  took(14), took(16), took(3),  took(1),  took(18),
                  flag(22), took(12), took(2),  took(11), flag(4),  took(15), took(7),  flag(11),
                  took(6),  took(8),  took(17), took(10), flag(23), took(13), took(9),  took(5)};

  nameLevel2(d);

  auto& z = d.zoomViews;
  // --- wall 1 ---
  z[1] = wheelsInSubView({.zoom = 1,
                          .lock = {.targetsName = "Z1_FIN_ARR",
                                   .wheels = 3,
                                   .positions = 10,
                                   .targets = {5, 10, 3},
                                   .gate = 3,
                                   .solved = 4},
                          .offers = {4}});
  z[2] = itemStage({.zoom = 2, .stageFlag = 7});
  z[3] = itemStage({.zoom = 3, .stageFlag = 17, .offers = {14}});
  z[4] = itemStage({.zoom = 4, .stageFlag = 19, .offers = {16}});
  z[5] = itemStage({.zoom = 5, .stageFlag = 2, .offers = {3}});
  // The chain starts here: item 1 is offered without any flag.
  z[6] = openShelf({.zoom = 6, .offers = {1}});
  // Item 17 sets up the code in zoom 8 with flag 21, the gate here; solving gives item 18 for the
  // exit.
  z[7] = wheelsInSubView({.zoom = 7,
                          .lock = {.targetsName = "Z7_FIN_ARR",
                                   .wheels = 3,
                                   .positions = 9,
                                   .targets = {6, 9, 8},
                                   .gate = 21,
                                   .solved = 22},
                          .offers = {18}});
  z[8] = itemStage({.zoom = 8, .stageFlag = 21});
  z[9] = itemStage({.zoom = 9, .stageFlag = 15, .offers = {12}});
  // --- wall 2 ---
  z[10] = itemStage({.zoom = 10, .stageFlag = 1, .offers = {2}});
  // The first and second flags must be those of items 10 and 9 in the use records; item 11 comes
  // after both.
  z[11] = twoItemStages({.zoom = 11, .firstFlag = 13, .secondFlag = 14, .offers = {11}});
  z[12] = itemStage({.zoom = 12, .stageFlag = 3});
  z[13] = itemStage({.zoom = 13, .stageFlag = 18, .offers = {15}});
  // Zoom 2 carries the code for these wheels, so its stage flag 7 is the gate.
  z[14] = wheelsInSubView({.zoom = 14,
                           .lock = {.targetsName = "Z14_FIN_ARR",
                                    .wheels = 3,
                                    .positions = 6,
                                    .targets = {4, 5, 6},
                                    .gate = 7,
                                    .solved = 8},
                           .offers = {7}});
  z[15] = itemStage({.zoom = 15, .stageFlag = 10});
  z[16] = itemStage({.zoom = 16, .stageFlag = 6, .offers = {6}});
  // --- wall 3 ---
  z[17] = itemStage({.zoom = 17, .stageFlag = 9, .offers = {8}});
  z[18] = itemStage({.zoom = 18, .stageFlag = 20, .offers = {17}});
  // Opened by a tap, so flag 12 has no use record. Its item 10 is needed for zoom 11, so the chain
  // cannot pass there until this zoom has been visited.
  z[19] = tapStage({.zoom = 19, .stageFlag = 12, .offers = {10}});
  // 23 must match the flag in useRecords[18] and the completion entry of zoom 20.
  z[20] = exitZoom({.zoom = 20, .door = {.finalUse = 23, .closed = 24, .open = 25}});
  z[21] = itemStage({.zoom = 21, .stageFlag = 16, .offers = {13}});
  // Gate 10 is the stage flag of zoom 15. The item offered, 9, waits for item 10 to be used in
  // zoom 11 first.
  z[22] = wheelsInSubView({.zoom = 22,
                           .lock = {.targetsName = "Z22_FIN_ARR",
                                    .wheels = 3,
                                    .positions = 5,
                                    .targets = {5, 3, 4},
                                    .gate = 10,
                                    .solved = 11},
                           .offers = {9}});
  z[23] = itemStage({.zoom = 23, .stageFlag = 5, .offers = {5}});
  return d;
}

}  // namespace

const RoomData& level2() {
  // One shared copy, made on the first call; later calls return the same room.
  static const RoomData room = build();
  return room;
}

}  // namespace rooms
