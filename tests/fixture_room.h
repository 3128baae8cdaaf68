// A level controller on a small fixture room, without the shell: a stand-in shell that keeps
// only what a controller reaches, a session on the fixture's asset folder, and the driver.
// Engine tests build on it with their own room data and assets.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/session.h"
#include "lifecycle/level.h"

// The shell as far as a level controller sees it, on the fixture's main timeline. What it
// answers is the test's to set.
struct TestShell : lifecycle::ShellContract {
  platform::Runtime& rt;
  std::unique_ptr<lifecycle::LevelController> level;
  std::vector<std::unique_ptr<lifecycle::LevelController>> dropped;
  std::vector<std::string> traces;
  int advertPauses = 0;  // started by an open exit door
  bool inPlay = false, homeOpen = false, background = false, offline = false, hint = false;
  bool doorOpened = false;  // an exit door opened, until the next Play
  platform::Owner owner;
  explicit TestShell(platform::Runtime& r) : rt(r) {}
  platform::Clip& mainTimeline() override { return rt.stage().root(); }
  bool homePromptOpen() const override { return homeOpen; }
  bool offlinePaused() const override { return offline; }
  bool clocksRun() const override { return inPlay && !hint && !background && !homeOpen && !offline; }
  void levelInPlay(bool on) override { inPlay = on; }
  void homePrompt(bool open) override { homeOpen = open; }
  void openHint() override {}
  void networkLost() override { offline = true; }
  void networkBack() override { offline = false; }
  void exitDoorOpened() override { doorOpened = true; }
  void newGameStarted() override { doorOpened = false; }
  void levelReset() override {}
  void playSound(const std::string&) override {}
  std::vector<std::string> roomSounds;  // in the order the room played them
  void playRoomSound(const std::string& name) override { roomSounds.push_back(name); }
  void readyAdvertPause() override {}
  void startAdvertPause() override { ++advertPauses; }
  void backToLevelSelect(lifecycle::LevelController& l) override {
    if (level.get() != &l) return;
    level->silence();
    dropped.push_back(std::move(level));
    rt.clock().after(owner, 0, [this] { dropped.clear(); });
  }
  void trace(const std::string& line) override { traces.push_back(line); }
};

struct FixtureRoomGame : app::Game {
  TestShell shell;
  FixtureRoomGame(app::Session& s, const engine::RoomData& room) : shell(s.runtime()) {
    shell.level = std::make_unique<lifecycle::LevelController>(
        room, s.stage().root().childPtr("MainGameMc1"),
        lifecycle::LevelContext{shell, s.runtime(), s.services(), s.stores()});
  }
  nlohmann::json dumpLevel() const override {
    return shell.level ? shell.level->dump() : nlohmann::json(nullptr);
  }
};

// Plays `room` on the assets of tests/fixtures/<folder>, from its Play button on.
struct FixtureRoom : ::testing::Test {
  FixtureRoom(std::string folder, const engine::RoomData& data) : folder(std::move(folder)), room(&data) {}

  std::string folder;
  const engine::RoomData* room;  // a test may swap it before a restart()
  std::filesystem::path stores =
      std::filesystem::temp_directory_path() /
      ("er-" + folder + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<app::Session> session;
  std::ostringstream out;
  std::unique_ptr<app::Driver> driver;
  std::vector<std::string> faults;
  FixtureRoomGame* game = nullptr;

  void SetUp() override {
    app::Options o;
    o.assets = std::filesystem::path(ER_TEST_FIXTURES) / folder;
    o.storeDir = stores;
    session = std::make_unique<app::Session>(o, [this](app::Session& s) {
      auto g = std::make_unique<FixtureRoomGame>(s, *room);
      game = g.get();
      return g;
    });
    session->stage().setErrorSink([this](const std::string& m) { faults.push_back(m); });
    driver = std::make_unique<app::Driver>(*session, out);
    cmd("frames 1");  // the start page's script
    cmd("tap Play_level");
    cmd("frames 2");  // the hotspots' scene-state scripts
  }
  void TearDown() override {
    EXPECT_TRUE(faults.empty()) << faults.front();
    driver.reset();
    session.reset();
    std::filesystem::remove_all(stores);
  }
  // A fresh game, for the next row of a table.
  void restart() {
    TearDown();
    faults.clear();
    SetUp();
  }
  nlohmann::json cmd(const std::string& c) {
    auto a = driver->command(c);
    EXPECT_TRUE(a["ok"].get<bool>()) << c << " -> " << a.dump();
    return a;
  }
  lifecycle::LevelController& lvl() { return *game->shell.level; }
  platform::Clip& level() { return lvl().levelClip(); }
  platform::Clip* find(const std::string& path) { return level().descendant(path); }
  engine::RoomView view() { return lvl().room(); }
  int flag(int f) { return view().flag(f); }
  bool input() { return session->stage().root().inputEnabled(); }
  // Opens zoom n and lets its interior's first script run.
  void open(int n) {
    cmd("tap m" + std::to_string(n));
    cmd("frames 2");
    ASSERT_EQ(view().openZoom(), n);
  }
  void down() {
    cmd("tap DownBtn");
    cmd("frames 3");
  }
};
