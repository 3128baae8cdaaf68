// The rooms as a list: a room is its data, one row of the list, its art and its step list. The
// fourth room (tests/fixtures/fourthroom, numbered after the shipped ones) is added that way and
// played to its exit through the pointer path; its Hint opens its walkthrough page and the soak
// plays it; the list refuses rows that would leave a level without its room.
#include <fstream>

#include "app/walkthrough_replay.h"
#include "tests/game_fixture.h"
#include "tests/room_walk.h"
#include "tools/soak_play.h"

namespace {

struct FourthRoom : GameFixture {
  void SetUp() override {
    fourthRoom = true;
    GameFixture::SetUp();
  }
};

TEST_F(FourthRoom, ItsArtHoldsEverythingTheCodeBinds) {
  auto lib = platform::loadAssetFolder(assets / "clips");
  EXPECT_EQ(platform::checkBindings(*lib, app::gameBindings(fourth_room::rooms())),
            std::vector<std::string>{});
}

TEST_F(FourthRoom, IsChosenOnTheLevelSelectAndPlayedToItsLevelCompletePage) {
  toLevelSelect();
  EXPECT_EQ(cmd("find " + fourth_room::named("L"))["frame"], 1);  // open: its row asks for no advert
  playLevel(fourth_room::number());
  auto d = cmd("dump");
  EXPECT_EQ(d["shell"][fourth_room::named("Obj")], fourth_room::named("Level"));
  EXPECT_EQ(d["shell"][fourth_room::named("GAME_MC_SUB_LEVEL")], "StartGameMc." + fourth_room::named("MainGameMc"));
  EXPECT_EQ(d["level"][fourth_room::named("GAME_SO_")], fourth_room::data().storeName);
  openFourthRoomsDoor();
  ASSERT_TRUE(waitFor([&] { return levelClip(fourth_room::number()).currentLabel() == "FinalPage"; }, 8000));
  cmd("tap NextLevel");
  EXPECT_EQ(mainLabel(), "a4");
  EXPECT_TRUE(cmd("dump")["shell"][fourth_room::named("Obj")].is_null());
}

TEST_F(FourthRoom, KeepsItsOwnStore) {
  toLevelSelect();
  playLevel(fourth_room::number());
  takeFourthRoomsKey();
  cmd("wait 600");
  cmd("tap HOME_BTN");
  cmd("tap hmeYesBtn");
  EXPECT_EQ(session->stores().open(fourth_room::data().storeName)->size(), 17u);
  for (const auto& row : app::shippedRooms().rows())
    EXPECT_EQ(session->stores().open(row.room().storeName)->size(), 0u) << row.room().storeName;
  cmd("tap " + fourth_room::named("L"));
  cmd("wait 3000");
  cmd("tap LOADBTN");
  EXPECT_TRUE(level(fourth_room::number())->room().inPanel(1));
}

// The settings name no walkthrough link for the added room: Hint opens its own page, at the
// step the player has come to, and its step list replays to its level-complete page.
TEST_F(FourthRoom, HintOpensItsWalkthroughPageAtTheNextStep) {
  const int n = fourth_room::number();
  EXPECT_EQ(session->settings().walkthroughUrls.at(size_t(n)), shell::walkthroughPage(n));
  // The page the build makes from its step list.
  std::filesystem::path pages = assets.string() + "-pages";
  std::filesystem::create_directories(pages / "walkthrough");
  std::ofstream(pages / shell::walkthroughPage(n)) << "<!doctype html>";
  session->browser.setPageFolder(pages);
  const shell::Walkthroughs steps = shell::loadWalkthroughs(assets / "walkthrough", fourth_room::rooms());
  app::WalkthroughReplay replay(*session, *driver, steps.at(n));
  replay.start();
  cmd("tap HINT_BTN");
  replay.play(1);
  cmd("tap HINT_BTN");
  auto url = [&](const std::string& state) {
    std::string why;
    return platform::ownPageUrl(pages, shell::walkthroughPage(n) + state, why);
  };
  EXPECT_EQ(session->browser.opened, (std::vector<std::string>{url("#" + shell::stepAnchor(1)),
                                                               url("?done=1#" + shell::stepAnchor(2))}));
  replay.play(2);
  replay.finish();
  std::filesystem::remove_all(pages);
}

// The soak plays the added room as it plays the shipped ones: along its step list (it has no
// finger play-throughs), with detours, to its level-complete page, every rule checked.
TEST_F(FourthRoom, IsSoakedAlongItsStepList) {
  soak::SoakOptions o;
  o.level = fourth_room::number();
  o.actions = 600;
  o.minEnds = 1;
  o.chains = std::filesystem::path(ER_TEST_FIXTURES) / "walks";
  std::ostringstream report, faults;
  EXPECT_EQ(soak::soakLevel({fourth_room::rooms(), assets}, o, report, faults), 0) << faults.str();
  EXPECT_NE(report.str().find("level-complete page reached"), std::string::npos) << report.str();
}

// Most close-ups let the pointer through beside their pictures. While one is open, a press
// there on another hotspot of the wall opens nothing: else Down would close that one and leave
// the first standing over the wall, with no Down button to close it.
TEST_F(GameFixture, WhileAZoomViewIsOpenTheOtherHotspotsOfItsWallOpenNothing) {
  for (const auto& row : app::shippedRooms().rows()) {
    const int n = row.level;
    SCOPED_TRACE("level " + std::to_string(n));
    start();
    toLevelSelect();
    if (row.unlock != engine::Unlock::Open) {
      cmd("tap L" + std::to_string(n));
      cmd("tap levelYes");
      cmd("wait 1000");
    }
    playLevel(n);
    cmd("wait 2000");
    platform::Clip& wall = *levelClip(n).child("Clip1");
    auto [first, last] = row.room().scenes[0];
    std::vector<platform::Point> others;
    for (int z = first + 1; z <= last; ++z)
      if (platform::Clip* m = wall.child("m" + std::to_string(z))) others.push_back(m->stageBounds().centre());
    cmd("tap m" + std::to_string(first));
    cmd("frames 2");
    ASSERT_EQ(level(n)->room().openZoom(), first);
    for (platform::Point p : others) {
      cmd("tapxy " + std::to_string(p.x) + " " + std::to_string(p.y));
      cmd("frames 2");
      EXPECT_EQ(level(n)->room().openZoom(), first) << "a press at " << p.x << ", " << p.y;
    }
    cmd("wait 2000");
    for (int i = 0; i < 3 && level(n)->room().openZoom() != 0; ++i) {  // a press may open a sub-view
      cmd("tap DownBtn");
      cmd("frames 3");
    }
    EXPECT_EQ(level(n)->room().openZoom(), 0);
    for (int z = first; z <= last; ++z) {
      platform::Clip* m = wall.child("m" + std::to_string(z));
      EXPECT_TRUE(m && m->currentFrame() == 1) << "zoom " << z << " left open over the wall";
    }
  }
}

// The settings take a walkthrough link for each level the room list holds: one left out is the
// level's own page, one for a level the game does not have is refused.
TEST(RoomList, SettingsTakeAWalkthroughLinkPerListedRoom) {
  struct Row {
    const char* what;
    int levels;
    const char* links;
    std::vector<std::string> read;  // empty: refused
  } rows[] = {
      {"one link per level", 3, R"("", "https://a.org/1", "https://a.org/2", "https://a.org/3")",
       {"", "https://a.org/1", "https://a.org/2", "https://a.org/3"}},
      {"a level with no link", 4, R"("", "https://a.org/1", "https://a.org/2", "https://a.org/3")",
       {"", "https://a.org/1", "https://a.org/2", "https://a.org/3", "walkthrough/level4.html"}},
      {"no links at all", 2, R"("")", {"", "walkthrough/level1.html", "walkthrough/level2.html"}},
      {"a link of no level", 2, R"("", "https://a.org/1", "https://a.org/2", "https://a.org/3")", {}},
      {"not even the placeholder", 3, "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string text = std::string(R"({"_privacyPolicyUrl": "https://a.org/p", "WalkIdArr": [)") + row.links +
                       R"(], "_adUnitId": "b", "_interstitialUnitId": "i", "_rewardedVideoAdUnitId": "r"})";
    try {
      EXPECT_EQ(shell::Settings::parse(text, "s.json", row.levels).walkthroughUrls, row.read);
    } catch (const shell::SettingsError& e) {
      EXPECT_TRUE(row.read.empty()) << e.what();
      EXPECT_NE(std::string(e.what()).find("WalkIdArr"), std::string::npos) << e.what();
    }
  }
}

// In every room of the list, with each close-up open, a tap where another hotspot of its wall
// stands reaches the close-up, never the wall behind it.
struct CloseUps : RoomWalk, ::testing::WithParamInterface<int> {
  void SetUp() override {
    GameFixture::SetUp();
    playRoom(GetParam());
  }
};

TEST_P(CloseUps, CoverTheirWallsHotspots) { closeUpsCoverTheirWalls(); }

INSTANTIATE_TEST_SUITE_P(Rooms, CloseUps, ::testing::ValuesIn(shippedLevels()),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(RoomList, RefusesRowsThatLeaveALevelWithoutItsRoom) {
  auto shipped = app::shippedRooms().rows();
  struct Row {
    const char* fault;
    std::vector<engine::RoomEntry> rows;
    const char* message;
  } rows[] = {
      {"a level out of order", {{.level = 2, .room = shipped[1].room}}, "is level 2, not 1"},
      {"another level's data", {{.level = 1, .room = shipped[1].room}}, "its room data says level 2"},
      {"no data", {{.level = 1, .room = nullptr}}, "has no room data"},
  };
  for (auto& row : rows) {
    try {
      engine::RoomList list(row.rows);
      ADD_FAILURE() << row.fault << ": accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << row.fault << ": " << e.what();
    }
  }
  EXPECT_EQ(engine::RoomList(shipped).size(), int(shipped.size()));
}

}  // namespace
