// The speaker button stands in one place on every screen that shows it: the title screens, each
// level's start page, every wall and close-up of each room, and the level-complete page. There
// it stays inside the strip the level's buttons keep clear (docs/rooms.md), clear of Home, Hint
// and the scene buttons, and a tap always reaches it.
#include <array>
#include <optional>

#include "tests/room_walk.h"

namespace {

using Box = std::array<double, 4>;  // x, y, width, height in stage units

Box boxOf(const nlohmann::json& bounds) {
  return {bounds[0].get<double>(), bounds[1].get<double>(), bounds[2].get<double>(),
          bounds[3].get<double>()};
}

bool overlap(const Box& a, const Box& b) {
  return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

struct Speaker : RoomWalk {
  std::optional<Box> first;  // where it stood on the first screen checked

  void checkHere(const std::string& screen) {
    SCOPED_TRACE(screen);
    auto found = cmd("find soundBtn");
    ASSERT_TRUE(found["visible"].get<bool>());
    Box b = boxOf(found["bounds"]);
    if (!first) first = b;
    EXPECT_EQ(b, *first) << "the speaker moved";
    // The top-left strip of the level's own buttons: x 0..236, y 0..60.
    EXPECT_TRUE(b[0] >= 0 && b[0] + b[2] <= 236 && b[1] >= 0 && b[1] + b[3] <= 60)
        << "outside the buttons' strip: " << found["bounds"].dump();
    for (const char* other : {"HOME_BTN", "HINT_BTN", "DownBtn", "LeftBtn", "RightBtn"}) {
      auto o = driver->command(std::string("find ") + other);
      if (!o.value("ok", false) || !o["visible"].get<bool>()) continue;
      EXPECT_FALSE(overlap(b, boxOf(o["bounds"])))
          << "the speaker overlaps " << other << " at " << o["bounds"].dump();
    }
    // Nothing covers it: a tap switches the sound off, a second one on again.
    EXPECT_TRUE(cmd("tap soundBtn")["reached"].get<bool>());
    EXPECT_EQ(shellField("muted"), true);
    cmd("tap soundBtn");
    EXPECT_EQ(shellField("muted"), false);
  }
};

TEST_F(Speaker, StandsInOnePlaceOnTheTitleScreensAndEveryWallAndCloseUp) {
  cmd("wait 4500");
  ASSERT_EQ(mainLabel(), "a2");
  checkHere("the play page");
  cmd("tap play_btn");
  checkHere("how to play");
  cmd("tap next_btns");
  checkHere("the level select");
  for (room = 1; room <= 3; ++room) {
    std::string r = "room " + std::to_string(room);
    if (room == 1) {
      cmd("tap L1");
      cmd("wait 3000");
    } else {
      unlockAndStart();
    }
    checkHere(r + "'s start page");
    cmd("tap Play_level");
    cmd("frames 2");
    ASSERT_NE(lvl(), nullptr);
    const auto& scenes = lvl()->room().data().scenes;
    for (int s = 1; s <= 3; ++s) {
      scene(s);
      checkHere(r + ", wall " + std::to_string(s));
      for (int n = scenes[size_t(s - 1)].first; n <= scenes[size_t(s - 1)].second; ++n) {
        open(n);
        checkHere(r + ", close-up " + std::to_string(n));
        close();
      }
    }
    cmd("tap HOME_BTN");
    cmd("tap hmeYesBtn");
    ASSERT_EQ(mainLabel(), "a4");
  }
}

struct SpeakerAtTheEnd : Speaker {
  SpeakerAtTheEnd() { fourthRoom = true; }  // its short way to the exit door ends a level
};

TEST_F(SpeakerAtTheEnd, StandsWhereItStoodOnTheTitleScreensOnTheLevelCompletePage) {
  toLevelSelect();
  checkHere("the level select");
  room = fourth_room::number();
  playLevel(room);
  openFourthRoomsDoor();
  ASSERT_TRUE(waitFor([&] { return levelClip(room).currentLabel() == "FinalPage"; }, 8000));
  checkHere("the level-complete page");
}

}  // namespace
