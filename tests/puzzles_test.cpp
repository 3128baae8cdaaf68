// The switch grid, the tile swap and the spot search on a room made only for these tests
// (tests/fixtures/puzzleroom), played through the pointer path: solved, not solved, which
// order of taps matters, and what opening the zoom view again rebuilds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "engine/puzzles/tile_swap.h"
#include "app/driver.h"
#include "app/session.h"
#include "engine/builders.h"
#include "lifecycle/level.h"
#include "tests/fixture_room.h"
#include "platform/assets.h"

namespace fs = std::filesystem;
using nlohmann::json;
using platform::Clip;
using platform::PointerKind;

namespace {

// Scene 1: zoom 1 a switch grid behind clickmc (c1..c3 two frames, c4 three; targets 2, 1, 2,
// 3; gate flag 2, solved flag 3, item 2 out), zoom 2 a tile swap of six tiles (room 3's
// targets 6, 5, 4, 1, 2, 3; solved flag 2), zoom 3 a spot search of three spots (solved flag
// 1, item 1 out).
engine::RoomData makePuzzleRoom() {
  using namespace engine;
  RoomData d = roomOfSize({.level = 3, .storeName = "puzzleroom", .items = 2, .flags = 3, .zooms = 3,
                           .scenes = {{{1, 3}, {4, 3}, {4, 3}}}});
  d.completion = {{}, {{Condition::Taken, 2}}, {{Condition::Flag, 3}}, {{Condition::Taken, 1}}};
  d.itemNames = {"", "seal", "token"};
  d.zoomViews[1] = switchGridBehindTap({.zoom = 1,
                                        .grid = {.handler = "CLICK_Z_1_CLIP_FUNCTION",
                                                 .check = "Z_1_CLIP_Function",
                                                 .switches = 4,
                                                 .targets = {2, 1, 2, 3},
                                                 .gate = 2,
                                                 .solved = 3},
                                        .offers = {2}});
  ZoomView& z2 = d.zoomViews[2];
  z2.n = 2;
  z2.labels = {{"a1", {entry(2, "a3"), restore(), armLock()}}, {"a2", {blockMark()}}, {"a3", {endMark()}}};
  z2.puzzle = TileSwap{.prefix = "Z_2_CLIP_",
                         .targetsName = "Z2_FIN_ARR",
                         .tiles = 6,
                         .startFrames = {1, 2, 3, 4, 5, 6},
                         .targets = {6, 5, 4, 1, 2, 3},
                         .solved = 2,
                         .solveLabel = "a2"};
  d.zoomViews[3] = spotSearchView({.zoom = 3, .search = {.spots = 3, .solved = 1}, .offers = {1}});
  return d;
}

const engine::RoomData& puzzleRoom() {
  static const engine::RoomData room = makePuzzleRoom();
  return room;
}

// The level's one glow: pure green, alpha 2, blur 8 by 8, strength 5, quality 2, outer.
const platform::Glow kGlow{{0, 1, 0, 1}, 2, 8, 8, 5, 2, false, false};

struct PuzzleKinds : FixtureRoom {
  PuzzleKinds() : FixtureRoom("puzzleroom", puzzleRoom()) {}

  Clip& piece(int zoom, const std::string& name) {
    std::string path = "Clip1.m" + std::to_string(zoom) + ".m" + std::to_string(zoom) + "_1." + name;
    Clip* c = find(path);
    if (!c) throw std::runtime_error("no clip " + path);
    return *c;
  }
  std::string interiorLabel(int zoom) {
    return find("Clip1.m" + std::to_string(zoom) + ".m" + std::to_string(zoom) + "_1")->currentLabel();
  }
  json field(const std::string& name) { return cmd("dump")["level"][name]; }
  // Taps a child of zoom n's interior by its name there (tiles share names with hotspots).
  void tapIn(int n, const std::string& name) {
    cmd("tap m" + std::to_string(n) + "_1." + name);
  }
  std::vector<int> frames(int zoom, char prefix, int count) {
    std::vector<int> out;
    for (int i = 1; i <= count; ++i) out.push_back(piece(zoom, prefix + std::to_string(i)).currentFrame());
    return out;
  }
};

// --- switch grid -------------------------------------------------------------------------------

TEST_F(PuzzleKinds, SwitchGridAcceptsItsPatternOnlyFromATapMadeWithTheGateOpen) {
  open(1);
  EXPECT_EQ(interiorLabel(1), "a1");
  tapIn(1, "clickmc");
  EXPECT_EQ(interiorLabel(1), "a2");
  EXPECT_EQ(frames(1, 'c', 4), (std::vector<int>{1, 1, 1, 1}));
  // The pattern while the gate (flag 2) is closed: nothing.
  for (const char* s : {"c1", "c3", "c4", "c4"}) tapIn(1, s);
  EXPECT_EQ(frames(1, 'c', 4), (std::vector<int>{2, 1, 2, 3}));
  EXPECT_TRUE(input());
  cmd("wait 500");
  EXPECT_EQ(flag(3), 0);
  EXPECT_EQ(interiorLabel(1), "a2");
  // The gate opens with the pattern standing: it is not remembered, a later tap must leave
  // every switch on its target.
  lvl().setFlag(2);
  cmd("wait 500");
  EXPECT_EQ(interiorLabel(1), "a2");
  tapIn(1, "c2");  // away from the pattern
  EXPECT_TRUE(input());
  tapIn(1, "c2");  // and back: solved
  EXPECT_FALSE(input());
  cmd("wait 50");
  EXPECT_EQ(interiorLabel(1), "a2");  // the solve animation starts 100 ms after the tap
  cmd("wait 60");
  EXPECT_EQ(interiorLabel(1), "a3");
  EXPECT_EQ(flag(3), 1);
  EXPECT_FALSE(input());
  cmd("frames 4");
  EXPECT_EQ(interiorLabel(1), "a4");
  EXPECT_TRUE(input());
  EXPECT_TRUE(piece(1, "obj2_0").hasAnyHandler(PointerKind::Click));
  // Every later opening goes straight to the settled label and offers the reward again.
  down();
  EXPECT_EQ(lvl().room().openZoom(), 0);
  EXPECT_EQ(find("Clip1.m1.m1_2")->currentLabel(), "a2");
  open(1);
  EXPECT_EQ(interiorLabel(1), "a4");
  cmd("tap obj2_0");
  cmd("wait 600");
  EXPECT_EQ(lvl().room().panel(), std::vector<int>{2});
  down();
  EXPECT_EQ(lvl().room().finished(1), 1);
  EXPECT_FALSE(find("Clip1.m1.m1_2.obj2_0")->visible());
}

// Only where each switch ends up counts, not the order of the taps; every switch steps
// through its own frames and from its last one back to frame 1.
TEST_F(PuzzleKinds, SwitchGridJudgesTheFramesTheTapsLeave) {
  struct Row {
    std::vector<const char*> taps;
    std::vector<int> frames;
    bool solved;
  } rows[] = {
      {{"c1", "c3", "c4", "c4"}, {2, 1, 2, 3}, true},
      {{"c4", "c3", "c4", "c1"}, {2, 1, 2, 3}, true},
      {{"c1", "c1", "c1", "c3", "c4", "c4"}, {2, 1, 2, 3}, true},  // c1: 2, 1, 2
      {{"c4", "c4", "c4", "c1", "c3"}, {2, 1, 2, 1}, false},       // c4: 2, 3, 1
      {{"c1", "c3", "c4"}, {2, 1, 2, 2}, false},
      {{"c1", "c2", "c3", "c4", "c4"}, {2, 2, 2, 3}, false},
  };
  for (auto& row : rows) {
    std::string taps;
    for (auto* t : row.taps) taps += std::string(t) + " ";
    restart();
    lvl().setFlag(2);
    open(1);
    tapIn(1, "clickmc");
    for (auto* t : row.taps) tapIn(1, t);
    EXPECT_EQ(frames(1, 'c', 4), row.frames) << taps;
    cmd("wait 500");
    EXPECT_EQ(flag(3), int(row.solved)) << taps;
    EXPECT_EQ(input(), true) << taps;  // restored by the settled label, or never blocked
  }
}

TEST_F(PuzzleKinds, SwitchGridClosedAndOpenedAgainStartsFromFrameOne) {
  open(1);
  tapIn(1, "clickmc");
  for (const char* s : {"c1", "c3", "c4"}) tapIn(1, s);
  down();  // no DOWN_CLIP: Down closes the zoom view
  EXPECT_EQ(lvl().room().openZoom(), 0);
  lvl().setFlag(2);
  open(1);
  EXPECT_EQ(interiorLabel(1), "a1");  // the tap is needed again
  tapIn(1, "clickmc");
  cmd("frames 3");  // the switches stand still on frame 1
  EXPECT_EQ(frames(1, 'c', 4), (std::vector<int>{1, 1, 1, 1}));
  tapIn(1, "c4");  // would have completed the pattern left before closing
  cmd("wait 500");
  EXPECT_EQ(flag(3), 0);
  EXPECT_EQ(frames(1, 'c', 4), (std::vector<int>{1, 1, 1, 2}));
}

// --- tile swap ---------------------------------------------------------------------------------

TEST_F(PuzzleKinds, TileSwapSlidesTwoTilesAndTradesTheirPictures) {
  open(2);
  EXPECT_EQ(frames(2, 'm', 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  Clip& t1 = piece(2, "m1");
  Clip& t4 = piece(2, "m4");
  double x1 = t1.x(), y1 = t1.y(), x4 = t4.x(), y4 = t4.y();
  tapIn(2, "m1");
  EXPECT_EQ(t1.glow(), kGlow);
  EXPECT_EQ(field("Z_2_CLIP_GlowCount"), 1);
  EXPECT_EQ(field("Z_2_CLIP_temp"), t1.path());
  EXPECT_TRUE(input());
  tapIn(2, "m4");
  EXPECT_EQ(t4.glow(), kGlow);
  EXPECT_EQ(field("Z_2_CLIP_secondclip"), t4.path());
  EXPECT_FALSE(input());
  cmd("wait 200");  // halfway: each slides towards where the other stood
  EXPECT_GT(t1.y(), y1);
  EXPECT_LT(t4.y(), y4);
  EXPECT_EQ(t1.currentFrame(), 1);
  cmd("wait 250");
  EXPECT_TRUE(input());
  EXPECT_EQ(frames(2, 'm', 6), (std::vector<int>{4, 2, 3, 1, 5, 6}));
  EXPECT_EQ(t1.x(), x1);  // the clips are back home, only the pictures moved
  EXPECT_EQ(t1.y(), y1);
  EXPECT_EQ(t4.x(), x4);
  EXPECT_EQ(t4.y(), y4);
  EXPECT_FALSE(t1.glow().has_value());
  EXPECT_FALSE(t4.glow().has_value());
  EXPECT_TRUE(field("Z_2_CLIP_temp").is_null());
  EXPECT_TRUE(field("Z_2_CLIP_secondclip").is_null());
  EXPECT_EQ(field("Z_2_CLIP_correctCount"), 0);
  EXPECT_EQ(flag(2), 0);
}

TEST_F(PuzzleKinds, TileSwapTappingTheChosenTileAgainLetsItGo) {
  open(2);
  Clip& t3 = piece(2, "m3");
  tapIn(2, "m3");
  tapIn(2, "m3");
  EXPECT_FALSE(input());
  EXPECT_EQ(t3.glow(), kGlow);  // for 50 ms
  cmd("wait 50");
  EXPECT_TRUE(input());
  EXPECT_FALSE(t3.glow().has_value());
  EXPECT_TRUE(field("Z_2_CLIP_temp").is_null());
  EXPECT_EQ(frames(2, 'm', 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  tapIn(2, "m5");  // a new first choice
  EXPECT_EQ(field("Z_2_CLIP_temp"), piece(2, "m5").path());
  EXPECT_FALSE(t3.glow().has_value());
}

// The same kind of swaps solve in one order only; the puzzle is solved at the end of the
// swap that completes the picture, never before.
TEST_F(PuzzleKinds, TileSwapIsSolvedByTheOrderOfTheSwaps) {
  struct Row {
    std::vector<std::pair<int, int>> swaps;
    std::vector<int> frames;
    bool solved;
  } rows[] = {
      {{{1, 4}, {1, 6}, {2, 5}, {3, 6}}, {6, 5, 4, 1, 2, 3}, true},
      {{{2, 5}, {3, 6}, {1, 4}, {1, 6}}, {3, 5, 6, 1, 2, 4}, false},
      {{{1, 6}, {3, 4}, {2, 5}, {4, 6}}, {6, 5, 4, 1, 2, 3}, true},
      {{{4, 1}, {6, 1}, {5, 2}}, {6, 5, 3, 1, 2, 4}, false},
  };
  for (auto& row : rows) {
    std::string name;
    for (auto [a, b] : row.swaps) name += std::to_string(a) + "-" + std::to_string(b) + " ";
    restart();
    open(2);
    for (size_t i = 0; i < row.swaps.size(); ++i) {
      EXPECT_EQ(flag(2), 0) << name << "before swap " << i + 1;
      tapIn(2, "m" + std::to_string(row.swaps[i].first));
      tapIn(2, "m" + std::to_string(row.swaps[i].second));
      cmd("wait 450");  // the two slides of 0.4 s end on the first frame after
    }
    EXPECT_EQ(frames(2, 'm', 6), row.frames) << name;
    EXPECT_EQ(flag(2), int(row.solved)) << name;
    for (int t = 1; t <= 6; ++t)  // a solved swap takes no more taps
      EXPECT_EQ(piece(2, "m" + std::to_string(t)).hasAnyHandler(PointerKind::Click), !row.solved) << name;
    if (row.solved) {
      EXPECT_FALSE(input()) << name;  // until the interior reaches its settled label
      cmd("frames 6");
      EXPECT_EQ(interiorLabel(2), "a3") << name;
      EXPECT_TRUE(input()) << name;
    }
  }
}

TEST_F(PuzzleKinds, TileSwapOpenedAgainStartsFromTheFirstPictures) {
  open(2);
  tapIn(2, "m1");
  tapIn(2, "m4");
  cmd("wait 450");
  tapIn(2, "m2");  // chosen, then the view is closed
  down();
  EXPECT_EQ(lvl().room().openZoom(), 0);
  open(2);
  EXPECT_EQ(frames(2, 'm', 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  for (int t = 1; t <= 6; ++t) EXPECT_FALSE(piece(2, "m" + std::to_string(t)).glow().has_value()) << t;
  EXPECT_TRUE(field("Z_2_CLIP_temp").is_null());
  EXPECT_EQ(field("Z_2_CLIP_GlowCount"), 0);
  tapIn(2, "m4");  // a first choice again, not the partner of the one chosen before
  EXPECT_TRUE(input());
  EXPECT_EQ(field("Z_2_CLIP_temp"), piece(2, "m4").path());
  tapIn(2, "m4");
  cmd("wait 50");
  // Solved from the start pictures, the view opens on its settled label from then on.
  for (auto [a, b] : std::vector<std::pair<int, int>>{{1, 4}, {1, 6}, {2, 5}, {3, 6}}) {
    tapIn(2, "m" + std::to_string(a));
    tapIn(2, "m" + std::to_string(b));
    cmd("wait 450");
  }
  EXPECT_EQ(flag(2), 1);
  cmd("frames 6");
  down();
  open(2);
  EXPECT_EQ(interiorLabel(2), "a3");
  EXPECT_TRUE(input());
}

// --- spot search -------------------------------------------------------------------------------

TEST_F(PuzzleKinds, SpotSearchEndsWhenTheLastSpotIsFoundInAnyOrder) {
  struct Row {
    std::vector<int> taps;  // a tap on a found spot does nothing
  } rows[] = {{{1, 2, 3}}, {{3, 1, 2}}, {{2, 2, 3, 1}}};
  for (auto& row : rows) {
    std::string name;
    for (int s : row.taps) name += "a" + std::to_string(s) + " ";
    restart();
    open(3);
    std::set<int> found;
    for (int s : row.taps) {
      Clip& spot = piece(3, "a" + std::to_string(s));
      bool already = found.count(s) != 0;
      tapIn(3, "a" + std::to_string(s));
      if (already) {
        EXPECT_TRUE(input()) << name;
        EXPECT_EQ(spot.currentFrame(), 3) << name;
        EXPECT_EQ(field("diff_count"), 0) << name;
        continue;
      }
      found.insert(s);
      EXPECT_FALSE(input()) << name;
      EXPECT_EQ(spot.currentFrame(), 2) << name;
      EXPECT_EQ(field("diff_count"), s) << name;
      cmd("wait 500");
      EXPECT_EQ(spot.currentFrame(), 3) << name;
      EXPECT_FALSE(spot.hasAnyHandler(PointerKind::Click)) << name;
      EXPECT_EQ(field("diff_count"), 0) << name;
      EXPECT_EQ(input(), found.size() < 3) << name;  // the last find blocks for the solve
      EXPECT_EQ(flag(1), 0) << name;
    }
    EXPECT_EQ(interiorLabel(3), "a1") << name;
    cmd("wait 100");
    EXPECT_EQ(flag(1), 1) << name;
    cmd("frames 6");
    EXPECT_EQ(interiorLabel(3), "a3") << name;
    EXPECT_TRUE(input()) << name;
    EXPECT_TRUE(piece(3, "obj1_0").hasAnyHandler(PointerKind::Click)) << name;
    EXPECT_EQ(std::count(game->shell.traces.begin(), game->shell.traces.end(), "success"), 1) << name;
  }
}

TEST_F(PuzzleKinds, SpotSearchLeftHalfDoneStartsAgainAndASolvedOneOffersItsItem) {
  open(3);
  tapIn(3, "a1");
  cmd("wait 500");
  tapIn(3, "a3");
  cmd("wait 500");
  down();
  EXPECT_EQ(find("Clip1.m3.m3_2")->currentLabel(), "a1");
  open(3);
  EXPECT_EQ(frames(3, 'a', 3), (std::vector<int>{1, 1, 1}));
  for (int s = 1; s <= 3; ++s)
    EXPECT_TRUE(piece(3, "a" + std::to_string(s)).hasAnyHandler(PointerKind::Click)) << s;
  tapIn(3, "a2");  // one find is not the search
  cmd("wait 600");
  EXPECT_EQ(flag(1), 0);
  for (int s : {1, 3}) {
    tapIn(3, "a" + std::to_string(s));
    cmd("wait 500");
  }
  cmd("wait 500");
  EXPECT_EQ(flag(1), 1);
  down();
  EXPECT_EQ(find("Clip1.m3.m3_2")->currentLabel(), "a2");
  open(3);
  EXPECT_EQ(interiorLabel(3), "a3");
  cmd("tap obj1_0");
  cmd("wait 600");
  down();
  EXPECT_EQ(lvl().room().finished(3), 1);
  EXPECT_FALSE(find("Clip1.m3.m3_2.obj1_0")->visible());
}

// A table of the room that does not fit its kind is reported, naming the kind's handler.
TEST_F(PuzzleKinds, TablesThatDoNotFitTheirPuzzleAreReported) {
  struct Row {
    const char* fault;
    std::function<void(engine::RoomData&)> breakIt;
    std::function<void(PuzzleKinds&)> play;
  } rows[] = {
      {"Z_1_CLIP_Function: 3 targets for 4 switches",
       [](engine::RoomData& d) { d.zoomViews[1].puzzle.as<engine::SwitchGrid>()->targets = {2, 1, 2}; },
       [](PuzzleKinds& t) {
         t.open(1);
         t.tapIn(1, "clickmc");
         t.tapIn(1, "c1");
       }},
      {"Z_2_CLIP_MoveFun1: 6 tiles with 5 start pictures and 6 targets",
       [](engine::RoomData& d) { d.zoomViews[2].puzzle.as<engine::TileSwap>()->startFrames = {1, 2, 3, 4, 5}; },
       [](PuzzleKinds& t) { t.open(2); }},
  };
  for (auto& row : rows) {
    static engine::RoomData broken;
    broken = makePuzzleRoom();
    row.breakIt(broken);
    room = &broken;
    restart();
    row.play(*this);
    ASSERT_FALSE(faults.empty()) << row.fault;
    EXPECT_NE(faults.front().find(row.fault), std::string::npos) << faults.front();
    faults.clear();
    room = &puzzleRoom();
    restart();  // off the broken table before the next row rewrites it
  }
}

// --- the check of the assets -------------------------------------------------------------------

// `--validate` knows the pieces of these kinds: the fixture passes, and a description naming
// one piece more than the art holds is reported, naming the piece.
TEST(PuzzleKindBindings, NameEverySwitchTileAndSpot) {
  auto lib = platform::loadAssetFolder(fs::path(ER_TEST_FIXTURES) / "puzzleroom" / "clips");
  EXPECT_EQ(platform::checkBindings(*lib, lifecycle::levelBindings(puzzleRoom(), "MainGameMc1")),
            std::vector<std::string>{});
  struct Row {
    const char* piece;
    std::function<void(engine::RoomData&)> grow;
  } rows[] = {
      {"c5", [](engine::RoomData& d) { d.zoomViews[1].puzzle.as<engine::SwitchGrid>()->switches = 5; }},
      {"m7", [](engine::RoomData& d) { d.zoomViews[2].puzzle.as<engine::TileSwap>()->tiles = 7; }},
      {"a4", [](engine::RoomData& d) { d.zoomViews[3].puzzle.as<engine::SpotSearch>()->spots = 4; }},
  };
  for (auto& row : rows) {
    engine::RoomData d = makePuzzleRoom();
    row.grow(d);
    auto found = platform::checkBindings(*lib, engine::roomBindings(d, "MainGameMc1"));
    ASSERT_EQ(found.size(), 1u) << row.piece;
    EXPECT_NE(found[0].find(std::string("\"") + row.piece + "\""), std::string::npos) << found[0];
  }
}

}  // namespace
