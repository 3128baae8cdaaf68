// The room engine on a room made only for these tests (tests/fixtures/testroom): scenes and
// zoom views, pickups and the panel, drag and use, the inspection window, the label roles,
// both lock kinds and the exit door, all through the pointer path a player uses.
#include "engine/builders.h"
#include "engine/puzzles/sequence_lock.h"
#include "engine/puzzles/wheel_lock.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/driver.h"
#include "app/session.h"
#include "lifecycle/level.h"
#include "tests/fixture_room.h"

namespace fs = std::filesystem;
using nlohmann::json;
using platform::Clip;

namespace {

// Six zooms in scene 1: 1 shelf (item 1), 2 item stage (item 1 in, item 2 out), 3 wheels in a
// sub-view (gate: item 2 inspected, uses item 2 up, item 3 out), 4 keep-counting turning-wheel
// sequence (gate: zoom 3 solved, item 4 out), 5 restart-on-miss lighting sequence (no gate),
// 6 the exit (item 4 in; F 10, C 11, D 12). Item 2 is looked at in the window (clue flag 2).
const engine::RoomData& testRoom() {
  using namespace engine;
  static const RoomData room = [] {
    RoomData d = roomOfSize({.level = 1, .storeName = "testroom", .items = 4, .flags = 12, .zooms = 6,
                             .scenes = {{{1, 6}, {7, 6}, {7, 6}}}});
    d.useRecords[1] = zoomUse({.flag = 1, .zoom = 2});
    d.useRecords[4] = zoomUse({.flag = 10, .zoom = 6});
    d.inWinItems = {0, 2};
    d.inWinUses = {{}, {{1}, {0}}};
    d.completion = {{}, {{Condition::Taken, 1}}, {{Condition::Taken, 2}}, {{Condition::Taken, 3}},
                    {{Condition::Taken, 4}}, {{Condition::Flag, 6}}, {{Condition::Flag, 10}}};
    d.itemNames = {"", "brass key", "note", "gear", "door key"};
    ZoomView& z1 = d.zoomViews[1];
    z1.n = 1;
    z1.hotspotItems = {1};
    z1.labels = {{"a1", {endMark({1})}}};
    ZoomView& z2 = d.zoomViews[2];
    z2.n = 2;
    z2.indicator = {{1, "a2"}};
    z2.labels = {{"a1", {entry(1, "a3"), stopHere()}}, {"a2", {startMark(1)}}, {"a3", {endMark({2})}}};
    ZoomView& z3 = d.zoomViews[3];
    z3.n = 3;
    z3.indicator = {{3, "a2"}};
    z3.labels = {{"a1", {entry(3, "a4"), armTap()}},
                 {"a2", {entry(3, "a4"), armLock()}},
                 {"a3", {startMark(3), clearDown()}},
                 {"a4", {endMark({3})}}};
    z3.tap = TapHandler{.setDown = true};
    z3.puzzle = WheelLock{.targetsName = "Z3_FIN_ARR",
                          .wheels = 2,
                          .positions = 4,
                          .targets = {3, 2},
                          .gate = 2,
                          .solved = 3,
                          .useUp = 2};
    ZoomView& z4 = d.zoomViews[4];
    z4.n = 4;
    z4.indicator = {{5, "a2"}};
    z4.labels = {{"a1", {entry(5, "a3"), restore(), armLock()}}, {"a2", {startMark(5)}},
                 {"a3", {endMark({4})}}};
    z4.puzzle = SequenceLock{.handler = "Z4_ORDER_CLICK",
                               .prefix = "Z4_",
                               .pieces = 2,
                               .targets = {1, 2, 1},
                               .gate = 3,
                               .turnsWheel = true,
                               .solved = 5,
                               .solveLabel = "a2"};
    ZoomView& z5 = d.zoomViews[5];
    z5.n = 5;
    z5.labels = {{"a1", {entry(6, "a3"), restore(), armLock()}}, {"a2", {blockMark()}},
                 {"a3", {endMark()}}};
    z5.puzzle = SequenceLock{.handler = "Z_5_CLIP_ORDER_CLICK",
                               .prefix = "Z_5_CLIP_",
                               .pieces = 3,
                               .targets = {3, 1, 2},
                               .restartOnMiss = true,
                               .lights = true,
                               .solved = 6,
                               .solveLabel = "a2"};
    ZoomView& z6 = d.zoomViews[6];
    z6.n = 6;
    z6.door = ExitDoor{.finalUse = 10, .closed = 11, .open = 12};
    z6.labels = {{"a1", {entry(10, "a3"), stopHere()}}, {"a2", {startMark(10)}}, {"a3", {exitClose(11)}}};
    d.inspectionViews.resize(2);
    d.inspectionViews[1] = clueView({.frame = 1, .clueFlag = 2});
    return d;
  }();
  return room;
}

struct Engine : FixtureRoom {
  Engine() : FixtureRoom("testroom", testRoom()) {}
  void pickUp(int k) {
    cmd("tap obj" + std::to_string(k) + "_0");
    cmd("wait 600");
  }
  // Item 1 in the panel (from zoom 1), zoom view closed again.
  void takeKey() {
    open(1);
    pickUp(1);
    down();
  }
  // Item 2 in the panel: item 1 used on zoom 2.
  void takeNote() {
    takeKey();
    open(2);
    cmd("drag md1 m2_1.hitMc");
    cmd("wait 1000");
    pickUp(2);
    down();
  }
};

TEST_F(Engine, SceneEntryWiresHotspotsAndButtons) {
  EXPECT_EQ(level().currentFrame(), 2);
  EXPECT_TRUE(find("RightBtn")->visible());
  EXPECT_FALSE(find("LeftBtn")->visible());
  EXPECT_FALSE(find("UpBtn")->visible());
  EXPECT_FALSE(find("DownBtn")->visible());
  EXPECT_TRUE(find("Clip1.m1")->hasAnyHandler(platform::PointerKind::Click));
  cmd("tap RightBtn");
  EXPECT_EQ(level().currentLabel(), "a2");
  EXPECT_TRUE(find("LeftBtn")->visible());
  cmd("tap LeftBtn");
  EXPECT_EQ(lvl().room().sceneFrame(), 2);
}

// Every pause the shell reports holds a level's time and score; they go on from where they
// stood once it clears, nothing made up.
TEST_F(Engine, TicksPassWithoutEffectWhilePaused) {
  struct Pause {
    const char* flag;
    bool TestShell::*field;
  } pauses[] = {{"the home prompt", &TestShell::homeOpen},
                {"the background", &TestShell::background},
                {"the offline pause", &TestShell::offline},
                {"a hint", &TestShell::hint}};
  for (auto& p : pauses) {
    int time = lvl().timeLeft(), score = lvl().score();
    game->shell.*p.field = true;
    cmd("wait 3000");
    EXPECT_EQ(lvl().timeLeft(), time) << p.flag;
    EXPECT_EQ(lvl().score(), score) << p.flag;
    game->shell.*p.field = false;
    cmd("wait 1000");
    EXPECT_EQ(lvl().timeLeft(), time - 1) << p.flag;
    EXPECT_EQ(lvl().score(), score + 7) << p.flag;
  }
}

TEST_F(Engine, PickupFliesToTheFirstSlotAndThePanelPagesBackToTheStart) {
  open(1);
  Clip& cont = *find("PAN_MC.CONT_MC");
  cmd("tap Up_Arr");  // one page on: input blocked during the 0.5 s step
  EXPECT_FALSE(input());
  cmd("tap Up_Arr");  // ignored
  cmd("wait 500");
  EXPECT_EQ(cont.y(), -399);
  EXPECT_TRUE(input());
  cmd("tap obj1_0");
  EXPECT_EQ(lvl().room().panel(), std::vector<int>{1});
  EXPECT_EQ(lvl().room().taken(1), 1);
  EXPECT_TRUE(input());  // the flight does not block input
  cmd("wait 250");
  EXPECT_EQ(cont.y(), 0);  // back on the first page by the first frame after 0.2 s
  Clip& md1 = *find("PAN_MC.CONT_MC.md1");
  EXPECT_NE(md1.x(), find("PAN_MC.CONT_MC.nn0")->x());  // placed only when the flight lands
  cmd("wait 270");
  EXPECT_EQ(md1.x(), find("PAN_MC.CONT_MC.nn0")->x());
  EXPECT_EQ(md1.y(), find("PAN_MC.CONT_MC.nn0")->y());
  EXPECT_EQ(find("called")->x(), 1000);
  EXPECT_EQ(find("called")->y(), 800);
  EXPECT_FALSE(find("Clip1.m1.m1_1.obj1_0")->visible());
  // Down and back in: the taken item is not offered again, and the hotspot is finished.
  down();
  EXPECT_EQ(lvl().room().finished(1), 1);
  EXPECT_FALSE(find("Clip1.m1")->hasAnyHandler(platform::PointerKind::Click));
  EXPECT_FALSE(find("Clip1.m1.obj1_0")->visible());  // its picture on the hotspot hides
  auto a = cmd("tap m1");
  EXPECT_EQ(lvl().room().openZoom(), 0);
}

// The items already held make room as the flight starts: the new item lands in an empty first
// slot, never drawn over the one that was there.
TEST_F(Engine, APickupLandsInAnEmptyFirstSlot) {
  lvl().give(2);
  auto at = [&](const char* icon, const char* slot) {
    Clip* md = find(std::string("PAN_MC.CONT_MC.") + icon);
    Clip* nn = find(std::string("PAN_MC.CONT_MC.") + slot);
    return md->x() == nn->x() && md->y() == nn->y();
  };
  ASSERT_TRUE(at("md2", "nn0"));
  open(1);
  cmd("tap obj1_0");
  EXPECT_TRUE(at("md2", "nn1")) << "the held item moves down at once";
  EXPECT_FALSE(at("md1", "nn0")) << "the new icon waits for the flight";
  cmd("wait 600");
  EXPECT_TRUE(at("md1", "nn0"));
  EXPECT_TRUE(at("md2", "nn1"));
}

TEST_F(Engine, ARightDropSetsTheFlagAndUsesTheItemUp) {
  Clip& md1 = *find("PAN_MC.CONT_MC.md1");
  platform::Point home{md1.x(), md1.y()};  // where the panel's first layout put it
  takeKey();
  EXPECT_NE(md1.x(), home.x) << "a taken item's icon moves to its slot";
  open(2);
  auto a = cmd("drag md1 m2_1.hitMc");
  EXPECT_EQ(flag(1), 1);
  EXPECT_TRUE(lvl().room().panel().empty());
  EXPECT_FALSE(input());  // until the interior's end mark restores it
  EXPECT_EQ(md1.x(), home.x);  // back at home
  EXPECT_EQ(md1.y(), home.y);
  cmd("wait 1000");
  EXPECT_TRUE(input());
  EXPECT_EQ(find("Clip1.m2.m2_1")->currentLabel(), "a3");
  EXPECT_TRUE(find("Clip1.m2.m2_1.obj2_0")->hasAnyHandler(platform::PointerKind::Click));
}

// Each row breaks one condition of the use record; the drop must miss. A miss over the room is
// seen and heard: the proxy shakes where it was let go and flies back onto its slot (input
// blocked for that half second), and only then is the icon shown; nothing else changes.
TEST_F(Engine, AMissIsSeenAndChangesNothing) {
  struct Row {
    const char* condition;
    std::function<void(Engine&)> setup;
    const char* dropOn;
  } rows[] = {
      {"no zoom view is open", [](Engine&) {}, "m2"},
      {"another zoom view is open", [](Engine& t) { t.open(4); }, "m4_1.c1"},
      {"the interior stands at another label",
       [](Engine& t) {
         t.open(2);
         Clip& in = *t.find("Clip1.m2.m2_1");
         in.clearFrameScript(2);
         in.gotoAndStop(3);  // in the "a2" stretch, without running its start mark
       },
       "m2_1.hitMc"},
      {"the proxy misses hitMc", [](Engine& t) { t.open(2); }, "HOME_BTN"},
      {"the inspection window is open",
       [](Engine& t) {
         t.open(2);
         t.lvl().give(2);
         t.cmd("down 735 228");  // press item 2's icon: the window opens
         t.cmd("up 735 228");
         t.cmd("frames 2");
         ASSERT_TRUE(t.lvl().room().windowOpen());
       },
       "m2_1.hitMc"},
      {"the flag is already set",
       [](Engine& t) {
         t.open(2);
         t.lvl().setFlag(1);
       },
       "m2_1.hitMc"},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.condition);
    restart();
    takeKey();
    row.setup(*this);
    auto flagsBefore = view().flagTable();
    auto takenBefore = view().takenTable();
    auto panelBefore = view().panel();
    game->shell.roomSounds.clear();
    Clip& md1 = *find("PAN_MC.CONT_MC.md1");
    Clip& proxy = *find("called");
    auto t = cmd(std::string("find ") + row.dropOn)["bounds"];
    platform::Rect target{t[0].get<double>(), t[1].get<double>(), t[2].get<double>(),
                          t[3].get<double>()};
    cmd(std::string("drag md1 ") + row.dropOn);
    // Refused: heard once, the proxy still out where it was let go, the icon not yet back.
    EXPECT_EQ(game->shell.roomSounds, std::vector<std::string>{"Miss"});
    EXPECT_TRUE(view().missFlying());
    EXPECT_FALSE(input());
    EXPECT_FALSE(md1.visible());
    EXPECT_TRUE(proxy.stageBounds().intersects(target)) << "the shake is not where it was let go";
    double letGo = proxy.x();
    cmd("frames 1");
    EXPECT_NE(proxy.x(), letGo) << "the proxy does not shake";
    cmd("wait 400");
    EXPECT_TRUE(view().missFlying()) << "landed before the flight could be seen";
    cmd("wait 200");
    // Landed: the icon in its slot, input back, not one table changed.
    EXPECT_FALSE(view().missFlying());
    EXPECT_TRUE(input());
    EXPECT_TRUE(md1.visible());
    EXPECT_EQ(md1.x(), find("PAN_MC.CONT_MC.nn0")->x());
    EXPECT_EQ(md1.y(), find("PAN_MC.CONT_MC.nn0")->y());
    EXPECT_EQ(proxy.x(), 1000);
    EXPECT_EQ(view().flagTable(), flagsBefore);
    EXPECT_EQ(view().takenTable(), takenBefore);
    EXPECT_EQ(view().panel(), panelBefore);
    EXPECT_EQ(game->shell.roomSounds, std::vector<std::string>{"Miss"});
  }
}

// A press and release on the panel (a tap on the icon, or a drag put back) is no attempt at
// all: the icon is back at once, without a sound, and so it is after a drag cancelled at the
// stage's edge.
TEST_F(Engine, PuttingTheIconBackOnThePanelIsNoMiss) {
  takeKey();
  open(2);
  for (const char* end : {"up 735 95", "up 740 300"}) {
    SCOPED_TRACE(end);
    game->shell.roomSounds.clear();
    cmd("down 735 95");
    cmd("move 500 200");
    cmd("frames 3");
    cmd(end);
    EXPECT_TRUE(game->shell.roomSounds.empty());
    EXPECT_FALSE(view().missFlying());
    EXPECT_TRUE(input());
    EXPECT_TRUE(find("PAN_MC.CONT_MC.md1")->visible());
  }
  cmd("down 735 95");
  cmd("move 820 240");
  cmd("frames 5");
  cmd("move 350 240");
  cmd("up 350 240");
  EXPECT_TRUE(game->shell.roomSounds.empty()) << "a cancelled drag is no miss";
  EXPECT_FALSE(view().missFlying());
  EXPECT_EQ(flag(1), 0);
}

// Input can come back during a miss's flight (a pickup's flight landing restores it). A press
// on another icon then lands the refused one at once and drags the new one, which the old
// flight no longer touches.
TEST_F(Engine, APressDuringAMissFlightLandsItAndStartsAFreshDrag) {
  takeKey();
  lvl().give(4);  // in slot 1, below item 1
  open(2);
  cmd("drag md1 HOME_BTN");
  ASSERT_TRUE(view().missFlying());
  session->stage().root().setInputEnabled(true);  // as a landing pickup would
  cmd("down 735 228");
  cmd("move 400 240");
  cmd("frames 3");
  EXPECT_FALSE(view().missFlying());
  EXPECT_TRUE(find("PAN_MC.CONT_MC.md1")->visible());
  EXPECT_EQ(find("PAN_MC.CONT_MC.md1")->x(), find("PAN_MC.CONT_MC.nn0")->x());
  EXPECT_TRUE(view().dragging());
  cmd("frames 20");  // past where the old flight would have ended
  EXPECT_TRUE(view().dragging()) << "the old flight ended the new drag";
  EXPECT_NEAR(find("called")->stageBounds().centre().x, 400, 60);
  cmd("up 400 240");
  cmd("wait 600");
  EXPECT_TRUE(find("PAN_MC.CONT_MC.md4")->visible());
  EXPECT_TRUE(input());
  EXPECT_EQ(view().panel(), (std::vector<int>{1, 4}));
}

// The proxy is one clip for a pickup's flight and a drag: a drag started while an item flies
// in lands that item at once, and a miss of the drag then flies back on its own.
TEST_F(Engine, ADragDuringAPickupsFlightLandsThePickupFirst) {
  lvl().give(4);
  open(1);
  cmd("tap obj1_0");  // flies to the first slot for 0.5 s; item 4 makes room in slot 1
  cmd("frames 2");
  cmd("down 735 228");
  EXPECT_EQ(find("PAN_MC.CONT_MC.md1")->x(), find("PAN_MC.CONT_MC.nn0")->x())
      << "the item in flight was not landed";
  cmd("move 300 200");
  cmd("frames 4");
  cmd("move 36 32");
  cmd("frames 4");
  cmd("up 36 32");
  cmd("wait 1000");
  EXPECT_FALSE(view().dragging());
  EXPECT_FALSE(view().missFlying());
  EXPECT_TRUE(input());
  EXPECT_EQ(view().panel(), (std::vector<int>{1, 4}));
  for (int p : {0, 1}) {
    Clip& md = *find("PAN_MC.CONT_MC.md" + std::to_string(view().panel()[size_t(p)]));
    EXPECT_TRUE(md.visible()) << p;
    EXPECT_EQ(md.x(), find("PAN_MC.CONT_MC.nn" + std::to_string(p))->x()) << p;
    EXPECT_EQ(md.y(), find("PAN_MC.CONT_MC.nn" + std::to_string(p))->y()) << p;
  }
  EXPECT_EQ(find("called")->x(), 1000);
}

// The release is tested where the finger lets go, not where the trailing proxy has got to.
TEST_F(Engine, AQuickDragIsTestedAtTheReleasePoint) {
  struct Row {
    const char* drag;
    int framesOverTarget;  // frames the pointer rests on hitMc before it moves on
    bool releasedOnTarget;
    int flagAfter;
  } rows[] = {
      {"down on the icon, one move onto the target, up at once", 0, true, 1},
      {"the proxy trails over the target, the finger lets go off it", 4, false, 0},
  };
  for (auto& row : rows) {
    TearDown();
    faults.clear();
    SetUp();
    takeKey();
    open(2);
    auto b = cmd("find m2_1.hitMc")["bounds"];
    double tx = b[0].get<double>() + b[2].get<double>() / 2;
    double ty = b[1].get<double>() + b[3].get<double>() / 2;
    auto h = cmd("find HOME_BTN")["bounds"];
    double ox = h[0].get<double>() + h[2].get<double>() / 2;
    double oy = h[1].get<double>() + h[3].get<double>() / 2;
    std::string on = std::to_string(tx) + " " + std::to_string(ty);
    std::string off = std::to_string(ox) + " " + std::to_string(oy);
    cmd("down 735 95");  // item 1's icon in slot 0
    cmd("move " + on);
    if (row.framesOverTarget) cmd("frames " + std::to_string(row.framesOverTarget));
    if (!row.releasedOnTarget) cmd("move " + off);
    cmd("up " + (row.releasedOnTarget ? on : off));
    cmd("wait 600");  // a miss flies back first
    EXPECT_EQ(flag(1), row.flagAfter) << row.drag;
    EXPECT_EQ(lvl().room().panel().empty(), row.flagAfter == 1) << row.drag;
    EXPECT_TRUE(find("PAN_MC.CONT_MC.md1")->visible()) << row.drag;
    EXPECT_EQ(find("called")->x(), 1000) << row.drag;  // parked again either way
  }
}

TEST_F(Engine, DragOffTheStageCancelsAndTheReleaseDoesNothing) {
  takeKey();
  open(2);
  cmd("down 735 95");
  cmd("move 820 240");  // the pointer leaves the stage; the proxy follows past its edge
  cmd("frames 5");
  EXPECT_FALSE(lvl().room().dragging());
  EXPECT_TRUE(find("PAN_MC.CONT_MC.md1")->visible());
  EXPECT_EQ(find("called")->x(), 1000);
  cmd("move 350 240");
  cmd("frames 5");
  cmd("up 350 240");
  EXPECT_EQ(flag(1), 0);
}

TEST_F(Engine, WheelLockSolvesOnlyWithItsGateAndTheRightFrames) {
  takeNote();
  open(3);
  cmd("tap clickmc");
  EXPECT_EQ(find("Clip1.m3.m3_1")->currentLabel(), "a2");
  EXPECT_TRUE(find("DownBtn")->visible());
  // Gate closed (the note not yet inspected): the right frames do nothing.
  cmd("tap c1");
  cmd("tap c1");
  cmd("tap c2");
  cmd("wait 500");
  EXPECT_EQ(flag(3), 0);
  // Down backs out of the sub-view; the zoom view stays open; the wheels start again.
  down();
  EXPECT_EQ(lvl().room().openZoom(), 3);
  EXPECT_EQ(find("Clip1.m3.m3_1")->currentLabel(), "a1");
  cmd("tap md2");  // inspect the note: clue flag 2 on the next frame
  cmd("frames 2");
  EXPECT_EQ(flag(2), 1);
  cmd("tap CloseBtn");
  cmd("tap clickmc");
  EXPECT_EQ(find("Clip1.m3.m3_1.c1")->currentFrame(), 1);
  // A wheel on its last position goes to frame 1; a wrong combination is left alone.
  for (int i = 0; i < 4; ++i) cmd("tap c2");
  EXPECT_EQ(find("Clip1.m3.m3_1.c2")->currentFrame(), 1);
  EXPECT_EQ(flag(3), 0);
  cmd("tap c1");
  cmd("tap c1");
  cmd("tap c2");  // 3, 2: solved
  EXPECT_FALSE(input());
  EXPECT_TRUE(lvl().room().panel().empty() || lvl().room().panel() == std::vector<int>{});  // note used up
  cmd("wait 1000");
  EXPECT_EQ(flag(3), 1);
  EXPECT_EQ(lvl().room().subViewOpen(), false);
  EXPECT_EQ(find("Clip1.m3.m3_1")->currentLabel(), "a4");
  EXPECT_TRUE(input());
  // Down now closes the zoom view; reopening goes straight to the settled label.
  down();
  EXPECT_EQ(lvl().room().openZoom(), 0);
  open(3);
  EXPECT_EQ(find("Clip1.m3.m3_1")->currentLabel(), "a4");
}

TEST_F(Engine, KeepCountingSequenceMissedStaysDeadUntilReopened) {
  lvl().setFlag(3);  // its gate
  open(4);
  Clip& wheel = *find("Clip1.m4.m4_1.wheel");
  cmd("tap c2");  // wrong first tap
  EXPECT_FALSE(input());
  cmd("wait 300");
  EXPECT_TRUE(find("Clip1.m4.m4_1.c2")->glow() == std::nullopt);
  cmd("wait 800");  // the wheel's full turn ends and restores input
  EXPECT_DOUBLE_EQ(wheel.rotation(), 360);
  cmd("tap c1");
  cmd("wait 1100");
  cmd("tap c2");
  cmd("wait 1100");
  cmd("tap c1");
  cmd("wait 1100");
  EXPECT_EQ(flag(5), 0);  // the right three after a miss never solve
  down();
  open(4);  // armed afresh
  for (const char* p : {"c1", "c2", "c1"}) {
    cmd(std::string("tap ") + p);
    cmd("wait 1100");
  }
  EXPECT_EQ(flag(5), 1);
  EXPECT_EQ(find("Clip1.m4.m4_1")->currentLabel(), "a3");
}

TEST_F(Engine, RestartOnMissSequenceLightsThenStartsOver) {
  open(5);
  cmd("tap c3");
  EXPECT_EQ(find("Clip1.m5.m5_1.c3")->currentFrame(), 2);  // lit
  cmd("tap c2");  // input blocked: ignored
  cmd("wait 300");
  cmd("tap c2");  // a miss
  EXPECT_EQ(find("Clip1.m5.m5_1.c2")->currentFrame(), 2);
  cmd("wait 300");
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(find("Clip1.m5.m5_1.c" + std::to_string(i))->currentFrame(), 1) << i;  // unlit again
  EXPECT_EQ(cmd("dump")["level"]["Z_5_CLIP_CLICK_COUNT"], 0);
  EXPECT_TRUE(input());
  for (const char* p : {"c3", "c1", "c2"}) {
    cmd(std::string("tap ") + p);
    cmd("wait 300");
  }
  EXPECT_EQ(flag(6), 1);
  cmd("frames 10");
  EXPECT_EQ(find("Clip1.m5.m5_1")->currentLabel(), "a3");
}

// Every tap shows: zoom 4's press marks p1..p3 stay blank while its gate is closed (no tap can
// count yet, none may read as wrong), then stay green while the taps are right and turn red
// from the first wrong one; zoom 5's c1 has a "wrong" frame that a miss shows until the restart.
TEST_F(Engine, SequenceTapsShowRightAndWrongPresses) {
  auto mark = [&](int i) { return find("Clip1.m4.m4_1.p" + std::to_string(i))->currentFrame(); };
  open(4);  // gate closed: no tap counts, and none is shown as right or wrong
  cmd("tap c1");
  cmd("wait 1100");
  cmd("tap c1");
  cmd("wait 1100");
  EXPECT_EQ(mark(1), 1);
  EXPECT_EQ(mark(2), 1);
  down();
  lvl().setFlag(3);  // zoom 4's gate
  open(4);
  cmd("tap c1");
  cmd("wait 1100");
  EXPECT_EQ(mark(1), 2);
  EXPECT_EQ(mark(2), 1);
  cmd("tap c1");  // wrong: c2 is next
  cmd("wait 1100");
  cmd("tap c1");  // right on its own, but the lock can no longer open
  cmd("wait 1100");
  EXPECT_EQ(mark(1), 2);
  EXPECT_EQ(mark(2), 3);
  EXPECT_EQ(mark(3), 3);
  down();
  open(4);  // armed afresh: the marks are blank again
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(mark(i), 1) << i;
  down();

  open(5);
  cmd("tap c1");  // a miss: c3 comes first
  EXPECT_EQ(find("Clip1.m5.m5_1.c1")->currentFrame(), 3);
  cmd("wait 300");
  EXPECT_EQ(find("Clip1.m5.m5_1.c1")->currentFrame(), 1);  // the restart unlights it
  cmd("tap c3");
  cmd("wait 300");
  cmd("tap c1");  // right this time: lit, and it stays lit
  cmd("wait 300");
  EXPECT_EQ(find("Clip1.m5.m5_1.c1")->currentFrame(), 2);
  EXPECT_EQ(find("Clip1.m5.m5_1.c3")->currentFrame(), 2);
}

TEST_F(Engine, TheLastItemOpensTheExitDoorAndReachesTheLevelEnd) {
  lvl().give(4);
  open(6);
  EXPECT_EQ(find("Clip1.m6.m6_1")->currentLabel(), "a1");
  cmd("drag md4 m6_1.hitMc");
  EXPECT_EQ(flag(10), 1);
  cmd("wait 1000");  // the interior reaches "a3"; 120 ms later the view closes by itself
  EXPECT_EQ(flag(11), 1);
  EXPECT_EQ(lvl().room().openZoom(), 0);
  cmd("frames 6");  // scene entry, the door is built and plays open
  EXPECT_EQ(flag(12), 1);
  EXPECT_TRUE(game->shell.doorOpened);
  EXPECT_FALSE(find("RightBtn")->visible());
  EXPECT_FALSE(input());
  EXPECT_EQ(lvl().room().finished(6), 1);
  cmd("wait 1000");
  EXPECT_EQ(find("Clip1.m6.m6_2.door")->currentLabel(), "a3");
  EXPECT_NE(std::find(game->shell.traces.begin(), game->shell.traces.end(), "ad here"),
            game->shell.traces.end());
}

TEST_F(Engine, ADoorBuiltWithItsOpenFlagGoesStraightToTheLevelEnd) {
  for (int f : {10, 11, 12}) lvl().setFlag(f);
  cmd("tap RightBtn");
  cmd("tap LeftBtn");
  cmd("frames 3");
  EXPECT_EQ(level().currentLabel(), "FinalPage");
}

// The window shows an item that is used up while it is open: CloseBtn must stay usable.
TEST_F(Engine, InspectionWindowCanAlwaysBeClosed) {
  takeNote();
  cmd("tap md2");
  cmd("frames 2");
  EXPECT_TRUE(find("CloseBtn")->visible());
  open(3);  // a zoom view opening hides CloseBtn: the note's icon can bring it back
  EXPECT_FALSE(find("CloseBtn")->visible());
  cmd("tap clickmc");
  cmd("tap c1");
  cmd("tap c1");
  cmd("tap c2");  // solved with the window open: the note is used up
  EXPECT_TRUE(lvl().room().panel().empty());
  EXPECT_TRUE(find("CloseBtn")->visible());
  cmd("wait 1000");
  down();
  EXPECT_TRUE(find("CloseBtn")->visible());  // every later view change keeps it shown
  cmd("tap CloseBtn");
  EXPECT_FALSE(lvl().room().windowOpen());
  EXPECT_FALSE(find("CloseBtn")->visible());
}

TEST_F(Engine, PressingAnInspectionItemOpensTheWindowInsteadOfADrag) {
  takeNote();
  cmd("tap md2");
  cmd("frames 2");
  EXPECT_TRUE(lvl().room().windowOpen());
  EXPECT_EQ(lvl().room().inspectedFrame(), 1);
  EXPECT_FALSE(lvl().room().dragging());
  EXPECT_TRUE(find("PAN_MC.CONT_MC.md2")->visible());
  cmd("tap RightBtn");  // changing scene hides CloseBtn but leaves the window open
  EXPECT_TRUE(lvl().room().windowOpen());
  EXPECT_FALSE(find("CloseBtn")->visible());
  cmd("tap md2");  // the same item again: only CloseBtn comes back
  EXPECT_TRUE(find("CloseBtn")->visible());
  game->shell.homeOpen = true;  // no window and no drag while the home prompt is open
  cmd("tap CloseBtn");
  cmd("tap md2");
  EXPECT_FALSE(lvl().room().windowOpen());
}

// An inspected item's icon opens its window on a tap; a press that moves off is a drag, and
// let go over the room it is refused like any item that does not go there.
TEST_F(Engine, AnInspectedItemOpensOnATapAndDragsWhenMoved) {
  takeNote();
  auto b = cmd("find PAN_MC.CONT_MC.md2")["bounds"];
  const int x = int(b[0].get<double>() + b[2].get<double>() / 2), y = int(b[1].get<double>() + b[3].get<double>() / 2);
  auto at = [&](int dx, int dy) { return std::to_string(x + dx) + " " + std::to_string(y + dy); };
  auto level = [&] { return cmd("dump")["level"]; };
  cmd("down " + at(0, 0));
  EXPECT_FALSE(lvl().room().windowOpen());  // nothing chosen while the press may still move
  EXPECT_FALSE(level()["GME_IN_WIN_PRESSED"].get<bool>());
  cmd("move " + at(3, 4));  // a finger's wobble is still a tap
  cmd("frames 1");
  cmd("up " + at(3, 4));
  cmd("frames 2");
  EXPECT_TRUE(lvl().room().windowOpen());
  EXPECT_TRUE(level()["GME_IN_WIN_PRESSED"].get<bool>());
  EXPECT_EQ(level()["GME_IN_WIN_NUM"], 1);
  cmd("tap CloseBtn");

  open(3);
  cmd("drag md2 m3_1");  // tried on the open view: a drag, a miss, no window
  EXPECT_FALSE(lvl().room().windowOpen());
  EXPECT_FALSE(level()["GME_IN_WIN_PRESSED"].get<bool>());
  cmd("wait 1000");
  EXPECT_TRUE(find("PAN_MC.CONT_MC.md2")->visible());
  EXPECT_EQ(lvl().room().panel(), std::vector<int>{2});
  const auto& sounds = game->shell.roomSounds;
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Miss"), sounds.end());
  // A flick let go far off before a frame passed, and a drag brought back where it began, are
  // no taps either.
  cmd("down " + at(0, 0));
  cmd("up " + at(-300, 40));
  cmd("wait 1000");
  EXPECT_FALSE(lvl().room().windowOpen());
  cmd("down " + at(0, 0));
  cmd("move " + at(-200, 0));
  cmd("frames 2");
  cmd("move " + at(0, 0));
  cmd("frames 2");
  cmd("up " + at(0, 0));
  cmd("frames 2");
  EXPECT_FALSE(lvl().room().windowOpen());
  cmd("tap md2");  // and a tap still opens it
  EXPECT_TRUE(lvl().room().windowOpen());
}

TEST_F(Engine, ControllerDroppedMidFlightAndMidCheckTouchesNothing) {
  open(1);
  cmd("tap obj1_0");  // the flight is under way
  game->shell.backToLevelSelect(*game->shell.level);
  cmd("wait 1000");
  EXPECT_TRUE(game->shell.dropped.empty());
  EXPECT_EQ(session->runtime().tweens().active(), 0u);
  EXPECT_EQ(session->runtime().clock().nextDue(), -1);
}

TEST_F(Engine, ControllerDroppedDuringAWheelLocksDelayTouchesNothing) {
  lvl().setFlag(2);
  open(3);
  cmd("tap clickmc");
  cmd("tap c1");
  cmd("tap c1");
  cmd("tap c2");  // solved: the interior plays 140 ms from now
  platform::ClipPtr interior = find("Clip1.m3.m3_1")->shared_from_this();
  game->shell.backToLevelSelect(*game->shell.level);
  cmd("wait 1000");
  EXPECT_EQ(interior->currentLabel(), "a2");
  EXPECT_TRUE(game->shell.dropped.empty());
}

}  // namespace
