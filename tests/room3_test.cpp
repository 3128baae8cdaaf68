// Room 3 played through the driver's pointer path: level 3 unlocked, Play, every step of the
// room's single chain to the level-complete page, checking after each step exactly which flags
// and pickups it set, with a Home save and Continue after a relaunch in the middle. Then the
// wrong paths that matter, and the exit door's scene-state script run a second time.
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include "tests/room_walk.h"

namespace {

struct Room3 : RoomWalkOf<3> {
  // A drop here is always followed by the interior's play.
  void drop(int k, int n) {
    RoomWalk::drop(k, n);
    cmd("wait 2000");
  }
  void sequence(int n, std::vector<int> pieces) { RoomWalk::sequence(n, std::move(pieces), 400); }
  // Opens zoom n's switch panel and flips up every switch whose target is frame 2.
  void switches(int n, std::vector<int> pattern) {
    open(n);
    tapIn(n, "clickmc");
    cmd("frames 2");
    for (size_t i = 0; i < pattern.size(); ++i)
      if (pattern[i] == 2) tapIn(n, "c" + std::to_string(i + 1));
    cmd("wait 2000");
  }
  void swapTiles(int a, int b) {
    tapIn(14, "m" + std::to_string(a));
    tapIn(14, "m" + std::to_string(b));
    cmd("wait 600");
  }
  void findSpots(std::vector<int> spots) {
    for (int s : spots) {
      tapIn(20, "a" + std::to_string(s));
      cmd("wait 600");
    }
  }
};

const std::vector<int> kGrid1 = {1, 2, 2, 2, 1, 2, 1, 2, 1, 2};
const std::vector<int> kGrid16 = {1, 1, 2, 2, 1, 1, 1, 2, 1};
const std::vector<int> kGrid21 = {1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1};

TEST_F(Room3, TheWholeChainWithASaveAndContinueInTheMiddle) {
  open(20);
  findSpots({7, 1, 2, 3, 4, 5, 6});
  cmd("wait 2000");
  pick(1);
  expectSet("zoom 20's spot search", {1}, {1});
  use(1, 17);
  expectSet("item 1 on zoom 17 (the cabinet shows zoom 1's switches)", {2}, {});
  switches(1, kGrid1);
  pick(2);
  expectSet("zoom 1's switch grid", {3}, {2});

  inspect(2);
  closeWindow();
  expectSet("item 2 inspected", {4}, {});
  open(6);
  tapIn(6, "clickmc");
  cmd("wait 2000");
  expectSet("zoom 6's curtain", {5}, {});
  sequence(6, {1, 7});
  EXPECT_FALSE(inPanel(2)) << "zoom 6's lock uses item 2 up";
  pick(3);
  expectSet("zoom 6's keys", {7}, {3});

  use(3, 23);
  expectSet("item 3 on zoom 23", {8}, {});
  sequence(23, {7});
  pick(4);
  expectSet("zoom 23's star button", {9}, {4});
  use(4, 15);
  pick(5);
  expectSet("item 4 on zoom 15", {10}, {5});
  use(5, 5);
  pick(6);
  expectSet("item 5 on zoom 5", {11}, {6});

  open(14);
  tapIn(14, "clickmc");
  cmd("frames 2");
  expectSet("zoom 14's glass", {12}, {});
  drop(6, 14);
  expectSet("item 6 on zoom 14", {13}, {});
  for (auto [a, b] : std::vector<std::pair<int, int>>{{1, 4}, {1, 6}, {2, 5}, {3, 6}}) swapTiles(a, b);
  cmd("wait 2000");
  expectSet("zoom 14's tile swap", {14}, {});
  switches(21, kGrid21);
  pick(7);
  expectSet("zoom 21's switch grid", {15}, {7});

  use(7, 10);
  pick(8);
  expectSet("item 7 on zoom 10", {16}, {8});
  inspect(8);
  cmd("tap in_2.clickmc");
  cmd("wait 2000");
  closeWindow();
  expectSet("item 8 opened in the window", {17}, {});
  openWheels(25, {7, 1, 2, 6});
  EXPECT_FALSE(inPanel(8)) << "zoom 25's lock uses item 8 up";
  pick(9);
  expectSet("zoom 25's wheels", {18}, {9});

  // Saved by Home in the middle of the room; a relaunch continues it.
  homeSaveAndContinue(20);

  use(9, 7);
  pick(10);
  expectSet("item 9 on zoom 7", {19}, {10});
  use(10, 26);
  expectSet("item 10 on zoom 26 (the lamp shows zoom 16's switches)", {20}, {});
  switches(16, kGrid16);
  pick(11);
  expectSet("zoom 16's switch grid", {21}, {11});

  use(11, 2);
  expectSet("item 11 on zoom 2 (the moon box shows the lamps' order)", {22}, {});
  open(22);
  tapIn(22, "clickmc");
  cmd("frames 2");
  expectSet("zoom 22's shutter", {23}, {});
  sequence(22, {3, 1, 4, 2});
  pick(12);
  expectSet("zoom 22's lamps", {24}, {12});

  use(12, 4);
  expectSet("item 12 on zoom 4", {25}, {});
  openWheels(12, {3, 2, 6, 5});
  pick(13);
  expectSet("zoom 12's wheels", {26}, {13});
  use(13, 24);
  expectSet("item 13 on zoom 24", {27}, {});
  openWheels(8, {3, 2, 4, 1, 6, 5});
  pick(14);
  expectSet("zoom 8's wheels", {28}, {14});
  use(14, 11);
  expectSet("item 14 on zoom 11", {29}, {});
  openWheels(18, {5, 8});
  pick(15);
  expectSet("zoom 18's wheels", {30}, {15});

  use(15, 27);
  expectSet("item 15 on zoom 27", {31}, {});
  open(13);
  sequence(13, {1, 1, 1, 1, 1});
  pick(16);
  expectSet("zoom 13's bell", {32}, {16});
  use(16, 19);
  pick(17);
  expectSet("item 16 on zoom 19", {33}, {17});
  inspect(17);
  cmd("tap in_3.clickmc");
  cmd("wait 2000");
  closeWindow();
  expectSet("item 17 opened in the window", {34}, {});
  openWheels(9, {5, 7, 2, 6});
  EXPECT_FALSE(inPanel(17)) << "zoom 9's lock uses item 17 up";
  pick(18);
  expectSet("zoom 9's wheels", {35}, {18});

  open(3);
  showIcon(18);
  cmd("drag md18 " + interior(3) + ".hitMc");
  expectSet("item 18 on zoom 3", {36}, {});
  ASSERT_TRUE(waitFor([&] { return lvl()->room().openZoom() == 0; }, 3000)) << "the exit view closes by itself";
  ASSERT_TRUE(waitFor([&] { return lvl()->room().flag(38) == 1; }, 1000));
  EXPECT_TRUE(shellField("LevelCompletbg"));
  EXPECT_FALSE(cmd("find RightBtn")["visible"].get<bool>());
  expectSet("the exit view closes and the door opens", {37, 38}, {});
  ASSERT_TRUE(waitFor([&] { return levelClip(3).currentLabel() == "FinalPage"; }, 10000));
  EXPECT_EQ(cmd("find total_txt")["text"], std::to_string(lvl()->score()));
}

// A close-up covers its wall: a tap beside the thing, where another of the wall's hotspots stands
// under the close-up's backdrop, reaches the close-up, never that hotspot (which would open a
// second view over the first).

// The pieces of a zoom view, by their names in its interior: their frames.
std::vector<int> framesOf(Room3& t, int n, char prefix, int count) {
  std::vector<int> out;
  for (int i = 1; i <= count; ++i)
    out.push_back(t.cmd("find " + Room3::interior(n) + "." + prefix + std::to_string(i))["frame"]);
  return out;
}

TEST_F(Room3, WrongPathsLeaveThingsAsTheyWere) {
  // Zoom 1: the right pattern before its gate is set does nothing, and is not remembered.
  switches(1, kGrid1);
  expectSet("zoom 1's pattern before item 1 was used", {}, {});
  close();
  lvl()->setFlag(2);
  snapshot();
  open(1);
  tapIn(1, "clickmc");
  cmd("frames 2");
  EXPECT_EQ(framesOf(*this, 1, 'c', 10), std::vector<int>(10, 1)) << "reopened, every switch is down";
  // A wrong pattern (one switch off) is left unsolved; flipping the last one back solves it.
  std::vector<int> wrong = kGrid1;
  wrong[9] = 1;
  for (size_t i = 0; i < wrong.size(); ++i)
    if (wrong[i] == 2) tapIn(1, "c" + std::to_string(i + 1));
  cmd("wait 2000");
  expectSet("a wrong switch pattern", {}, {});
  tapIn(1, "c10");
  cmd("wait 2000");
  expectSet("the pattern put right", {3}, {});
  close();

  // Zoom 20: a search half done and left starts again; the rest alone does not solve it.
  open(20);
  findSpots({1, 2, 3});
  close();
  open(20);
  EXPECT_EQ(framesOf(*this, 20, 'a', 7), std::vector<int>(7, 1)) << "every eye hidden again";
  findSpots({4, 5, 6, 7});
  cmd("wait 2000");
  expectSet("four of seven eyes", {}, {});
  findSpots({1, 2, 3});
  cmd("wait 2000");
  expectSet("all seven eyes", {1}, {});
  close();

  // Zoom 14: the knob before the glass was tapped misses; a tile swap left unsolved starts
  // again from the first pictures.
  lvl()->give(6);
  snapshot();
  open(14);
  showIcon(6);
  cmd("drag md6 " + interior(14) + ".clickmc");
  cmd("wait 2000");
  expectSet("item 6 on the glass", {}, {});
  EXPECT_TRUE(inPanel(6)) << "the knob goes back to the panel";
  tapIn(14, "clickmc");
  cmd("frames 2");
  drop(6, 14);
  expectSet("the glass and item 6", {12, 13}, {});
  for (auto [a, b] : std::vector<std::pair<int, int>>{{1, 4}, {1, 6}, {2, 5}}) swapTiles(a, b);
  tapIn(14, "m3");
  tapIn(14, "m3");  // chosen and let go again: nothing swaps
  cmd("wait 600");
  expectSet("three of the four swaps", {}, {});
  close();
  open(14);
  EXPECT_EQ(framesOf(*this, 14, 'm', 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  for (auto [a, b] : std::vector<std::pair<int, int>>{{1, 4}, {1, 6}, {2, 5}, {3, 6}}) swapTiles(a, b);
  cmd("wait 2000");
  expectSet("the four swaps on a fresh opening", {14}, {});
  close();

  // Zoom 6: c1, c7 before item 2 was seen leaves the lock dead until the view is reopened.
  open(6);
  tapIn(6, "clickmc");
  cmd("wait 2000");
  expectSet("zoom 6's curtain", {5}, {});
  sequence(6, {1, 7});
  lvl()->setFlag(4);
  snapshot();
  sequence(6, {1, 7});
  expectSet("zoom 6's keys, spoiled before the clue", {}, {});
  close();
  lvl()->give(2);
  snapshot();
  open(6);
  cmd("wait 1000");
  sequence(6, {1, 7});
  expectSet("zoom 6's keys on a fresh opening", {7}, {});
  EXPECT_FALSE(inPanel(2));
  close();

  // Zoom 22: a wrong lamp restarts the order at once.
  lvl()->setFlag(22);
  snapshot();
  open(22);
  tapIn(22, "clickmc");
  cmd("frames 2");
  expectSet("zoom 22's shutter", {23}, {});
  sequence(22, {3, 2});
  EXPECT_EQ(framesOf(*this, 22, 'c', 4), std::vector<int>(4, 1)) << "every lamp out again";
  sequence(22, {3, 1, 4, 2});
  expectSet("zoom 22 after the restart", {24}, {});
}

// The exit view closes itself and the door opens; should the door's scene-state script run once
// more after the door passed "a3" (the advert pause has begun), the pause must not start again
// and the level-complete page must come once.
struct Room3Exit : Room3 {
  std::ostringstream traces;
  std::streambuf* saved = nullptr;
  void SetUp() override {
    debug = true;
    saved = std::cerr.rdbuf(traces.rdbuf());
    Room3::SetUp();
  }
  void TearDown() override {
    std::cerr.rdbuf(saved);
    Room3::TearDown();
  }
  int count(const std::string& line) {
    std::istringstream in(traces.str());
    int n = 0;
    for (std::string l; std::getline(in, l);)
      if (l.find(line) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(Room3Exit, ASecondSceneStateRunAfterTheDoorOpenedEndsTheLevelOnce) {
  lvl()->give(18);
  open(3);
  cmd("drag md18 " + interior(3) + ".hitMc");
  auto door = [&] { return levelClip(3).descendant("Clip1.m3.m3_2.door"); };
  ASSERT_TRUE(waitFor([&] { return door() && door()->currentLabel() == "a3"; }, 4000));
  ASSERT_EQ(count("ad here"), 1);
  ASSERT_EQ(cmd("find nMc")["label"], "a2") << "the advert pause runs";
  int pauseFrame = cmd("find nMc.ins")["frame"];

  lvl()->rerunSceneState(3);
  cmd("frames 3");
  EXPECT_EQ(count("ad here"), 1) << "no second advert pause";
  EXPECT_GE(cmd("find nMc.ins")["frame"].get<int>(), pauseFrame) << "the pause went on, not back";
  ASSERT_TRUE(waitFor([&] { return levelClip(3).currentLabel() == "FinalPage"; }, 10000));
  int asked = count("showPendingInterstitial");
  cmd("wait 10000");
  EXPECT_EQ(levelClip(3).currentLabel(), "FinalPage");
  EXPECT_EQ(count("ad here"), 1);
  EXPECT_EQ(count("showPendingInterstitial"), asked) << "the level ended once";
}

}  // namespace
