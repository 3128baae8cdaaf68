// A level played by keys, as the focus and the room's words make it: what the focus reaches on a
// wall and a close-up and what it is called, an item carried by Enter and let go on its place
// (the same flags as its drag), what is said as things change, and the naming check over every
// view of the three rooms.
#include <algorithm>

#include <map>

#include "app/walkthrough_replay.h"
#include "engine/room_focus.h"
#include "platform/stage.h"
#include "tests/room_walk.h"

namespace {

struct KeysInRoom1 : RoomWalkOf<1> {
  nlohmann::json focus() { return cmd("dump")["focus"]; }
  // Tab until the focus stands on the thing named `name`; false after a whole round.
  bool focusOn(const std::string& name) {
    for (int i = 0; i < 60; ++i) {
      auto f = cmd("key tab")["focus"];
      if (f.is_object() && f["name"] == name) return true;
    }
    return false;
  }
  std::vector<std::string> spoken() { return cmd("dump")["spoken"].get<std::vector<std::string>>(); }
  bool said(const std::string& line) {
    auto s = spoken();
    return std::find(s.begin(), s.end(), line) != s.end();
  }
  // Every name Tab comes to in one round.
  std::vector<std::string> round() {
    std::vector<std::string> names;
    std::string first;
    for (int i = 0; i < 80; ++i) {
      auto f = cmd("key tab")["focus"];
      if (!f.is_object()) break;
      std::string path = f["path"];
      if (path == first) break;
      if (first.empty()) first = path;
      names.push_back(f["name"]);
    }
    return names;
  }
};

TEST_F(KeysInRoom1, AWallAndACloseUpByTheRoomsOwnNames) {
  EXPECT_TRUE(said("Level start"));
  EXPECT_TRUE(said("First wall"));
  auto wall = round();
  for (const char* name : {"grey wall safe", "old television", "bookshelf", "Next wall", "Hint", "Home"})
    EXPECT_NE(std::find(wall.begin(), wall.end(), name), wall.end()) << name;
  // Nothing by an instance name of the art.
  for (const std::string& name : wall) EXPECT_EQ(name.find("Btn"), std::string::npos) << name;
  ASSERT_TRUE(focusOn("grey wall safe"));
  cmd("key enter");
  cmd("frames 2");
  ASSERT_EQ(lvl()->room().openZoom(), 2);
  EXPECT_TRUE(said("grey wall safe. A ship's wheel is drawn on its door; the middle of its dial is empty"));
  auto closeUp = round();
  EXPECT_NE(std::find(closeUp.begin(), closeUp.end(), "Back"), closeUp.end());
  EXPECT_EQ(std::find(closeUp.begin(), closeUp.end(), "bookshelf"), closeUp.end()) << "the wall is covered";
}

// Item 1 dropped on zoom 13 by a drag, then by keys on a new game: the same flags and pickups.
TEST_F(KeysInRoom1, AnItemUsedByKeysSetsTheFlagsItsDragSets) {
  lvl()->give(1);
  open(13);
  use(1, 13);
  cmd("wait 2000");
  auto byDrag = lvl()->room().flagTable();
  ASSERT_EQ(lvl()->room().flag(2), 1);

  driver.reset();
  session.reset();
  std::filesystem::remove_all(stores);
  start();
  playRoom(1);
  lvl()->give(1);
  open(13);
  ASSERT_EQ(lvl()->room().flag(2), 0);
  ASSERT_TRUE(focusOn("small key"));
  EXPECT_EQ(focus()["name"], "small key");
  cmd("key enter");
  EXPECT_TRUE(said("Holding: small key"));
  ASSERT_TRUE(focusOn("keyhole")) << "the place it is used is reached while it is carried";
  cmd("key enter");
  cmd("wait 2000");
  EXPECT_EQ(lvl()->room().flagTable(), byDrag);
  EXPECT_FALSE(lvl()->room().inPanel(1)) << "used up";
  EXPECT_TRUE(said("little box with a keyhole. The box is open"));
  ASSERT_TRUE(focusOn("dial knob"));
  cmd("key enter");
  cmd("wait 1000");
  EXPECT_TRUE(lvl()->room().taken(2));
  EXPECT_TRUE(said("Taken: dial knob"));
}

TEST_F(KeysInRoom1, EscapeGivesTheItemBackAndAWrongPlaceIsSaid) {
  lvl()->give(1);
  open(10);
  ASSERT_TRUE(focusOn("small key"));
  cmd("key enter");
  cmd("key escape");
  EXPECT_TRUE(said("Back in the panel: small key"));
  EXPECT_TRUE(lvl()->room().inPanel(1));
  // Let go on the Back button: not where it is used.
  ASSERT_TRUE(focusOn("small key"));
  cmd("key enter");
  ASSERT_TRUE(focusOn("Back"));
  cmd("key enter");
  cmd("wait 1500");
  EXPECT_TRUE(said("The small key does not fit here"));
  EXPECT_EQ(lvl()->room().flag(6), 0);
  EXPECT_TRUE(lvl()->room().inPanel(1));
}

TEST_F(KeysInRoom1, AWheelSaysWhatItShows) {
  open(5);
  ASSERT_TRUE(focusOn("four-wheel lock"));
  cmd("key enter");
  cmd("frames 2");
  EXPECT_TRUE(said("the green box's four wheels. A green box on the floor with a four-wheel lock"));
  ASSERT_TRUE(focusOn("wheel 2"));
  EXPECT_EQ(spoken().back(), "wheel 2, shows 1");
  cmd("key enter");
  EXPECT_EQ(spoken().back(), "wheel 2, shows 2");
}

// The check over every view: the shipped rooms pass; a room that loses a name, or names two
// things alike on one view, fails with where.
TEST(RoomNaming, EveryThingOnEveryViewHasANameOfItsOwn) {
  for (const engine::RoomEntry& row : app::shippedRooms().rows())
    EXPECT_EQ(engine::namingFaults(row.room()), std::vector<std::string>{}) << "level " << row.level;
  struct Case {
    const char* what;
    void (*change)(engine::RoomData&);
    const char* fault;
  };
  const Case cases[] = {
      {"a hotspot unnamed", [](engine::RoomData& d) { d.words.zooms[5].name = nullptr; },
       "level 1, wall 1: hotspot m5 has no name"},
      {"an item unnamed", [](engine::RoomData& d) { d.itemNames[9].clear(); },
       "level 1, the panel: item 9 has no name"},
      {"two hotspots alike", [](engine::RoomData& d) { d.words.zooms[4].name = "Grey wall safe"; },
       "level 1, wall 1: hotspot m4 and hotspot m2 are both named \"Grey wall safe\""},
      {"a piece named as the tap target",
       [](engine::RoomData& d) { d.words.zooms[24].pieces[0] = "panel cover"; },
       "level 1, close-up 24: piece c1 and clickmc are both named \"panel cover\""},
      {"a wall unnamed", [](engine::RoomData& d) { d.words.walls[2] = nullptr; }, "level 1, wall 3 has no name"},
  };
  for (const Case& c : cases) {
    engine::RoomData d = app::shippedRooms().find(1)->room();
    c.change(d);
    auto faults = engine::namingFaults(d);
    EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end()) << c.what;
  }
}

}  // namespace

namespace {

// Less motion: the pickup's flight and a refused item's shake and flight back are for the eye
// alone, and end at once; with motion they take their time.
TEST_F(KeysInRoom1, LessMotionLandsTheFlightsAtOnce) {
  // A refused item: its shake and its flight back take a while, or end at once.
  open(28);
  for (bool less : {false, true}) {
    SCOPED_TRACE(less ? "less motion" : "motion");
    session->runtime().tweens().setReducedMotion(less);
    int item = less ? 2 : 1;  // of no use on the air vent
    lvl()->give(item);
    ASSERT_TRUE(focusOn(item == 1 ? "small key" : "dial knob"));
    cmd("key enter");
    ASSERT_TRUE(focusOn("Back"));
    cmd("key enter");
    cmd("frames 6");
    EXPECT_EQ(lvl()->room().missFlying(), !less);
    cmd("wait 2000");
    EXPECT_FALSE(lvl()->room().missFlying());
  }
  // The pickup's flight to the panel: landed on the next frames.
  close();
  open(4);
  tapIn(4, "obj9_0");
  cmd("frames 2");
  EXPECT_GT(cmd("find called")["bounds"][0].get<double>(), 800) << "the copy parked, the hammer landed";
}

}  // namespace

namespace {

// Each room played along its step list: after every step, what a key reaches on the view shown
// (and with the panel's items carried in turn, the places they go) is named by the room, none
// by an instance name of the art, and no name twice.
struct NamedOnEveryView : GameFixture, ::testing::WithParamInterface<int> {
  void checkView(const std::string& where) {
    platform::Focus& focus = session->runtime().focus();
    std::map<std::string, std::string> seen;
    for (const platform::FocusTarget& t : focus.targets()) {
      std::string path = t.clip->path();
      EXPECT_NE(t.name, t.clip->name()) << where << ": " << path << " is said by its instance name";
      EXPECT_FALSE(t.name.empty()) << where << ": " << path;
      auto [it, fresh] = seen.emplace(t.name, path);
      EXPECT_TRUE(fresh) << where << ": " << path << " and " << it->second << " are both \"" << t.name << "\"";
    }
  }
};

TEST_P(NamedOnEveryView, AlongTheRoomsStepList) {
  int level = GetParam();
  auto walkthroughs = shell::loadWalkthroughs(std::filesystem::path(ER_SOURCE_ASSETS) / "walkthrough",
                                              app::shippedRooms());
  app::WalkthroughReplay replay(*session, *driver, walkthroughs.at(level));
  replay.run([&](int n) { checkView("level " + std::to_string(level) + ", after step " + std::to_string(n)); });
}

INSTANTIATE_TEST_SUITE_P(Rooms, NamedOnEveryView, ::testing::ValuesIn(shippedLevels()),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
