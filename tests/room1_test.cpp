// Room 1 played through the driver's pointer path, from Play on a new game to the level-complete
// page: every pickup, drop, lock and inspection of the room's single chain, checking after each
// step exactly which flags and pickups it set. Then the wrong paths that matter.
#include <algorithm>
#include <set>

#include "tests/room_walk.h"

namespace {

struct Room1 : RoomWalkOf<1> {};

// Steps can't be reordered freely: an item has to be picked before it is used, and each expectSet
// accounts for what was set since the previous check, so a moved step fails two expectations.
// Items 1 to 24 come up in number order.
TEST_F(Room1, TheWholeChainFromPlayToTheLevelCompletePage) {
  open(22);
  tapIn(22, "clickmc");
  cmd("wait 2000");
  pick(1);
  expectSet("zoom 22's tap stage", {1}, {1});
  use(1, 13);
  pick(2);
  expectSet("item 1 on zoom 13", {2}, {2});

  // Flag numbers don't follow the order of play: this drop sets 4, and the clue in zoom 14 sets 3
  // only afterwards.
  use(2, 2);
  expectSet("item 2 on zoom 2", {4}, {});
  open(14);
  expectSet("zoom 14's clue", {3}, {});
  open(2);
  sequence(2, {1, 1, 1, 2, 2}, 1100);
  pick(3);
  expectSet("zoom 2's turning wheel", {5}, {3});

  use(3, 10);
  expectSet("item 3 on zoom 10", {6}, {});
  open(23);
  tapIn(23, "clickmc");
  wheels(23, {1, 7, 4, 2, 6, 5});
  pick(4);
  expectSet("zoom 23's wheels", {7}, {4});

  inspect(4);
  closeWindow();
  expectSet("item 4 inspected", {8}, {});
  open(8);
  sequence(8, {1, 1, 1, 1, 1}, 400);
  // expectSet covers what a step sets, not what leaves the panel, so the removal of item 4 is
  // counted separately.
  EXPECT_EQ(std::count(lvl()->room().panel().begin(), lvl()->room().panel().end(), 4), 0) << "item 4 used up";
  expectSet("zoom 8's five taps", {9}, {});

  open(26);
  tapIn(26, "clickmc");
  wheels(26, {8, 4, 3, 7});
  pick(5);
  expectSet("zoom 26's wheels", {10}, {5});
  use(5, 3);
  expectSet("item 5 on zoom 3", {11}, {});

  open(17);
  tapIn(17, "clickmc");
  wheels(17, {8, 4, 6});
  pick(6);
  expectSet("zoom 17's wheels", {12}, {6});
  use(6, 28);
  pick(7);
  expectSet("item 6 on zoom 28", {13}, {7});
  use(7, 21);
  pick(8);
  expectSet("item 7 on zoom 21", {14}, {8});

  use(8, 1);
  expectSet("item 8 on zoom 1", {15}, {});
  open(4);
  pick(9);
  // A pickup need not set a flag: taking item 9 leaves the flag list empty.
  expectSet("zoom 4's shelf", {}, {9});
  open(12);
  tapIn(12, "clickmc");
  // Opening zoom 12 sets a flag of its own, 16, before the wheels set 17. With zooms 23, 26 and 17
  // the opening tap adds none.
  expectSet("zoom 12 opened", {16}, {});
  wheels(12, {6, 4, 5, 2, 7});
  expectSet("zoom 12's wheels", {17}, {});
  showIcon(9);
  cmd("drag md9 " + interior(12) + ".hitMc");
  cmd("wait 2000");
  pick(10);
  expectSet("item 9 on zoom 12", {18}, {10});

  inspect(10);
  closeWindow();
  expectSet("item 10 inspected", {19}, {});
  open(6);
  tapIn(6, "clickmc");
  expectSet("zoom 6 opened", {20}, {});
  // Neighbouring numbers differ by 1 or 5: 1 to 5, then 10, 15, 20, back through 19 and 18, and
  // finally 13.
  sequence(6, {1, 2, 3, 4, 5, 10, 15, 20, 19, 18, 13}, 350);
  pick(11);
  expectSet("zoom 6's path", {21}, {11});

  use(11, 11);
  pick(12);
  expectSet("item 11 on zoom 11", {22}, {12});
  inspect(12);
  closeWindow();
  expectSet("item 12 inspected", {23}, {});
  open(24);
  tapIn(24, "clickmc");
  expectSet("zoom 24 opened", {24}, {});
  sequence(24, {9, 10, 3, 6, 1, 7, 4, 8, 2, 5}, 350);
  pick(13);
  expectSet("zoom 24's sequence", {25}, {13});

  use(13, 16);
  pick(14);
  expectSet("item 13 on zoom 16", {26}, {14});
  inspect(14);
  closeWindow();
  expectSet("item 14 inspected", {27}, {});
  open(5);
  tapIn(5, "clickmc");
  wheels(5, {7, 3, 5, 9});
  pick(15);
  expectSet("zoom 5's wheels", {28}, {15});

  use(15, 25);
  pick(16);
  expectSet("item 15 on zoom 25", {29}, {16});
  use(16, 20);
  pick(17);
  expectSet("item 16 on zoom 20", {30}, {17});

  open(18);
  tapIn(18, "clickmc");
  cmd("wait 2000");
  pick(18);
  expectSet("zoom 18's tap stage", {31}, {18});
  close();
  inspect(18);
  showIcon(17);
  // The target is inside the inspection window of item 18, so the window stays open until the drop
  // has played out.
  cmd("drag md17 in_5.hitMc");
  cmd("wait 2000");
  closeWindow();
  expectSet("item 17 on item 18", {32}, {});
  open(7);
  tapIn(7, "clickmc");
  wheels(7, {8, 7, 3});
  pick(19);
  expectSet("zoom 7's wheels", {33}, {19});

  use(19, 15);
  pick(20);
  expectSet("item 19 on zoom 15", {34}, {20});
  close();
  inspect(20);
  // The number in the clip's name is not the item's: items 18, 20 and 23 open in_5, in_6 and in_7.
  cmd("tap in_6.clickmc");
  cmd("wait 2000");
  pick(21);
  closeWindow();
  expectSet("item 20 opened in the window", {35}, {21});
  EXPECT_EQ(std::count(lvl()->room().panel().begin(), lvl()->room().panel().end(), 20), 0) << "item 20 used up";

  use(21, 19);
  pick(22);
  expectSet("item 21 on zoom 19", {36}, {22});
  use(22, 9);
  pick(23);
  expectSet("item 22 on zoom 9", {37}, {23});
  close();
  inspect(23);
  cmd("tap in_7.clickmc");
  cmd("wait 2000");
  pick(24);
  closeWindow();
  expectSet("item 23 opened in the window", {38}, {24});

  open(27);
  showIcon(24);
  cmd("drag md24 " + interior(27) + ".hitMc");
  // Checked with no wait after the drag, so that 39 is seen alone. A pause here could let 40 and
  // 41 arrive and fail the check.
  expectSet("item 24 on zoom 27", {39}, {});
  ASSERT_TRUE(waitFor([&] { return lvl()->room().openZoom() == 0; }, 3000)) << "the exit view closes by itself";
  // Flag 41 is awaited before the next expectSet, which wants 40 and 41 together.
  ASSERT_TRUE(waitFor([&] { return lvl()->room().flag(41) == 1; }, 1000));
  EXPECT_TRUE(shellField("LevelCompletbg"));
  EXPECT_FALSE(cmd("find RightBtn")["visible"].get<bool>());
  expectSet("the exit view closes and the door opens", {40, 41}, {});
  ASSERT_TRUE(waitFor([&] { return levelClip().currentLabel() == "FinalPage"; }, 10000));
  EXPECT_GT(lvl()->score(), 0);
  // The page must show the same number as the level's score, already known to be above zero.
  EXPECT_EQ(cmd("find total_txt")["text"], std::to_string(lvl()->score()));
}

TEST_F(Room1, WrongPathsLeaveThingsAsTheyWere) {
  // A wrong code on zoom 23's wheels is left unsolved, even with its gate set.
  lvl()->setFlag(6);
  // Taken after flag 6 is set by hand, so that the flag belongs to the baseline and the wrong code
  // can be expected to set nothing.
  snapshot();
  open(23);
  tapIn(23, "clickmc");
  // Only the last value differs from the solving code 1, 7, 4, 2, 6, 5.
  wheels(23, {1, 7, 4, 2, 6, 4});
  expectSet("a wrong code", {}, {});
  // A half-done lock starts again after leaving and entering again.
  close();
  close();
  open(23);
  EXPECT_EQ(cmd("find " + interior(23))["label"], "a1");
  tapIn(23, "clickmc");
  // The sixth wheel was given 4 before leaving, so frame 1 shows that its setting was dropped.
  EXPECT_EQ(cmd("find " + interior(23) + ".c6")["frame"], 1);
  close();
  close();
  // An item dropped on the wrong zoom comes back to the panel.
  open(22);
  tapIn(22, "clickmc");
  cmd("wait 2000");
  pick(1);
  snapshot();
  use(1, 2);
  expectSet("item 1 on zoom 2", {}, {});
  // Comparing the whole panel catches both a lost item and a duplicate.
  EXPECT_EQ(lvl()->room().panel(), std::vector<int>{1});
  // A finished zoom no longer reacts.
  use(1, 13);
  pick(2);
  close();
  scene(2);
  // Confirms that zoom 13 is finished first, as otherwise the tap below would prove nothing about
  // finished zooms.
  EXPECT_EQ(lvl()->room().finished(13), 1);
  auto a = cmd("tap m13");
  EXPECT_EQ(lvl()->room().openZoom(), 0);
}

// On wall 1 hotspot m3 lies over part of m1. Opening zoom 1 brings m1 to the front; closing it
// puts m1 back where it stood, so that where both draw, a tap still opens zoom 3.
TEST_F(Room1, AClosedZoomsHotspotGoesBackBehindTheSiblingsThatCoveredIt) {
  platform::Stage& stage = session->stage();
  platform::Clip& wall = *levelClip().child("Clip1");
  platform::Clip& m1 = *wall.child("m1");
  platform::Clip& m3 = *wall.child("m3");
  // Points where both hotspots draw and m3, in front, takes the press.
  std::vector<platform::Point> both;
  platform::Rect r = m1.stageBounds().intersected(m3.stageBounds());
  for (double y = r.y + 1; y < r.y + r.h; y += 4)
    for (double x = r.x + 1; x < r.x + r.w; x += 4)
      if (stage.hitTestIn(m1, x, y) && stage.hitTestIn(m3, x, y) &&
          stage.hitTestIn(m3, x, y) == stage.hitTest(x, y))
        both.push_back({x, y});
  ASSERT_FALSE(both.empty()) << "m1 and m3 no longer overlap on wall 1";
  open(1);
  close();
  ASSERT_EQ(lvl()->room().openZoom(), 0);
  auto inside = [](const platform::Clip* c, const platform::Clip& of) {
    for (; c; c = c->parent())
      if (c == &of) return true;
    return false;
  };
  for (const platform::Point& p : both) {
    platform::Clip* hit = stage.hitTest(p.x, p.y);
    EXPECT_TRUE(inside(hit, m3)) << "at " << p.x << ", " << p.y << ": "
                                 << (hit ? hit->path() : std::string("nothing"));
  }
  auto a = cmd("tapxy " + std::to_string(both[0].x) + " " + std::to_string(both[0].y));
  cmd("frames 2");
  EXPECT_EQ(lvl()->room().openZoom(), 3) << a.dump();
}

// What a tap opened for good (a one-way opening: its flag stays set) shows on the wall too,
// so that a player coming back sees the hatch or the box still open.
TEST_F(Room1, AOneWayOpeningShowsOnTheWall) {
  const engine::RoomData& data = lvl()->room().data();
  int checked = 0;
  for (int n = 1; n <= data.zooms; ++n) {
    const engine::ZoomView& z = data.zoomViews[size_t(n)];
    if (!z.tap || z.tap->setFlag == 0 || z.tap->setDown || z.indicator.empty()) continue;
    ++checked;
    open(n);
    tapIn(n, "clickmc");
    cmd("wait 1000");
    close();
    cmd("frames 2");
    const std::string indicator = "m" + std::to_string(n) + "_2";
    EXPECT_NE(cmd("find " + indicator)["label"], "a1") << "zoom " << n << " looks shut on its wall";
  }
  EXPECT_GT(checked, 0);
}

// A thing that waits for an item answers a tap before it: a sound, and for a moment a little
// movement or a word, then it stands as it was, and nothing else has changed.
TEST_F(Room1, ThingsThatWaitAnswerATap) {
  const engine::RoomData& data = lvl()->room().data();
  int answers = 0;
  for (int n = 1; n <= data.zooms; ++n)
    for (const engine::Answer& a : data.zoomViews[size_t(n)].answers) {
      ++answers;
      SCOPED_TRACE("zoom " + std::to_string(n) + ", " + a.part);
      open(n);
      const std::string part = interior(n) + "." + a.part;
      auto sounds = [&] { return cmd("dump")["sounds"].size(); };
      auto shown = [&] {
        bool moved = cmd("find " + part)["frame"] == 2;
        bool says = !a.says.empty() && cmd("find " + interior(n) + "." + a.says)["visible"] == true;
        return moved || says;
      };
      EXPECT_FALSE(shown());
      size_t before = sounds();
      size_t saidBefore = cmd("dump")["spoken"].size();
      auto tap = cmd("tap " + part);
      EXPECT_EQ(tap["input"], true) << tap.dump();
      EXPECT_EQ(sounds(), before + 1);
      EXPECT_TRUE(shown());
      // A word shown is said too, for a player who cannot see it.
      auto said = cmd("dump")["spoken"];
      if (!a.says.empty()) {
        ASSERT_EQ(said.size(), saidBefore + 1);
        EXPECT_FALSE(said.back().get<std::string>().empty()) << said.dump();
      }
      cmd("wait " + std::to_string(int(a.holdMs) + 50));
      EXPECT_FALSE(shown());
      EXPECT_EQ(cmd("find " + interior(n))["label"], a.label);  // nothing else changed
      close();
    }
  EXPECT_GT(answers, 0);
}

}  // namespace
