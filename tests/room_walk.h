// A room played through the driver's pointer path: open a wall's hotspot, tap inside a
// close-up, pick items up, drag them onto a view, turn wheels and press sequences, and check
// after each step exactly which flags and pickups it set. Each room's end-to-end test builds
// on it.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/game_fixture.h"

struct RoomWalk : GameFixture {
  int room = 1;  // the level number of the room walked
  std::vector<int> flags, taken;

  lifecycle::LevelController* lvl() { return level(room); }

  // Levels 2 and 3 are locked at every launch: Yes on the prompt unlocks one, then it shows
  // its start page.
  void unlockAndStart() {
    std::string button = "L" + std::to_string(room);
    cmd("tap " + button);
    ASSERT_EQ(mainLabel(), "a4") << "level " << room << " starts locked";
    cmd("tap levelYes");
    cmd("wait 1000");
    cmd("tap " + button);
    ASSERT_EQ(mainLabel(), "a5");
    cmd("wait 3000");
    ASSERT_EQ(levelClip(room).currentLabel(), "PLAYPAGE");
  }
  // From the title screens to a new game of an open level (room 1), on its first wall.
  void playOpenLevel() {
    toLevelSelect();
    playLevel(room);
    ASSERT_NE(lvl(), nullptr);
    cmd("frames 2");
    snapshot();
  }
  // From the title screens to a new game of a locked level.
  void playLockedLevel() {
    toLevelSelect();
    unlockAndStart();
    cmd("tap Play_level");
    ASSERT_EQ(levelClip(room).currentFrame(), 2);
    ASSERT_NE(lvl(), nullptr);
    cmd("frames 2");
    snapshot();
  }

  // From the title screens to a new game of level n, unlocked on its prompt first when the
  // room list has it locked.
  void playRoom(int n) {
    room = n;
    const engine::RoomEntry* row = session->rooms().find(n);
    ASSERT_NE(row, nullptr) << "no level " << n;
    if (row->unlock == engine::Unlock::Open)
      playOpenLevel();
    else
      playLockedLevel();
  }

  // With each close-up open, a tap where any other hotspot of its wall stands reaches the close-up,
  // never the wall behind it, and the close-up stays open.
  void closeUpsCoverTheirWalls() {
    const auto& scenes = lvl()->room().data().scenes;
    for (int s = 1; s <= 3; ++s) {
      scene(s);
      auto [first, last] = scenes[size_t(s - 1)];
      std::map<int, platform::Point> centres;
      for (int k = first; k <= last; ++k) {
        auto b = cmd("find m" + std::to_string(k))["bounds"];
        centres[k] = {b[0].get<double>() + b[2].get<double>() / 2,
                      b[1].get<double>() + b[3].get<double>() / 2};
      }
      for (int n = first; n <= last; ++n) {
        open(n);
        for (auto [k, p] : centres) {
          if (k == n) continue;
          auto a = cmd("tapxy " + std::to_string(p.x) + " " + std::to_string(p.y));
          std::string hit = a["hit"].is_string() ? a["hit"].get<std::string>() : "";
          std::string other = "Clip" + std::to_string(s) + ".m" + std::to_string(k);
          EXPECT_EQ(hit.find(other), std::string::npos)
              << "zoom " << n << " open: a tap at " << p.x << ", " << p.y << " reaches " << hit;
          cmd("wait 1000");
          ASSERT_EQ(lvl()->room().openZoom(), n) << "a tap where m" << k << " stands";
        }
        close();
      }
    }
  }

  // Saves with Home in the middle of the room, relaunches and continues: inventory, flags and
  // pickups come back, zoom `finished` is finished again, the other levels' stores stay empty.
  void homeSaveAndContinue(int finished) {
    auto inventory = lvl()->room().panel();
    auto savedFlags = lvl()->room().flagTable();
    auto savedTaken = lvl()->room().takenTable();
    std::string own = "survival_0" + std::to_string(room);
    std::vector<std::string> others;
    for (int l = 1; l <= 3; ++l)
      if (l != room) others.push_back("survival_0" + std::to_string(l));
    close();
    cmd("tap HOME_BTN");
    cmd("tap hmeYesBtn");
    ASSERT_EQ(mainLabel(), "a4");
    EXPECT_EQ(session->stores().open(own)->size(), 17u);
    for (const auto& other : others)
      EXPECT_EQ(session->stores().open(other)->size(), 0u) << other << " untouched";
    start();
    toLevelSelect();
    unlockAndStart();
    EXPECT_EQ(cmd("find LOADBTN")["frame"], 2);
    cmd("tap LOADBTN");
    ASSERT_NE(lvl(), nullptr);
    cmd("frames 2");
    EXPECT_EQ(lvl()->room().panel(), inventory);
    EXPECT_EQ(lvl()->room().flagTable(), savedFlags);
    EXPECT_EQ(lvl()->room().takenTable(), savedTaken);
    EXPECT_EQ(lvl()->room().finished(finished), 1)
        << "zoom " << finished << " finished again after loading";
    for (const auto& other : others)
      EXPECT_EQ(session->stores().open(other)->size(), 0u) << other << " untouched";
    snapshot();
  }

  void snapshot() {
    flags = lvl()->room().flagTable();
    taken = lvl()->room().takenTable();
  }
  // The flags and pickups that changed since the last check must be exactly these.
  void expectSet(const std::string& step, std::set<int> newFlags, std::set<int> newItems) {
    std::set<int> f, t;
    for (size_t i = 1; i < flags.size(); ++i)
      if (lvl()->room().flag(i) != flags[i]) f.insert(int(i));
    for (size_t k = 1; k < taken.size(); ++k)
      if (lvl()->room().taken(k) != taken[k]) t.insert(int(k));
    EXPECT_EQ(f, newFlags) << step << ": flags";
    EXPECT_EQ(t, newItems) << step << ": pickups";
    snapshot();
  }
  void scene(int s) {
    auto wall = [&] { return lvl()->room().sceneFrame() - 1; };
    for (int i = 0; i < 3 && lvl()->room().openZoom() != 0; ++i) close();
    for (int i = 0; i < 3 && wall() < s; ++i) cmd("tap RightBtn");
    for (int i = 0; i < 3 && wall() > s; ++i) cmd("tap LeftBtn");
    ASSERT_EQ(wall(), s) << "cannot reach scene " << s;
    cmd("frames 2");
  }
  int sceneOf(int n) {
    const auto& scenes = lvl()->room().data().scenes;
    for (int s = 1; s <= 3; ++s)
      if (n >= scenes[s - 1].first && n <= scenes[s - 1].second) return s;
    ADD_FAILURE() << "zoom " << n << " is in no scene";
    return 1;
  }
  void open(int n) {
    scene(sceneOf(n));
    auto a = cmd("tap m" + std::to_string(n));
    EXPECT_EQ(a["reached"], true) << "m" << n << ": " << a.dump();
    cmd("frames 2");
    ASSERT_EQ(lvl()->room().openZoom(), n);
  }
  void close() {
    cmd("tap DownBtn");
    cmd("frames 3");
  }
  static std::string interior(int n) { return "m" + std::to_string(n) + "_1"; }
  void tapIn(int n, const std::string& child) {
    auto a = cmd("tap " + interior(n) + "." + child);
    EXPECT_EQ(a["reached"], true) << interior(n) << "." << child << ": " << a.dump();
  }
  void pick(int k) {
    auto a = cmd("tap obj" + std::to_string(k) + "_0");
    EXPECT_EQ(a["reached"], true) << "obj" << k << "_0: " << a.dump();
    cmd("wait 700");
  }
  bool inPanel(int k) {
    const auto& order = lvl()->room().panel();
    return std::count(order.begin(), order.end(), k) > 0;
  }
  // Pages the panel so that item k's icon is in view.
  void showIcon(int k) {
    const auto& order = lvl()->room().panel();
    auto it = std::find(order.begin(), order.end(), k);
    ASSERT_NE(it, order.end()) << "item " << k << " is not in the panel";
    int page = int(it - order.begin()) / 3;
    platform::Clip& panel = *lvl()->levelClip().descendant("PAN_MC.CONT_MC");
    for (int i = 0; i < 9 && panel.y() < -399 * page - 1; ++i) {
      cmd("tap Down_Arr");
      cmd("wait 600");
    }
    for (int i = 0; i < 9 && panel.y() > -399 * page + 1; ++i) {
      cmd("tap Up_Arr");
      cmd("wait 600");
    }
  }
  void drop(int k, int n) {
    showIcon(k);
    cmd("drag md" + std::to_string(k) + " " + interior(n) + ".hitMc");
  }
  void use(int k, int n) {
    open(n);
    drop(k, n);
    cmd("wait 2000");
  }
  void inspect(int k) {
    showIcon(k);
    cmd("tap md" + std::to_string(k));
    cmd("frames 2");
    ASSERT_TRUE(lvl()->room().windowOpen()) << "item " << k;
  }
  void closeWindow() {
    cmd("tap CloseBtn");
    ASSERT_FALSE(lvl()->room().windowOpen());
  }
  // Turns wheel i of the open zoom n to frame targets[i].
  void wheels(int n, std::vector<int> targets) {
    for (size_t i = 0; i < targets.size(); ++i)
      for (int t = 1; t < targets[i]; ++t) tapIn(n, "c" + std::to_string(i + 1));
    cmd("wait 2000");
  }
  // Opens zoom n, taps its clickmc open onto the wheels, and turns them.
  void openWheels(int n, std::vector<int> targets) {
    open(n);
    tapIn(n, "clickmc");
    cmd("frames 2");
    wheels(n, std::move(targets));
  }
  void sequence(int n, std::vector<int> pieces, int waitMs) {
    for (int p : pieces) {
      tapIn(n, "c" + std::to_string(p));
      cmd("wait " + std::to_string(waitMs));
    }
    cmd("wait 2000");
  }
};

// A room walked from a new game of level N.
template <int N>
struct RoomWalkOf : RoomWalk {
  void SetUp() override {
    GameFixture::SetUp();
    playRoom(N);
  }
};
