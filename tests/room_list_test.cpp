// The rooms as a list: a room is its data, one row of the list and its art. The fourth room
// (tests/fixtures/fourthroom) is added by its row alone and played to its exit through the
// pointer path, and the list refuses rows that would leave a level without its room.
#include "tests/game_fixture.h"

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
  EXPECT_EQ(cmd("find L4")["frame"], 1);  // open: its row asks for no advert
  playLevel(4);
  auto d = cmd("dump");
  EXPECT_EQ(d["shell"]["Obj4"], "Level4");
  EXPECT_EQ(d["shell"]["GAME_MC_SUB_LEVEL4"], "StartGameMc.MainGameMc4");
  EXPECT_EQ(d["level"]["GAME_SO_4"], "survival_04");
  openFourthRoomsDoor();
  ASSERT_TRUE(waitFor([&] { return levelClip(4).currentLabel() == "FinalPage"; }, 8000));
  cmd("tap NextLevel");
  EXPECT_EQ(mainLabel(), "a4");
  EXPECT_TRUE(cmd("dump")["shell"]["Obj4"].is_null());
}

TEST_F(FourthRoom, KeepsItsOwnStore) {
  toLevelSelect();
  playLevel(4);
  takeFourthRoomsKey();
  cmd("wait 600");
  cmd("tap HOME_BTN");
  cmd("tap hmeYesBtn");
  EXPECT_EQ(session->stores().open("survival_04")->size(), 17u);
  for (const char* other : {"survival_01", "survival_02", "survival_03"})
    EXPECT_EQ(session->stores().open(other)->size(), 0u) << other;
  cmd("tap L4");
  cmd("wait 3000");
  cmd("tap LOADBTN");
  EXPECT_TRUE(level(4)->room().inPanel(1));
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
  EXPECT_EQ(engine::RoomList(shipped).size(), 3);
}

}  // namespace
