// Room 2 played through the driver's pointer path: level 2 unlocked on the prompt, Play on a new
// game, every pickup, drop and lock of the room's chain to the level-complete page, checking
// after each step exactly which flags and pickups it set; a save in the middle, Continue after a
// relaunch; then the wrong paths that matter.
#include <algorithm>
#include <set>

#include "tests/room_walk.h"

namespace {

struct Room2 : RoomWalkOf<2> {};

TEST_F(Room2, TheWholeChainWithASaveAndContinueInTheMiddle) {
  open(6);
  pick(1);
  expectSet("zoom 6's open shelf", {}, {1});
  use(1, 10);
  pick(2);
  expectSet("item 1 on zoom 10", {1}, {2});
  use(2, 5);
  pick(3);
  expectSet("item 2 on zoom 5", {2}, {3});
  use(3, 12);
  expectSet("item 3 on zoom 12 (the lamp shows zoom 1's code)", {3}, {});
  EXPECT_FALSE(inPanel(3)) << "item 3 used up";
  openWheels(1, {5, 10, 3});
  pick(4);
  expectSet("zoom 1's wheels", {4}, {4});

  use(4, 23);
  pick(5);
  expectSet("item 4 on zoom 23", {5}, {5});
  use(5, 16);
  pick(6);
  expectSet("item 5 on zoom 16", {6}, {6});
  use(6, 2);
  expectSet("item 6 on zoom 2 (the engraving shows zoom 14's code)", {7}, {});
  openWheels(14, {4, 5, 6});
  pick(7);
  expectSet("zoom 14's wheels", {8}, {7});

  // Saved by Home in the middle of the room; a relaunch continues it.
  homeSaveAndContinue(1);

  use(7, 17);
  pick(8);
  expectSet("item 7 on zoom 17", {9}, {8});
  use(8, 15);
  expectSet("item 8 on zoom 15 (the mirror shows zoom 22's code)", {10}, {});
  openWheels(22, {5, 3, 4});
  pick(9);
  expectSet("zoom 22's wheels", {11}, {9});

  open(19);
  tapIn(19, "clickmc");
  cmd("wait 2000");
  pick(10);
  expectSet("zoom 19's cloth", {12}, {10});
  use(10, 11);
  EXPECT_EQ(cmd("find " + interior(11))["label"], "a3");
  EXPECT_EQ(cmd("dump")["input"], true) << "zoom 11 rests for its second item";
  expectSet("item 10 on zoom 11", {13}, {});
  close();
  use(9, 11);
  pick(11);
  expectSet("item 9 on zoom 11", {14}, {11});

  struct Step {
    int item, zoom, flag, offered;
  };
  for (Step s : {Step{11, 9, 15, 12}, Step{12, 21, 16, 13}, Step{13, 3, 17, 14}, Step{14, 13, 18, 15},
                 Step{15, 4, 19, 16}, Step{16, 18, 20, 17}}) {
    use(s.item, s.zoom);
    pick(s.offered);
    expectSet("item " + std::to_string(s.item) + " on zoom " + std::to_string(s.zoom), {s.flag},
              {s.offered});
  }
  use(17, 8);
  expectSet("item 17 on zoom 8 (the monitor shows zoom 7's code)", {21}, {});
  openWheels(7, {6, 9, 8});
  pick(18);
  expectSet("zoom 7's wheels", {22}, {18});

  open(20);
  drop(18, 20);
  expectSet("item 18 on zoom 20", {23}, {});
  ASSERT_TRUE(waitFor([&] { return lvl()->room().openZoom() == 0; }, 3000)) << "the exit view closes by itself";
  ASSERT_TRUE(waitFor([&] { return lvl()->room().flag(25) == 1; }, 1000));
  EXPECT_TRUE(shellField("LevelCompletbg"));
  EXPECT_FALSE(cmd("find RightBtn")["visible"].get<bool>());
  EXPECT_FALSE(cmd("find LeftBtn")["visible"].get<bool>());
  expectSet("the exit view closes and the door opens", {24, 25}, {});
  ASSERT_TRUE(waitFor([&] { return levelClip(2).currentLabel() == "FinalPage"; }, 10000));
  EXPECT_EQ(cmd("find total_txt")["text"], std::to_string(lvl()->score()));
  EXPECT_EQ(session->stores().open("survival_01")->size(), 0u);
  EXPECT_EQ(session->stores().open("survival_03")->size(), 0u);
}

// The codes of zooms 14 and 22 share digits: each lock takes only its own.
TEST_F(Room2, AWheelLockTakesOnlyItsOwnCodeAndOnlyOnceItsGateIsSet) {
  struct Case {
    const char* what;
    int zoom;
    int gate;  // 0: leave the gate flag clear
    std::vector<int> entered;
    bool solves;
  };
  const Case cases[] = {
      {"zoom 1's code before the lamp is lit", 1, 0, {5, 10, 3}, false},
      {"zoom 14 given zoom 22's code", 14, 7, {5, 3, 4}, false},
      {"zoom 22 given zoom 14's digits", 22, 10, {4, 5, 5}, false},
      {"zoom 7's code with a wheel one short", 7, 21, {6, 9, 7}, false},
      {"zoom 22's own code", 22, 10, {5, 3, 4}, true},
  };
  const std::map<int, int> solvedFlag{{1, 4}, {7, 22}, {14, 8}, {22, 11}};
  for (const Case& c : cases) {
    if (c.gate) lvl()->setFlag(c.gate);
    snapshot();
    openWheels(c.zoom, c.entered);
    expectSet(c.what, c.solves ? std::set<int>{solvedFlag.at(c.zoom)} : std::set<int>{}, {});
    close();
    EXPECT_EQ(lvl()->room().openZoom() != 0, !c.solves) << c.what << ": Down leaves the wheels first";
    if (lvl()->room().openZoom() != 0) close();
  }
  // A half-turned lock shows every wheel on its first frame when it is opened again.
  open(14);
  tapIn(14, "clickmc");
  EXPECT_EQ(cmd("find " + interior(14) + ".c1")["frame"], 1);
  close();
  EXPECT_EQ(cmd("find " + interior(14))["label"], "a1") << "Down leaves the wheels first";
}

TEST_F(Room2, WrongDropsAndFinishedZoomsChangeNothing) {
  // Item 9 on zoom 11 before its handle (item 10) is a miss and comes back to the panel.
  lvl()->give(9);  // its icon into the panel's first slot
  snapshot();
  use(9, 11);
  expectSet("item 9 on zoom 11 before item 10", {}, {});
  EXPECT_EQ(lvl()->room().panel(), std::vector<int>{9});
  EXPECT_EQ(cmd("find " + interior(11))["label"], "a1");
  // An item dropped on another zoom's target is a miss too.
  open(6);
  pick(1);
  snapshot();
  use(1, 5);
  expectSet("item 1 on zoom 5", {}, {});
  EXPECT_TRUE(inPanel(1));
  // The shelf of zoom 6 is finished once its item is taken: it no longer opens.
  close();
  scene(1);
  EXPECT_EQ(lvl()->room().finished(6), 1);
  cmd("tap m6");
  EXPECT_EQ(lvl()->room().openZoom(), 0);
  // The lamp stays open to read after its bulb is in, until zoom 1's lock is solved.
  lvl()->setFlag(3);
  open(12);
  EXPECT_EQ(cmd("find " + interior(12))["label"], "a3");
  close();
  lvl()->setFlag(4);
  scene(1);
  scene(2);
  EXPECT_EQ(lvl()->room().finished(12), 1);
  cmd("tap m12");
  EXPECT_EQ(lvl()->room().openZoom(), 0);
}

}  // namespace
