// A code wheel turns both ways: a tap turns it on (the next digit comes up), a downward swipe on
// it turns it back, and so does the mouse wheel turned towards the player (away: on). Room 2's
// lamp lock (three wheels 1..9, 0) set to 503 in seven gestures instead of fifteen taps; what
// is stored and dumped of its wheels stays as it was.
#include "tests/room_walk.h"

namespace {

struct WheelTurns : RoomWalkOf<2> {
  // Opens zoom 1's wheels (its gate set, as the lit lamp leaves it).
  void openLock() {
    lvl()->setFlag(3);
    open(1);
    tapIn(1, "clickmc");
    cmd("frames 2");
  }
  platform::Point middleOf(int wheel) {
    auto b = cmd("find m1_1.c" + std::to_string(wheel))["bounds"];
    return {b[0].get<double>() + b[2].get<double>() / 2, b[1].get<double>() + b[3].get<double>() / 2};
  }
  static std::string at(platform::Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
  // A finger pressed on the wheel, moved `dy` down over four frames, lifted there.
  void swipe(int wheel, double dy) {
    platform::Point p = middleOf(wheel);
    cmd("down " + at(p));
    for (int i = 1; i <= 4; ++i) {
      cmd("move " + at({p.x, p.y + dy * i / 4}));
      cmd("frames 1");
    }
    cmd("up " + at({p.x, p.y + dy}));
    cmd("frames 1");
  }
  void wheelTurned(int wheel, int notches) {
    auto a = cmd("wheel " + at(middleOf(wheel)) + " " + std::to_string(notches));
    EXPECT_EQ(a["ok"], true) << a.dump();
    cmd("frames 1");
  }
  int frameOf(int wheel) { return cmd("find m1_1.c" + std::to_string(wheel))["frame"]; }
};

TEST_F(WheelTurns, EachGestureTurnsTheWheelItsWay) {
  struct Case {
    const char* what;
    std::function<void(WheelTurns&)> gesture;
    int frame;  // where wheel 2 stands after it, from frame 1
  };
  const Case cases[] = {
      {"a tap turns it on", [](WheelTurns& t) { t.tapIn(1, "c2"); }, 2},
      {"a swipe down turns it back, from 1 round to 0", [](WheelTurns& t) { t.swipe(2, 60); }, 10},
      {"a swipe down that ends on the wheel turns it back only", [](WheelTurns& t) { t.swipe(2, 26); }, 10},
      {"a finger wandering a little is a tap", [](WheelTurns& t) { t.swipe(2, 8); }, 2},
      {"the mouse wheel towards the player turns it back", [](WheelTurns& t) { t.wheelTurned(2, -1); }, 10},
      {"the mouse wheel away turns it on", [](WheelTurns& t) { t.wheelTurned(2, 1); }, 2},
  };
  openLock();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    close();
    if (lvl()->room().openZoom() != 0) close();
    open(1);
    tapIn(1, "clickmc");
    cmd("frames 2");
    ASSERT_EQ(frameOf(2), 1);
    c.gesture(*this);
    EXPECT_EQ(frameOf(2), c.frame);
    EXPECT_EQ(frameOf(1), 1) << "its neighbour is left alone";
    EXPECT_EQ(frameOf(3), 1) << "its neighbour is left alone";
  }
}

TEST_F(WheelTurns, FiveOhThreeInSevenGesturesAndTheDumpedCodeAsItWas) {
  auto before = cmd("dump")["level"]["Z1_FIN_ARR"];
  openLock();
  snapshot();
  for (int i = 0; i < 4; ++i) tapIn(1, "c1");  // 1 -> 5
  swipe(2, 60);                                // 1 -> 0
  wheelTurned(3, 2);                           // 1 -> 3
  EXPECT_EQ(frameOf(1), 5);
  EXPECT_EQ(frameOf(2), 10);
  EXPECT_EQ(frameOf(3), 3);
  cmd("wait 2000");
  expectSet("503 set", {4}, {});
  EXPECT_EQ(cmd("dump")["level"]["Z1_FIN_ARR"], before);
  EXPECT_EQ(before, (nlohmann::json{"", 5, 10, 3}));
}

}  // namespace
