// A game on the shipped assets, driven through the headless driver, with its own store folder.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "app/game.h"
#include "app/session.h"
#include "engine/builders.h"
#include "engine/room_list.h"
#include "platform/json_reader.h"

// A small fourth room (tests/fixtures/fourthroom): a key on a shelf (zoom 1) opens the exit
// door (zoom 2; final use 1, closed 2, open 3). It is added to the shipped rooms by its row
// alone, and its art to a copy of the shipped assets whose level select and level holder gain
// a fourth place, as a room author adds a room.
namespace fourth_room {

inline const engine::RoomData& data() {
  using namespace engine;
  static const RoomData room = [] {
    RoomData d = roomOfSize({.level = 4, .storeName = "survival_04", .items = 1, .flags = 3,
                             .zooms = 2, .scenes = {{{1, 2}, {3, 2}, {3, 2}}}});
    d.useRecords[1] = zoomUse({.flag = 1, .zoom = 2});
    d.completion = {{}, {{Condition::Taken, 1}}, {{Condition::Flag, 1}}};
    d.itemNames = {"", "door key"};
    d.zoomViews[1] = openShelf({.zoom = 1, .offers = {1}});
    d.zoomViews[2] = exitZoom({.zoom = 2, .door = {.finalUse = 1, .closed = 2, .open = 3}});
    return d;
  }();
  return room;
}

inline const engine::RoomList& rooms() {
  static const engine::RoomList list = [] {
    std::vector<engine::RoomEntry> rows = app::shippedRooms().rows();
    rows.push_back({.level = 4, .room = data});
    return engine::RoomList(rows);
  }();
  return list;
}

// The shipped assets with the fourth room's art, in `dir`.
inline void makeAssets(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(ER_SOURCE_ASSETS, dir, fs::copy_options::recursive);
  fs::copy_file(fs::path(ER_TEST_FIXTURES) / "fourthroom" / "level4.json", dir / "clips" / "level4.json");
  // The artist's part in the shell: a fourth level button and a fourth frame of the holder.
  std::string text;
  platform::reader::readFile(dir / "clips" / "shell.json", 1 << 24, text);
  nlohmann::json shell = nlohmann::json::parse(text);
  auto& symbols = shell["symbols"];
  auto& holder = symbols["LevelHolder"];
  holder["frames"] = 4;
  holder["labels"]["a4"] = 4;
  holder["items"].push_back({{"clip", "Level4"}, {"name", "MainGameMc4"}, {"frames", 4}});
  for (auto& item : symbols["Main"]["items"])
    if (item.value("name", "") == "L3") {
      nlohmann::json l4 = item;
      l4["name"] = "L4";
      l4["x"] = 720;
      l4["y"] = 110;
      l4["scale"] = 0.5;
      l4["set"] = {{"num", "4"}, {"title", "Level 4"}};
      symbols["Main"]["items"].push_back(l4);
      break;
    }
  std::ofstream(dir / "clips" / "shell.json") << shell.dump(1);
}

}  // namespace fourth_room

struct GameFixture : ::testing::Test {
  std::filesystem::path stores =
      std::filesystem::temp_directory_path() /
      ("er-game-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
       "-" + std::to_string(::getpid()));
  std::unique_ptr<app::Session> session;
  std::ostringstream out;
  std::unique_ptr<app::Driver> driver;
  std::string adsMode = "unsupported";
  bool debug = false;  // the developer's trace lines go to std::cerr
  std::string lang;    // --lang (before start): the language of the run
  std::vector<std::string> device;  // the languages the device asks for (the window's environment)
  bool levelArtLater = false;  // the levels' art read while the loader plays, as in the window
  // The shipped rooms, or with fourthRoom set (before SetUp), also the fourth room.
  bool fourthRoom = false;
  std::filesystem::path assets = ER_SOURCE_ASSETS;

  void SetUp() override {
    if (fourthRoom) {
      assets = stores.string() + "-assets";
      fourth_room::makeAssets(assets);
    }
    start();
  }
  void TearDown() override {
    driver.reset();
    session.reset();
    std::filesystem::remove_all(stores);
    if (fourthRoom) std::filesystem::remove_all(assets);
  }
  // What a new process is started with.
  app::Options options() const {
    app::Options o;
    o.assets = assets;
    o.storeDir = stores;
    o.ads = adsMode;
    o.debug = debug;
    o.lang = lang;
    o.deviceLanguages = device;
    o.levelArtLater = levelArtLater;
    return o;
  }
  // A new process on the same store folder.
  void start() { start(options()); }
  void start(const app::Options& o) {
    driver.reset();
    session.reset();
    session = std::make_unique<app::Session>(o, fourthRoom ? app::gameOn(fourth_room::rooms())
                                                           : app::GameFactory(app::makeGame));
    driver = std::make_unique<app::Driver>(*session, out);
  }
  nlohmann::json cmd(const std::string& c) {
    auto a = driver->command(c);
    EXPECT_TRUE(a["ok"].get<bool>()) << c << " -> " << a.dump();
    return a;
  }
  shell::MainClass& shell() { return static_cast<app::ShellGame*>(session->game())->shell(); }
  // The live controller of level n, or null.
  lifecycle::LevelController* level(int n) {
    auto* l = shell().liveLevel();
    return l && l->level() == n ? l : nullptr;
  }
  // The file: URL of one of the game's own pages, as the build made them (cmake/walkthrough.cmake).
  std::string pageUrl(const std::string& page) {
    std::string why;
    std::string url = platform::ownPageUrl(session->options().pages, page, why);
    EXPECT_FALSE(url.empty()) << why;
    return url;
  }
  // A field of the shell as the driver dumps it.
  nlohmann::json shellField(const char* name) { return session->game()->dumpShell()[name]; }
  std::string mainLabel() { return session->stage().root().currentLabel(); }
  platform::Clip& levelClip(int n = 1) {
    return *session->stage().root().descendant("StartGameMc.MainGameMc" + std::to_string(n));
  }
  // From launch to the level select.
  void toLevelSelect() {
    cmd("wait 4500");
    ASSERT_EQ(mainLabel(), "a2");
    cmd("tap play_btn");
    cmd("tap next_btns");
    ASSERT_EQ(mainLabel(), "a4");
  }
  // Moves time in steps of 100 ms until the condition holds, at most `ms`.
  bool waitFor(const std::function<bool()>& done, int ms) {
    for (int t = 0; t <= ms; t += 100) {
      if (done()) return true;
      cmd("wait 100");
    }
    return done();
  }
  // The fourth room in play on its first wall (fourthRoom, playLevel(4)): its shelf opened and
  // the key on it picked up.
  void takeFourthRoomsKey() {
    cmd("frames 2");
    cmd("tap m1");
    cmd("frames 2");
    cmd("tap obj1_0");
  }
  // The fourth room in play on its first wall (fourthRoom, playLevel(4)) to its open door: the
  // key from its shelf into the door's lock; the door then opens by itself and the advert pause
  // begins.
  void openFourthRoomsDoor() {
    takeFourthRoomsKey();
    cmd("wait 600");
    cmd("tap DownBtn");
    cmd("frames 2");
    cmd("tap m2");
    cmd("frames 2");
    cmd("drag md1 m2_1.hitMc");
  }
  // From the level select into a new game of level n.
  void playLevel(int n) {
    cmd("tap L" + std::to_string(n));
    cmd("wait 3000");
    cmd("tap Play_level");
    ASSERT_EQ(levelClip(n).currentFrame(), 2);
  }
};
