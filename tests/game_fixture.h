// A game on the shipped assets, driven through the headless driver, with its own store folder.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "app/game.h"
#include "app/session.h"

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

  void SetUp() override { start(); }
  void TearDown() override {
    driver.reset();
    session.reset();
    std::filesystem::remove_all(stores);
  }
  // A new process on the same store folder.
  void start() {
    driver.reset();
    session.reset();
    app::Options o;
    o.assets = ER_SOURCE_ASSETS;
    o.storeDir = stores;
    o.ads = adsMode;
    o.debug = debug;
    session = std::make_unique<app::Session>(o, app::makeGame);
    driver = std::make_unique<app::Driver>(*session, out);
  }
  nlohmann::json cmd(const std::string& c) {
    auto a = driver->command(c);
    EXPECT_TRUE(a["ok"].get<bool>()) << c << " -> " << a.dump();
    return a;
  }
  shell::MainClass& shell() { return static_cast<app::ShellGame*>(session->game())->shell(); }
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
  // From the level select into a new game of level n.
  void playLevel(int n) {
    cmd("tap L" + std::to_string(n));
    cmd("wait 3000");
    cmd("tap Play_level");
    ASSERT_EQ(levelClip(n).currentFrame(), 2);
  }
};
