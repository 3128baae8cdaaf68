// The clock, tweens, owners and pointer input of the runtime, on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/runtime.h"

using namespace platform;

namespace {

// Two overlapping buttons inside a panel; "cover" lies over part of "under".
constexpr const char* kScene = R"({
  "format": 1, "main": "Main", "frameRate": 25, "stage": [800, 480],
  "symbols": {
    "Box": {"frames": 2, "items": [{"shapes": [{"rect": [0, 0, 100, 100], "fill": "#3366cc"}]}]},
    "Panel": {"frames": 1, "items": [
      {"shapes": [{"rect": [0, 0, 400, 300], "fill": "#eeeeee"}]},
      {"clip": "Box", "name": "under", "x": 10, "y": 10},
      {"clip": "Box", "name": "cover", "x": 60, "y": 10},
      {"clip": "Box", "name": "ghost", "x": 200, "y": 10, "visible": false}]},
    "Main": {"frames": 1, "items": [{"clip": "Panel", "name": "panel", "x": 100, "y": 100}]}
  }})";

// The runtime is declared first, so it is destroyed last and the owner goes while clips and timers
// still exist. The panel stands at 100, 100 on the stage, so stage points in these tests are panel
// points plus 100: "under" covers x 110 to 210 and "cover" x 160 to 260, both y 110 to 210.
struct World {
  Runtime rt{loadAssetTexts({{"scene.json", kScene}})};
  Owner owner;
  std::vector<std::string> log;
  Clip& panel() { return *rt.stage().root().child("panel"); }
  // The entry pairs the handler's tag with the clip that was hit, so a click that bubbled up from
  // a box reads "panel:under". The handler keeps a pointer to this World, which must stay in place
  // while it is attached.
  PointerHandler logs(std::string tag) {
    return [this, tag](const PointerEvent& e) { log.push_back(tag + ":" + e.target->name()); };
  }
};

TEST(Clock, EqualDelaysFireInTheOrderTheyWereSet) {
  World w;
  std::string order;
  w.rt.clock().after(w.owner, 300, [&] { order += "a"; });
  w.rt.clock().after(w.owner, 100, [&] { order += "b"; });
  w.rt.clock().after(w.owner, 300, [&] { order += "c"; });
  w.rt.clock().after(w.owner, 300, [&] {
    order += "d";
    w.rt.clock().after(w.owner, 0, [&] { order += "e"; });  // set while running: after d
  });
  // Stops 1 ms short of the three equal delays, so just the 100 ms one has fired. The next
  // millisecond runs a, c and d, then e, whose delay of 0 falls due within that same advance.
  w.rt.advance(299);
  EXPECT_EQ(order, "b");
  w.rt.advance(1);
  EXPECT_EQ(order, "bacde");
}

TEST(Clock, RepeatingTimerKeepsItsBeatAndStops) {
  World w;
  std::vector<Micros> at;
  auto id = w.rt.clock().every(w.owner, 1000, [&] { at.push_back(w.rt.now()); });
  w.rt.advance(3500);
  ASSERT_EQ(at.size(), 3u);
  // Delays are given in milliseconds but now() counts microseconds: the beats fall at 1000, 2000
  // and 3000 ms, and the remaining 500 ms hold no fourth.
  EXPECT_EQ(at[2], 3'000'000);
  w.rt.clock().stop(id);
  w.rt.advance(5000);
  EXPECT_EQ(at.size(), 3u);
  EXPECT_FALSE(w.rt.clock().running(id));
}

TEST(Clock, TimerStoppedAndStartedAgainFromItsOwnTick) {
  World w;
  std::vector<Micros> at;
  Clock::TaskId id = 0;
  int n = 0;
  // A named std::function, so that the callback can hand itself to the clock again. It refers to
  // id, n and itself by reference, so these locals have to outlive the timer.
  std::function<void()> tick = [&] {
    at.push_back(w.rt.now());
    if (++n == 2) {  // the countdown's restart: stop, then a fresh timer from this moment
      w.rt.clock().stop(id);
      id = w.rt.clock().every(w.owner, 1000, tick);
    }
  };
  w.rt.advance(500);
  id = w.rt.clock().every(w.owner, 1000, tick);
  // From 500 ms this runs to 4500 ms. Ticks fall at 1500 and 2500; the second restarts the timer,
  // and the fresh one counts its full second from there, giving 3500 and 4500.
  w.rt.advance(4000);
  ASSERT_GE(at.size(), 4u);
  EXPECT_EQ(at[0], 1'500'000);
  EXPECT_EQ(at[1], 2'500'000);
  EXPECT_EQ(at[2], 3'500'000);
}

TEST(Clock, DelaysRunBeforeTheFrameOfTheSameInstant) {
  World w;  // 25 fps: frames every 40 ms
  std::string order;
  w.rt.stage().root().onEnterFrame(w.owner, "frame", [&] { order += "F"; });
  w.rt.clock().after(w.owner, 40, [&] { order += "d"; });
  // Two frames pass, at 40 and 80 ms. The delay shares its instant with the first and still comes
  // ahead of it, hence one d before both F.
  w.rt.advance(80);
  EXPECT_EQ(order, "dFF");
}

TEST(Owner, DroppedOwnerLeavesNothingBehindThatRuns) {
  World w;
  auto clip = w.rt.stage().root().childPtr("panel");
  int ran = 0;
  {
    // Held by pointer so that it dies at the end of the block, before any time passes. The counter
    // lives outside the block, so a callback that survived its owner would be counted.
    auto gone = std::make_unique<Owner>();
    w.rt.clock().after(*gone, 100, [&] { ++ran; });
    w.rt.clock().every(*gone, 50, [&] { ++ran; });
    w.rt.tweens().to(*gone, clip, TweenProp::X, 500, 200, Ease::QuadOut, [&] { ++ran; });
    clip->onEnterFrame(*gone, "hook", [&] { ++ran; });
    clip->setFrameScript(1, *gone, [&] { ++ran; });
    clip->on(PointerKind::Click, *gone, "click", [&](const PointerEvent&) { ++ran; });
  }
  w.rt.advance(1000);
  // The point is 50, 50 inside the panel: on "under", left of "cover". A click there bubbles to
  // the panel, where the dropped handler had been attached.
  w.rt.stage().pointerDown(150, 150);
  w.rt.stage().pointerUp(150, 150);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(w.rt.clock().nextDue(), -1);
  // The tween itself has to be gone, not merely its completion: one still running would move the
  // panel and count as active.
  EXPECT_EQ(w.rt.tweens().active(), 0u);
}

TEST(Tween, EasingsMeetTheirEndsAndCurves) {
  EXPECT_DOUBLE_EQ(ease(Ease::SineIn, 0), 0);
  EXPECT_DOUBLE_EQ(ease(Ease::SineIn, 1), 1);
  // The curve is 1 - cos(t * pi / 2), about 0.293 at the middle. QuadOut is 1 - (1 - t)^2, so its
  // middle is 1 - 0.25 = 0.75.
  EXPECT_NEAR(ease(Ease::SineIn, 0.5), 1 - std::cos(M_PI / 4), 1e-12);
  EXPECT_DOUBLE_EQ(ease(Ease::QuadOut, 0.5), 0.75);
  EXPECT_LT(ease(Ease::SineIn, 0.5), 0.5);   // starts slow
  EXPECT_GT(ease(Ease::QuadOut, 0.5), 0.5);  // ends slow
}

TEST(Tween, ReachesTargetThenCompletesOnce) {
  World w;
  auto clip = w.rt.stage().root().childPtr("panel");
  int done = 0;
  // The panel starts at y 100. Frames come every 40 ms, so after 100 ms the value is that of 80
  // ms: 100 - 100 * 80 / 200 = 60. The fifth frame, at 200 ms, meets the end exactly.
  w.rt.tweens().to(w.owner, clip, TweenProp::Y, 0, 200, Ease::Linear, [&] { ++done; });
  w.rt.advance(100);
  EXPECT_NEAR(clip->y(), 60, 1e-9);  // as of the last frame, at 80 ms
  w.rt.advance(100);
  EXPECT_EQ(clip->y(), 0);
  EXPECT_EQ(done, 1);
  w.rt.advance(1000);
  EXPECT_EQ(done, 1);
}

TEST(Tween, StartedInsideADelayCountsFromThatInstant) {
  World w;
  auto clip = w.rt.stage().root().childPtr("panel");
  Micros doneAt = 0;
  w.rt.clock().after(w.owner, 10, [&] {  // between two frames (40 ms apart)
    // Counted from the next frame instead, at 40 ms, the tween would last until 110 ms and
    // complete on the frame at 120.
    w.rt.tweens().to(w.owner, clip, TweenProp::X, 0, 70, Ease::Linear, [&] { doneAt = w.rt.now(); });
  });
  w.rt.advance(200);
  EXPECT_EQ(doneAt, 80'000);  // the first frame at or after 10 + 70 ms
}

TEST(Tween, NewTweenOfTheSamePropertyReplacesTheRunningOne) {
  World w;
  auto clip = w.rt.stage().root().childPtr("panel");
  std::string done;
  w.rt.tweens().to(w.owner, clip, TweenProp::Rotation, -360, 1000, Ease::QuadOut, [&] { done += "a"; });
  w.rt.advance(400);
  // The target is taken from the rotation reached so far, so the second tween makes a full turn
  // from where the first was cut off. The first is dropped without its completion, which is why
  // "a" is missing below.
  w.rt.tweens().to(w.owner, clip, TweenProp::Rotation, clip->rotation() - 360, 1000, Ease::QuadOut,
                   [&] { done += "b"; });
  // Another property of the same clip, so the rotation goes on undisturbed. It ends around 500 ms
  // and the rotation around 1400 ms, which gives "xb".
  w.rt.tweens().to(w.owner, clip, TweenProp::X, 0, 100, Ease::QuadOut, [&] { done += "x"; });
  w.rt.advance(2000);
  EXPECT_EQ(done, "xb");
}

TEST(Tween, StoppedWhereItStandsWithoutItsCompletion) {
  World w;
  auto clip = w.rt.stage().root().childPtr("panel");
  std::string done;
  w.rt.tweens().to(w.owner, clip, TweenProp::X, 400, 200, Ease::Linear, [&] { done += "x"; });
  w.rt.tweens().to(w.owner, clip, TweenProp::Y, 400, 200, Ease::Linear, [&] { done += "y"; });
  w.rt.advance(100);
  // Both stand as the frame at 80 ms left them: 100 + 300 * 80 / 200 = 220. Exact comparison is
  // right below, because nothing may write to them once stopped.
  double x = clip->x(), y = clip->y();
  // Stopping goes by clip, not by property, so this one call ends the X and the Y tween together.
  w.rt.tweens().stop(clip.get());
  EXPECT_EQ(w.rt.tweens().active(), 0u);
  w.rt.advance(500);
  EXPECT_EQ(clip->x(), x);
  EXPECT_EQ(clip->y(), y);
  EXPECT_EQ(done, "");
  w.rt.tweens().stop(nullptr);  // nothing to stop: nothing happens
}

// Less motion shortens only what is cosmetic: a cosmetic tween lands on its value and
// completes at the next frame, a needed one keeps its time, and the clock is the clock.
TEST(Tween, LessMotionEndsCosmeticTweensAtTheNextFrame) {
  struct Case {
    const char* what;
    bool reduced;
    Motion motion;
    Micros doneAt;  // the first frame (40 ms apart) at or after the end
  } cases[] = {
      {"cosmetic, less motion", true, Motion::Cosmetic, 40'000},
      {"needed, less motion", true, Motion::Needed, 400'000},
      {"cosmetic, full motion", false, Motion::Cosmetic, 400'000},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.rt.tweens().setReducedMotion(c.reduced);
    auto clip = w.rt.stage().root().childPtr("panel");
    Micros doneAt = -1;
    w.rt.tweens().to(w.owner, clip, TweenProp::X, 300, 400, Ease::QuadOut,
                     [&] { doneAt = w.rt.now(); }, c.motion);
    w.rt.advance(1000);
    EXPECT_EQ(doneAt, c.doneAt);
    EXPECT_EQ(clip->x(), 300);
    EXPECT_EQ(w.rt.now(), 1'000'000);
  }
  Clock clock;
  Tweener t{clock};
  EXPECT_EQ(t.cosmeticMs(500), 500);
  t.setReducedMotion(true);
  EXPECT_EQ(t.cosmeticMs(500), 0);
}

TEST(Pointer, TopmostVisibleDrawingIsHitAndEventsBubble) {
  World w;
  w.panel().child("under")->on(PointerKind::Click, w.owner, "u", w.logs("under"));
  w.panel().child("cover")->on(PointerKind::Click, w.owner, "c", w.logs("cover"));
  w.panel().on(PointerKind::Click, w.owner, "p", w.logs("panel"));
  struct Tap {
    double x, y;
    const char* target;  // "" = nothing hit
  } taps[] = {
      {120, 150, "under"},  // under alone
      {170, 150, "cover"},  // both: the later child is on top
      {350, 150, ""},       // the hidden ghost is not hit; the panel's own drawing is
      {700, 450, ""},       // nothing at all
  };
  // In panel coordinates the first three points are x 20, 70 and 250 at y 50: inside "under"
  // alone, inside both boxes, and inside the hidden "ghost" with the panel's own rectangle behind
  // it.
  for (auto& t : taps) {
    w.log.clear();
    auto r = w.rt.stage().pointerDown(t.x, t.y);
    w.rt.stage().pointerUp(t.x, t.y);
    std::string hit = r.target ? r.target->name() : "";
    if (std::string(t.target).empty()) {
      EXPECT_TRUE(hit == "panel" || hit.empty()) << t.x;
    } else {
      EXPECT_EQ(hit, t.target);
      // Has to be an ASSERT, since the next two lines index the log. The order matters too: the
      // box's own handler runs first, then the panel's, and both see the box as target.
      ASSERT_EQ(w.log.size(), 2u);
      EXPECT_EQ(w.log[0], std::string(t.target) + ":" + t.target);
      EXPECT_EQ(w.log[1], std::string("panel:") + t.target);
    }
  }
}

TEST(Pointer, ClickNeedsDownAndUpOnTheSameClip) {
  World w;
  w.panel().child("under")->on(PointerKind::Click, w.owner, "u", w.logs("under"));
  w.panel().on(PointerKind::Click, w.owner, "p", w.logs("panel"));
  w.rt.stage().pointerDown(120, 150);  // under
  w.rt.stage().pointerUp(350, 150);    // released on the panel's background
  // "under" gets no click, as the release was elsewhere. The panel contains both the pressed box
  // and the release point, so it gets the click, with itself as target.
  ASSERT_EQ(w.log.size(), 1u);
  EXPECT_EQ(w.log[0], "panel:panel");
}

TEST(Pointer, InputSwitchIsOneSwitchNotACounter) {
  World w;
  w.panel().child("under")->on(PointerKind::Click, w.owner, "u", w.logs("under"));
  // Gives the number of handler calls for this tap, and whether input was enabled as the press
  // reported it. The log is emptied first so that taps do not add up.
  auto tap = [&] {
    w.log.clear();
    auto r = w.rt.stage().pointerDown(120, 150);
    w.rt.stage().pointerUp(120, 150);
    return std::make_pair(w.log.size(), r.inputEnabled);
  };
  Clip& root = w.rt.stage().root();
  // Switched on the root, yet it silences a handler two levels below it.
  root.setInputEnabled(false);
  root.setInputEnabled(false);
  EXPECT_EQ(tap(), std::make_pair(size_t{0}, false));
  root.setInputEnabled(true);  // one restore ends any number of blocks
  EXPECT_EQ(tap(), std::make_pair(size_t{1}, true));
}

// A press over no drawing at all still reaches the root (as a press on the empty stage), and only
// the root; the input switch holds it back like any other.
TEST(Pointer, APressOnNoDrawingReachesTheRootAlone) {
  World w;
  Clip& root = w.rt.stage().root();
  for (PointerKind k : {PointerKind::Down, PointerKind::Up, PointerKind::Click})
    root.on(k, w.owner, "r", [&w, &root](const PointerEvent& e) {
      w.log.push_back(e.target == &root ? "root" : "below");
    });
  w.panel().on(PointerKind::Down, w.owner, "p", w.logs("panel"));
  auto press = [&] {
    w.log.clear();
    auto r = w.rt.stage().pointerDown(700, 450);
    w.rt.stage().pointerUp(700, 450);
    EXPECT_EQ(r.target, nullptr) << "nothing is reported hit";
    return w.log;
  };
  EXPECT_EQ(press(), (std::vector<std::string>{"root", "root", "root"}));
  root.setInputEnabled(false);
  EXPECT_TRUE(press().empty());
}

// A script attached to the frame its clip stands on waits for the next tick; a press that comes
// first runs it before it is delivered, so that what the script arms takes that press. The
// script runs once: the tick that follows does not run it again.
TEST(Pointer, APressRunsTheScriptsWaitingForTheNextTickFirst) {
  World w;
  Clip& under = *w.panel().child("under");
  under.stop();
  int runs = 0;
  under.setFrameScript(under.currentFrame(), w.owner, [&] {
    ++runs;
    under.on(PointerKind::Click, w.owner, "armed", w.logs("armed"));
  });
  w.rt.stage().pointerDown(120, 150);
  w.rt.stage().pointerUp(120, 150);
  EXPECT_EQ(w.log, std::vector<std::string>{"armed:under"});
  w.rt.advanceFrames(2);
  EXPECT_EQ(runs, 1);
}

TEST(Pointer, SameOwnerAndNameAttachOnceAndDetach) {
  World w;
  Clip& under = *w.panel().child("under");
  under.on(PointerKind::Click, w.owner, "u", w.logs("a"));
  under.on(PointerKind::Click, w.owner, "u", w.logs("b"));  // ignored: already attached
  Owner other;
  under.on(PointerKind::Click, other, "u", w.logs("c"));  // another owner's handler
  w.rt.stage().pointerDown(120, 150);
  w.rt.stage().pointerUp(120, 150);
  EXPECT_EQ(w.log, (std::vector<std::string>{"a:under", "c:under"}));
  // A handler is identified by its kind, owner and name. One removal leaves none for this owner,
  // so "b" was not waiting behind "a", and the other owner's handler of the same name stays.
  EXPECT_TRUE(under.off(PointerKind::Click, w.owner, "u"));
  EXPECT_FALSE(under.hasHandler(PointerKind::Click, w.owner, "u"));
  EXPECT_TRUE(under.hasHandler(PointerKind::Click, other, "u"));
}

TEST(Pointer, HandlerThatDetachesItselfRunsOnce) {
  World w;
  Clip& under = *w.panel().child("under");
  int runs = 0;
  under.on(PointerKind::Click, w.owner, "once", [&](const PointerEvent& e) {
    ++runs;
    // Removes the handler from the list being run at that moment. It goes through the event's
    // current clip, the one whose handler is running, and comes last so that the closure does
    // nothing after its own removal.
    e.current->off(PointerKind::Click, w.owner, "once");
  });
  for (int i = 0; i < 3; ++i) {
    w.rt.stage().pointerDown(120, 150);
    w.rt.stage().pointerUp(120, 150);
  }
  EXPECT_EQ(runs, 1);
}

TEST(Bounds, OverlapInStageSpaceFollowsTransforms) {
  World w;
  Clip& under = *w.panel().child("under");
  Clip& cover = *w.panel().child("cover");
  EXPECT_EQ(under.stageBounds(), (Rect{110, 110, 100, 100}));
  EXPECT_TRUE(under.hitTestObject(cover));
  // Moves "cover" to stage y 300 to 400, while "under" ends at 210; their x ranges still overlap.
  cover.setY(200);
  EXPECT_FALSE(under.hitTestObject(cover));
  // The quarter turn swaps the axes: the boxes now overlap in y and the gap between them lies
  // along x.
  w.panel().setRotation(90);  // both turn together: still apart
  EXPECT_FALSE(under.hitTestObject(cover));
}

// What plays unseen: a proxy parked off the stage that loops through pictures (one of them
// a text, one a child that plays on its own), beside clips whose frames would show.
constexpr const char* kIdleScene = R"({
  "format": 1, "main": "Main", "frameRate": 24, "stage": [800, 480],
  "symbols": {
    "Box": {"frames": 2, "items": [{"shapes": [{"rect": [0, 0, 100, 100], "fill": "#3366cc"}]}]},
    "Proxy": {"frames": 3, "items": [
      {"frames": 1, "shapes": [{"rect": [-30, -30, 60, 60], "fill": "#aa3333"}]},
      {"frames": 2, "texts": [{"text": "KEY", "box": [-30, -10, 60, 20], "size": 12, "align": "center"}]},
      {"clip": "Box", "name": "spin", "x": -20, "y": -20, "scale": 0.4}]},
    "Wide": {"frames": 2, "items": [
      {"frames": 2, "shapes": [{"rect": [-400, 0, 400, 10], "fill": "#33aa33"}]}]},
    "Drift": {"frames": 8, "items": [
      {"clip": "Box", "name": "kid", "keys": [{"frame": 1, "x": 0}, {"frame": 8, "x": -500}]}]},
    "Sign": {"frames": 2, "items": [
      {"frames": 2, "texts": [{"text": "A sign far too long to stay off", "box": [-10, 0, 10, 20], "align": "right"}]}]},
    "Holder": {"frames": 1, "items": [{"clip": "Box", "name": "inner"}]},
    "Main": {"frames": 1, "items": [
      {"clip": "Box", "name": "box", "x": 100, "y": 100},
      {"clip": "Box", "name": "ghost", "x": 300, "y": 100, "visible": false},
      {"clip": "Holder", "name": "faded", "x": 500, "y": 100, "alpha": 0},
      {"clip": "Proxy", "name": "called", "x": 1000, "y": 100},
      {"clip": "Wide", "name": "wide", "x": 1000, "y": 300},
      {"clip": "Drift", "name": "drift", "x": 1000, "y": 400},
      {"clip": "Sign", "name": "sign", "x": 1000, "y": 200}]}
  }})";

// Whether ticks could run a script or change the picture: the desktop sleeps through the frames
// when not, and catches them up when it wakes.
TEST(Stage, IdleWhenNoTickRunsAScriptOrShows) {
  struct Scene {
    Runtime rt{loadAssetTexts({{"idle.json", kIdleScene}})};
    Owner owner;
    Clip& at(const char* path) { return *rt.stage().root().descendant(path); }
    // Everything stands still, until a case plays something.
    Scene() {
      std::vector<Clip*> todo = {&rt.stage().root()};
      while (!todo.empty()) {
        Clip* c = todo.back();
        todo.pop_back();
        c->stop();
        for (Clip* ch : c->children()) todo.push_back(ch);
      }
    }
  };
  struct Case {
    const char* what;
    std::function<void(Scene&)> setUp;
    bool idle;
  } cases[] = {
      {"everything stopped", [](Scene&) {}, true},
      {"a box on the stage plays", [](Scene& s) { s.at("box").play(); }, false},
      {"a one-frame clip plays on the spot", [](Scene& s) { s.at("faded").play(); }, true},
      // The proxy of the inventory, parked off the stage, loops through its pictures.
      {"a proxy off the stage loops", [](Scene& s) { s.at("called").play(); }, true},
      {"and a child of it plays on its own",
       [](Scene& s) {
         s.at("called").play();
         s.at("called.spin").play();
       },
       true},
      {"a hidden box plays", [](Scene& s) { s.at("ghost").play(); }, true},
      {"a box inside a clip of alpha 0 plays", [](Scene& s) { s.at("faded.inner").play(); }, true},
      // Defect: resting then would run the script late, on whatever frame woke the loop.
      {"a script waits on a frame of the proxy",
       [](Scene& s) {
         s.at("called").play();
         s.at("called").setFrameScript(3, s.owner, [] {});
       },
       false},
      {"a script waits on a hidden box's frame",
       [](Scene& s) {
         s.at("ghost").play();
         s.at("ghost").setFrameScript(2, s.owner, [] {});
       },
       false},
      {"a script of the proxy's child that plays",
       [](Scene& s) {
         s.at("called").play();
         s.at("called.spin").play();
         s.at("called.spin").setFrameScript(2, s.owner, [] {});
       },
       false},
      {"a script of a child that stands still, under the proxy",
       [](Scene& s) {
         s.at("called").play();
         s.at("called.spin").setFrameScript(2, s.owner, [] {});
       },
       true},
      {"a per-frame handler on the proxy's child",
       [](Scene& s) { s.at("called.spin").onEnterFrame(s.owner, "t", [] {}); },
       false},
      {"a script attached to the frame a box stands on",
       [](Scene& s) { s.at("box").setFrameScript(1, s.owner, [] {}); },
       false},
      {"off the stage, but one of its frames reaches onto it", [](Scene& s) { s.at("wide").play(); },
       false},
      {"off the stage, but its keys carry a child onto it", [](Scene& s) { s.at("drift").play(); },
       false},
      {"off the stage, but a line of its text is long enough to reach it",
       [](Scene& s) { s.at("sign").play(); }, false},
      {"the proxy's child moved by code onto the stage",
       [](Scene& s) {
         s.at("called").play();
         s.at("called.spin").setX(-700);
       },
       false},
      {"the proxy parked where it shows",
       [](Scene& s) {
         s.at("called").play();
         s.at("called").setX(790);
       },
       false},
      {"a glow around the proxy", [](Scene& s) {
         s.at("called").play();
         s.at("called").setGlow(platform::Glow{});
       },
       false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    c.setUp(s);
    EXPECT_EQ(s.rt.stage().idle(), c.idle);
  }
  // The pending script runs on the next tick, and then nothing is left to do.
  Scene s;
  int runs = 0;
  s.at("box").setFrameScript(1, s.owner, [&] { ++runs; });
  s.rt.stage().tick();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(s.rt.stage().idle());
}

}  // namespace
