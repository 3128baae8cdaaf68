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
#include "engine/room_list.h"
#include "platform/json_reader.h"

// The level numbers of the shipped rooms, for tests made for each.
inline std::vector<int> shippedLevels() {
  std::vector<int> out;
  for (const engine::RoomEntry& row : app::shippedRooms().rows()) out.push_back(row.level);
  return out;
}

// A small room added after the shipped ones (tests/fixtures/fourthroom), numbered next: a key
// on a shelf (zoom 1) opens the exit door (zoom 2; final use 1, closed 2, open 3). It is added to
// the shipped rooms by its row alone, its art to a copy of the shipped assets whose level select
// and level holder gain a place for it, and its step list beside theirs, as a room author adds
// a room.
namespace fourth_room {

// Its level number: the one after the last shipped room.
inline int number() { return app::shippedRooms().size() + 1; }
// "L5", "MainGameMc5": a name the game gives each level, for this one.
inline std::string named(const std::string& prefix) { return prefix + std::to_string(number()); }

// Its data and the shipped rooms' list with its row (tests/fourth_room.cpp).
const engine::RoomData& data();
const engine::RoomList& rooms();

// The shipped assets with the room's art and its step list, in `dir`.
inline void makeAssets(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::path fixture = fs::path(ER_TEST_FIXTURES) / "fourthroom";
  const std::string n = std::to_string(number());
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(ER_SOURCE_ASSETS, dir, fs::copy_options::recursive);
  fs::copy_file(fixture / "room.json", dir / "clips" / "fixture_room.json");
  auto read = [](const fs::path& file) {
    std::string text;
    platform::reader::readFile(file, 1 << 24, text);
    return nlohmann::json::parse(text);
  };
  nlohmann::json steps = read(fixture / "steps.json");
  steps["level"] = number();
  std::ofstream(dir / "walkthrough" / ("level" + n + ".json")) << steps.dump(1);
  // The artist's part in the shell: a level button and a frame of the holder for the room.
  nlohmann::json shell = read(dir / "clips" / "shell.json");
  auto& symbols = shell["symbols"];
  auto& holder = symbols["LevelHolder"];
  holder["frames"] = number();
  holder["labels"]["a" + n] = number();
  holder["items"].push_back({{"clip", "FixtureLevel"}, {"name", "MainGameMc" + n}, {"frames", number()}});
  for (auto& item : symbols["Main"]["items"])
    if (item.value("name", "") == "L" + std::to_string(number() - 1)) {
      nlohmann::json button = item;
      button["name"] = "L" + n;
      button["x"] = 720;
      button["y"] = 110;
      button["scale"] = 0.5;
      button["set"] = {{"num", n}, {"title", "Level " + n}};
      symbols["Main"]["items"].push_back(button);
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
    if (fourthRoom) o.rooms = &fourth_room::rooms();
    o.levelArtLater = levelArtLater;
    return o;
  }
  // A new process on the same store folder.
  void start() { start(options()); }
  void start(const app::Options& o) {
    driver.reset();
    session.reset();
    session = std::make_unique<app::Session>(o, app::makeGame);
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
  // The fourth room in play on its first wall (fourthRoom, playLevel(fourth_room::number())):
  // its shelf opened and the key on it picked up.
  void takeFourthRoomsKey() {
    cmd("frames 2");
    cmd("tap m1");
    cmd("frames 2");
    cmd("tap obj1_0");
  }
  // The fourth room in play on its first wall to its open door: the key from its shelf into the
  // door's lock; the door then opens by itself and the advert pause begins.
  void openFourthRoomsDoor() {
    takeFourthRoomsKey();
    cmd("wait 600");
    cmd("tap DownBtn");
    cmd("frames 2");
    cmd("tap m2");
    cmd("frames 2");
    cmd("drag md1 m2_1.hitMc");
  }
  // On the level select: level n unlocked, through its prompt (a video watched) when it is locked.
  void unlockLevel(int n) {
    const engine::RoomList& rooms = fourthRoom ? fourth_room::rooms() : app::shippedRooms();
    const engine::RoomEntry* row = rooms.find(n);
    if (!row || row->unlock == engine::Unlock::Open) return;
    cmd("tap L" + std::to_string(n));
    cmd("tap levelYes");
    cmd("wait 1000");
  }
  // From the level select to level n's start page, unlocking it first.
  void toStartPageOf(int n) {
    unlockLevel(n);
    cmd("tap L" + std::to_string(n));
    cmd("wait 3000");
  }
  // From the level select into a new game of level n.
  void playLevel(int n) {
    cmd("tap L" + std::to_string(n));
    cmd("wait 3000");
    cmd("tap Play_level");
    ASSERT_EQ(levelClip(n).currentFrame(), 2);
  }
};
