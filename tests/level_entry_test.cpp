// Entering a level: between the tap on its level button and its start page, the level's
// controller is made but has not read its store yet. A system event in that stretch (back,
// the background, the window closed, quitting through the exit dialog) must not write
// anything for the level: a saved game stays as it was, and no blank game appears where none
// was.
#include <fstream>

#include "platform/assets.h"
#include "tests/game_fixture.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

enum class Event { Back, Background, Close, Quit };

struct LevelEntry : GameFixture {
  // Every game of this test reads the art once: hundreds of launches follow.
  void launch() {
    static const std::shared_ptr<const platform::AssetLibrary> clips =
        platform::loadAssetFolder(fs::path(ER_SOURCE_ASSETS) / "clips");
    driver.reset();
    session.reset();
    session = std::make_unique<app::Session>(options(), app::makeGame, platform::Services{}, clips);
    session->stores().setErrorSink([](const std::string&) {});
    driver = std::make_unique<app::Driver>(*session, out);
  }
  // A new process on the store folder as it is, on the level select, level n unlocked.
  void toUnlockedSelect(const engine::RoomEntry& row) {
    launch();
    toLevelSelect();
    unlockLevel(row.level);
  }
  void tapLevel(const engine::RoomEntry& row) { cmd("tap L" + std::to_string(row.level)); }
  fs::path file(const engine::RoomEntry& row) { return stores / (row.room().storeName + ".json"); }
  std::string read(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void reset(const std::string& saved, const engine::RoomEntry& row) {
    fs::remove_all(stores);
    fs::create_directories(stores);
    if (!saved.empty()) std::ofstream(file(row), std::ios::binary) << saved;
  }
  // A game of level n with one item taken, left by Home and Yes: the file it wrote.
  std::string savedGame(const engine::RoomEntry& row) {
    reset("", row);
    toUnlockedSelect(row);
    tapLevel(row);
    cmd("wait 3000");
    cmd("tap Play_level");
    cmd("frames 2");
    level(row.level)->give(1);
    cmd("wait 2000");
    cmd("tap HOME_BTN");
    cmd("tap hmeYesBtn");
    EXPECT_EQ(mainLabel(), "a4");
    return read(file(row));
  }
  // Frames from the level button's tap until the start page takes a tap on Continue or Play.
  int framesToStartPage(const engine::RoomEntry& row) {
    toUnlockedSelect(row);
    tapLevel(row);
    for (int f = 0; f < 400; ++f) {
      if (level(row.level) && levelClip(row.level).currentLabel() == "PLAYPAGE" && cmd("dump")["input"] == true)
        return f;
      cmd("frames 1");
    }
    ADD_FAILURE() << "level " << row.level << " never reached its start page";
    return 0;
  }
  void send(Event e) {
    switch (e) {
      case Event::Back: cmd("key back"); break;
      case Event::Background: cmd("background"); break;
      case Event::Close: session->lifecycle.closeRequested.emit(); break;
      case Event::Quit:
        cmd("key back");  // no advert network: the exit dialog opens at once
        cmd("tap exYes");
        break;
    }
  }
};

const struct {
  Event event;
  const char* name;
} kEvents[] = {{Event::Back, "Back"}, {Event::Background, "Background"}, {Event::Close, "Close"}, {Event::Quit, "Quit"}};

// One level of the room list and one event, each frame from the level button's tap to the
// start page, with a saved game and without.
struct EveryFrame : LevelEntry, ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(EveryFrame, NoEventOnTheWayToTheStartPageWritesOverTheSavedGameOrMakesOne) {
  const auto [n, e] = GetParam();
  const engine::RoomEntry& row = *app::shippedRooms().find(n);
  const auto& [event, name] = kEvents[size_t(e)];
  const std::string saved = savedGame(row);
  ASSERT_FALSE(saved.empty());
  const int last = framesToStartPage(row);
  ASSERT_GT(last, 1);
  for (bool withSave : {true, false})
    for (int f = 0; f <= last; ++f) {
      SCOPED_TRACE(std::string(withSave ? "a saved game" : "no saved game") + ", " + name + " " +
                   std::to_string(f) + " frames after the level button");
      reset(withSave ? saved : "", row);
      toUnlockedSelect(row);
      tapLevel(row);
      if (f > 0) cmd("frames " + std::to_string(f));
      send(event);
      // What the next launch finds: the saved game as it was, or none.
      if (withSave) {
        ASSERT_TRUE(fs::exists(file(row)));
        ASSERT_EQ(json::parse(read(file(row)))["keys"], json::parse(saved)["keys"]);
      } else {
        ASSERT_FALSE(fs::exists(file(row)) && fs::file_size(file(row)) > 0) << read(file(row));
      }
      // The file is what the next launch reads; at the stretch's ends, that launch is played too.
      if (f != 0 && f != last) continue;
      toUnlockedSelect(row);
      tapLevel(row);
      cmd("wait 3000");
      ASSERT_EQ(cmd("find LOADBTN")["frame"], withSave ? 2 : 1);
      if (!withSave) continue;
      cmd("tap LOADBTN");
      ASSERT_NE(level(row.level), nullptr);
      ASSERT_TRUE(level(row.level)->room().inPanel(1)) << "Continue offers the game, with its item";
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, EveryFrame,
                         ::testing::Combine(::testing::ValuesIn(shippedLevels()),
                                            ::testing::Range(0, int(std::size(kEvents)))),
                         [](const auto& info) {
                           return "Level" + std::to_string(std::get<0>(info.param)) +
                                  kEvents[size_t(std::get<1>(info.param))].name;
                         });

}  // namespace
