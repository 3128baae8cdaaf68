// A tap where nothing reacts is answered: a small ring where it landed and the soft "Touch",
// once, on every wall of every room and in close-ups, so that a player who taps a window or a
// drawer that is only scenery knows the tap was taken and found nothing. A tap on what reacts
// answers by itself, never with "Touch".
#include <algorithm>

#include "tests/room_walk.h"

namespace {

struct Touches : RoomWalk {
  void SetUp() override { GameFixture::SetUp(); }
  size_t touches() {
    const auto& all = session->sound.played;
    return size_t(std::count(all.begin(), all.end(), std::string("Touch")));
  }
  // Nothing on the way from what a tap at (x, y) hits up to the level clip reacts to it.
  bool nothingReactsAt(double x, double y) {
    const platform::Clip* level = &lvl()->levelClip();
    const platform::Clip* hit = session->stage().hitTest(x, y);
    // No drawing at all (a wall whose paper lets presses through): the press is on the wall.
    if (!hit || hit == &session->stage().root()) return true;
    bool inRoom = false;
    for (const platform::Clip* c = hit; c && c != level; c = c->parent()) {
      if (c->hasAnyHandler(platform::PointerKind::Click) || c->hasAnyHandler(platform::PointerKind::Down)) return false;
      if (c->parent() == level && c->name().rfind("Clip", 0) == 0) inRoom = true;
    }
    return inRoom;
  }
  // Taps at (x, y): one "Touch" and a ring there when nothing reacts, else none.
  void tapAndHear(double x, double y, const std::string& where) {
    bool nothing = nothingReactsAt(x, y);
    size_t before = touches();
    cmd("tapxy " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_EQ(touches() - before, nothing ? 1u : 0u) << where << " at " << x << ", " << y;
    if (nothing) {
      EXPECT_TRUE(lvl()->room().outlinesShowing()) << where << ": no ring at " << x << ", " << y;
    }
    cmd("wait 600");
  }
};

// A sweep of each wall of each room, between its buttons and panels.
TEST_F(Touches, EveryWallAnswersATapOnNothing) {
  for (int levelNo : shippedLevels()) {
    start();
    playRoom(levelNo);
    int answered = 0;
    for (int s = 1; s <= 3; ++s) {
      scene(s);
      for (double y = 90; y <= 410; y += 80)
        for (double x = 90; x <= 600; x += 85) {
          scene(s);
          bool nothing = nothingReactsAt(x, y);
          tapAndHear(x, y, "level " + std::to_string(levelNo) + " wall " + std::to_string(s));
          answered += nothing;
          if (lvl()->room().openZoom() != 0) close();
        }
    }
    EXPECT_GT(answered, 0) << "level " << levelNo << ": no tap on nothing tried";
  }
}

// What the new players of room 3 tapped and heard nothing from, on its walls and in its
// close-ups: each point reaches nothing that reacts, and is answered.
TEST_F(Touches, WhatRoomThreesPlayersTappedIsAnswered) {
  playRoom(3);
  struct Point {
    const char* what;
    int wall;
    double openX, openY;  // the close-up's spot on the wall, or 0: the wall itself
    double x, y;
  } points[] = {
      {"the door mat", 1, 0, 0, 345, 422},
      {"the pegboard's tools", 1, 495, 140, 238, 230},
      {"the pegboard's empty gold ring", 1, 495, 140, 492, 230},
      {"the plant", 2, 0, 0, 650, 330},
      {"the window", 3, 0, 0, 495, 128},
      {"the table's drawer", 3, 0, 0, 550, 330},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(p.what);
    scene(p.wall);
    if (p.openX != 0) {
      cmd("tapxy " + std::to_string(p.openX) + " " + std::to_string(p.openY));
      cmd("wait 1500");
      ASSERT_NE(lvl()->room().openZoom(), 0) << "no close-up opened";
    }
    EXPECT_TRUE(nothingReactsAt(p.x, p.y)) << "it reacts now";
    tapAndHear(p.x, p.y, p.what);
  }
}

}  // namespace
