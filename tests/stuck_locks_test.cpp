// A right answer entered while its lock still waits for something else (the clue not read, the
// item not used) does not open the lock, and it must not pass for a wrong one: the lock says it
// is stuck, by its sound, a note on the screen and a line said, for every gated lock of every
// listed room, found from the rooms' own data.
#include <algorithm>

#include "engine/puzzles/sequence_lock.h"
#include "engine/puzzles/switch_grid.h"
#include "engine/puzzles/wheel_lock.h"
#include "tests/room_walk.h"

namespace {

struct GatedLock {
  int level = 0;
  int zoom = 0;
};
void PrintTo(const GatedLock& l, std::ostream* os) { *os << "level " << l.level << ", zoom " << l.zoom; }

// The presses that enter a lock's answer from its armed start, each with the wait after it.
struct Entry {
  std::vector<std::pair<std::string, int>> presses;
  int gate = 0;
  int solved = 0;
  bool everyPressStuck = false;  // a lock that starts over after each miss
};

std::string piece(int i) { return "c" + std::to_string(i); }

// Wheels and switches start on frame 1 and step one frame a press.
void stepTo(Entry& e, const std::vector<int>& targets) {
  for (size_t i = 0; i < targets.size(); ++i)
    for (int f = 1; f < targets[i]; ++f) e.presses.push_back({piece(int(i) + 1), 0});
}

// The answer of zoom z's lock, or no gate when it has none.
Entry entryOf(const engine::ZoomView& z) {
  engine::Puzzle p = z.puzzle;  // a copy: as<>() makes its kind its own
  Entry e;
  if (auto* w = p.as<engine::WheelLock>()) {
    stepTo(e, w->targets);
    e.gate = w->gate;
    e.solved = w->solved;
  } else if (auto* g = p.as<engine::SwitchGrid>()) {
    stepTo(e, g->targets);
    e.gate = g->gate;
    e.solved = g->solved;
  } else if (auto* s = p.as<engine::SequenceLock>()) {
    // A press waits out its release (300 ms), a turning wheel its turn (1 s).
    for (int t : s->targets) e.presses.push_back({piece(t), s->turnsWheel ? 1100 : 400});
    e.gate = s->gate;
    e.solved = s->solved;
    e.everyPressStuck = s->restartOnMiss;
  }
  return e;
}

std::vector<GatedLock> gatedLocks() {
  std::vector<GatedLock> out;
  for (const engine::RoomEntry& row : app::shippedRooms().rows()) {
    const engine::RoomData& d = row.room();
    for (int n = 1; n < int(d.zoomViews.size()); ++n)
      if (d.zoomViews[size_t(n)].n == n && entryOf(d.zoomViews[size_t(n)]).gate != 0) out.push_back({row.level, n});
  }
  return out;
}

// The flags that carry zoom z's interior from its first label to the label that arms its lock
// (a stage already passed, a flap already opened), never its gate nor its solved flag, nor
// one that would carry it past the lock.
std::vector<int> flagsUpToTheLock(const engine::ZoomView& z, const Entry& e) {
  auto index = [&](const std::string& label) {
    for (size_t i = 0; i < z.labels.size(); ++i)
      if (z.labels[i].label == label) return int(i);
    return int(z.labels.size());
  };
  int arm = int(z.labels.size());
  for (size_t i = 0; i < z.labels.size(); ++i)
    for (const engine::Step& s : z.labels[i].steps)
      if (s.kind == engine::Step::ArmLock) arm = std::min(arm, int(i));
  std::vector<int> out;
  for (int i = 0; i < arm && i < int(z.labels.size()); ++i)
    for (const engine::Step& s : z.labels[size_t(i)].steps) {
      bool carries = (s.kind == engine::Step::EntryTest && index(s.label) <= arm) || s.kind == engine::Step::ReplayMark;
      if (carries && s.flag != e.gate && s.flag != e.solved) out.push_back(s.flag);
    }
  return out;
}

struct StuckLocks : RoomWalk, ::testing::WithParamInterface<GatedLock> {
  void SetUp() override { GameFixture::SetUp(); }
  size_t stuckHeard() {
    const auto& all = session->sound.played;
    return size_t(std::count(all.begin(), all.end(), std::string("Stuck")));
  }
  platform::Clip* note() { return lvl()->levelClip().child("stuckNote"); }
};

TEST_P(StuckLocks, ARightAnswerBeforeItsGateSaysTheLockIsStuck) {
  auto [levelNo, n] = GetParam();
  playRoom(levelNo);
  ASSERT_NE(lvl(), nullptr);
  const engine::ZoomView& z = lvl()->room().data().zoomViews[size_t(n)];
  Entry e = entryOf(z);
  ASSERT_EQ(lvl()->room().flag(size_t(e.gate)), 0);
  for (int f : flagsUpToTheLock(z, e)) lvl()->setFlag(f);

  open(n);
  cmd("wait 3000");
  std::string wall = "Clip" + std::to_string(sceneOf(n));
  auto firstPiece = [&] { return lvl()->levelClip().descendant(wall + ".m" + std::to_string(n) + "." + interior(n) + ".c1"); };
  auto armed = [&] {
    platform::Clip* c = firstPiece();
    return c && c->hasAnyHandler(platform::PointerKind::Click);
  };
  if (!armed() && z.tap) {
    tapIn(n, "clickmc");
    cmd("wait 3000");
  }
  ASSERT_TRUE(armed()) << "zoom " << n << ": its lock is not armed";
  ASSERT_NE(note(), nullptr) << "level " << levelNo << " has no stuckNote";
  EXPECT_FALSE(note()->visible()) << "the note shows before any press";

  size_t before = stuckHeard();
  size_t saidBefore = session->speech.said.size();
  for (size_t i = 0; i < e.presses.size(); ++i) {
    tapIn(n, e.presses[i].first);
    if (e.presses[i].second) cmd("wait " + std::to_string(e.presses[i].second));
    bool last = i + 1 == e.presses.size();
    if (!last && !e.everyPressStuck) {
      EXPECT_EQ(stuckHeard(), before) << "zoom " << n << ": stuck after press " << i + 1 << " of the answer";
    }
  }
  EXPECT_EQ(stuckHeard() - before, e.everyPressStuck ? e.presses.size() : 1u)
      << "level " << levelNo << " zoom " << n << ": the right answer with gate " << e.gate << " closed";
  ASSERT_TRUE(note()->visible()) << "zoom " << n << ": no note";
  const platform::Clip* line = note()->child("line");
  ASSERT_NE(line, nullptr);
  ASSERT_NE(line->textSpec(), nullptr);
  EXPECT_FALSE(line->textSpec()->text.empty());
  const auto& said = session->speech.said;
  EXPECT_NE(std::find(said.begin() + long(saidBefore), said.end(), line->textSpec()->text), said.end())
      << "the note is not said as it is shown";
  EXPECT_EQ(lvl()->room().flag(size_t(e.solved)), 0) << "the gate still rules";

  cmd("wait 3000");
  EXPECT_FALSE(note()->visible()) << "the note stays";
}

INSTANTIATE_TEST_SUITE_P(EveryGatedLock, StuckLocks, ::testing::ValuesIn(gatedLocks()),
                         [](const ::testing::TestParamInfo<GatedLock>& p) {
                           return "level" + std::to_string(p.param.level) + "_zoom" + std::to_string(p.param.zoom);
                         });

}  // namespace
