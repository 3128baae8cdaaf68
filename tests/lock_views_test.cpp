// A lock shown first as a thing to tap (its face, where its digits show) and then as its wheels:
// the wheels stand where the face showed them, so that the tap after the one that opened the
// wheels turns the wheel under the finger, never lands between two.
#include <set>

#include "engine/puzzles/wheel_lock.h"
#include "tests/room_walk.h"

namespace {

struct SubViewLock {
  int level = 0;
  int zoom = 0;
};
void PrintTo(const SubViewLock& l, std::ostream* os) { *os << "level " << l.level << ", zoom " << l.zoom; }

// Room 1's locks show their wheels on a plate of their own, larger than the face they are
// opened from: still to be drawn as room 3's are.
const std::set<std::pair<int, int>> kFacesStillToRedraw = {{1, 5}, {1, 7}, {1, 12}, {1, 17}, {1, 23}, {1, 26}};

// Every wheel lock of every listed room opened from its face by a tap.
std::vector<SubViewLock> wheelsBehindAFace() {
  std::vector<SubViewLock> out;
  for (const engine::RoomEntry& row : app::shippedRooms().rows()) {
    const engine::RoomData& d = row.room();
    for (int n = 1; n < int(d.zoomViews.size()); ++n) {
      engine::ZoomView z = d.zoomViews[size_t(n)];
      if (z.n == n && z.tap && z.puzzle.as<engine::WheelLock>()) out.push_back({row.level, n});
    }
  }
  return out;
}

struct LockViews : RoomWalk, ::testing::WithParamInterface<SubViewLock> {
  void SetUp() override { GameFixture::SetUp(); }
  platform::Rect bounds(const std::string& target) {
    auto b = cmd("find " + target)["bounds"];
    return {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()};
  }
};

TEST_P(LockViews, TheWheelsStandWhereTheFaceShowedThem) {
  auto [levelNo, n] = GetParam();
  if (kFacesStillToRedraw.count({levelNo, n})) GTEST_SKIP() << "its face is still to be redrawn";
  playRoom(levelNo);
  ASSERT_NE(lvl(), nullptr);
  engine::ZoomView z = lvl()->room().data().zoomViews[size_t(n)];
  int wheels = z.puzzle.as<engine::WheelLock>()->wheels;
  open(n);
  cmd("wait 2000");
  platform::Rect face = bounds(interior(n) + ".clickmc");
  tapIn(n, "clickmc");
  cmd("wait 2000");
  double lastX = -1;
  for (int i = 1; i <= wheels; ++i) {
    platform::Rect w = bounds(interior(n) + ".c" + std::to_string(i));
    double cx = w.x + w.w / 2, cy = w.y + w.h / 2;
    EXPECT_TRUE(cx >= face.x && cx <= face.x + face.w && cy >= face.y && cy <= face.y + face.h)
        << "level " << levelNo << " zoom " << n << ": wheel c" << i << " at " << cx << ", " << cy
        << " stands outside the face it was shown on (" << face.x << ", " << face.y << ", " << face.w << " x "
        << face.h << ")";
    EXPECT_GT(cx, lastX) << "the wheels read left to right";
    lastX = cx;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWheelLockBehindItsFace, LockViews, ::testing::ValuesIn(wheelsBehindAFace()),
                         [](const ::testing::TestParamInfo<SubViewLock>& p) {
                           return "level" + std::to_string(p.param.level) + "_zoom" + std::to_string(p.param.zoom);
                         });

}  // namespace
