// The frame loop every backend runs (platform/frame_loop.h), on a fake backend whose clock the
// test moves: catch-up and its cap, when the loop may rest and for how long, the hand cursor,
// the inputs in order, and an overlay covering the game; then the simulated advert as that
// overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/advert_overlay.h"
#include "cairo/cairo_canvas.h"
#include "headless/headless.h"
#include "headless/sim_ads.h"
#include "platform/assets.h"
#include "platform/frame_loop.h"

namespace {

using platform::FrameLoop;
using platform::Input;
using platform::Micros;
using platform::PointerInput;
using platform::PointerPhase;

// A background, a button with a label on it, a second button whose input is switched off, and
// a two-frame clip that stands still until a test plays it.
constexpr const char* kLoopClips = R"({
  "format": 1, "main": "Main", "frameRate": 24, "stage": [800, 480],
  "symbols": {
    "Label": {"frames": 1, "items": [{"shapes": [{"rect": [10, 10, 80, 20], "fill": "#ffffff"}]}]},
    "Button": {"frames": 1, "items": [
      {"shapes": [{"rect": [0, 0, 100, 40], "fill": "#2255aa"}]},
      {"clip": "Label", "name": "label"}]},
    "Blink": {"frames": 2, "items": [
      {"frames": [1, 1], "shapes": [{"rect": [0, 0, 20, 20], "fill": "#ff0000"}]},
      {"frames": [2, 2], "shapes": [{"rect": [0, 0, 20, 20], "fill": "#00ff00"}]}]},
    "Main": {"frames": 1, "items": [
      {"shapes": [{"rect": [0, 0, 800, 480], "fill": "#333333"}]},
      {"clip": "Button", "name": "play", "x": 100, "y": 100},
      {"clip": "Button", "name": "off", "x": 400, "y": 100},
      {"clip": "Blink", "name": "blink", "x": 600, "y": 300}]}
  }})";

constexpr Micros kFrame24(int k) { return Micros(k) * 1'000'000 / 24; }

TEST(LoopCursor, HandOverButtonsThatInputReaches) {
  platform::Stage stage(platform::loadAssetTexts({{"main.json", kLoopClips}}));
  stage.root().child("play")->setButtonMode(true);
  stage.root().child("off")->setButtonMode(true);
  stage.root().child("off")->setInputEnabled(false);
  struct Case {
    const char* what;
    double x, y;
    bool hand;
  } cases[] = {
      {"the button's own drawing", 105, 135, true},
      // Defect: only the hit clip was asked, so the label on a button showed the arrow.
      {"the label on the button", 150, 120, true},
      {"the background", 50, 50, false},
      {"a button that input does not reach", 405, 135, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::showsHandCursor(stage.pick(c.x, c.y)), c.hand);
  }
}

// A backend whose clock is a number, drawing into a pixel buffer and writing down what the
// loop asked of it.
struct FakeBackend : platform::LoopBackend {
  Micros now = 0;
  bool minimised = false;
  std::unique_ptr<cairo::PixelBuffer> buffer = std::make_unique<cairo::PixelBuffer>(800, 480);
  std::optional<cairo::CairoCanvas> drawing;
  std::vector<std::vector<platform::IRect>> presents;
  std::vector<bool> cursors;  // each change of the cursor: true for the hand
  std::vector<std::string> events;
  std::function<void()> onPoll;

  Micros realNow() override { return now; }
  platform::Canvas* canvas() override {
    drawing.reset();
    if (minimised) return nullptr;
    drawing.emplace(*buffer);
    return &*drawing;
  }
  bool present(const std::vector<platform::IRect>& rects) override {
    drawing.reset();
    presents.push_back(rects);
    return !rects.empty();
  }
  void setHandCursor(bool hand) override { cursors.push_back(hand); }
  void setActive(bool on) override { events.push_back(on ? "active" : "inactive"); }
  void setOnline(bool on) override { events.push_back(on ? "online" : "offline"); }
  void poll() override {
    events.push_back("poll");
    if (onPoll) onPoll();
  }
  bool wholePresented() const {
    return !presents.empty() && presents.back().size() == 1 &&
           presents.back()[0] == platform::IRect{0, 0, buffer->width(), buffer->height()};
  }
};

// Covers the stage with one colour and a marked corner; takes the pointer as told.
struct FakeOverlay : platform::Overlay {
  bool shows = false;
  bool handAnswer = false;
  int draws = 0;
  std::vector<PointerPhase> pointers;
  bool showing() const override { return shows; }
  void draw(platform::Canvas& c) override {
    ++draws;
    c.clear({0, 0, 1, 1});
    c.beginPath();
    c.addRect({700, 400, 100, 80}, 0);  // the bottom right corner, in stage units
    c.fill({1, 1, 0, 1});
  }
  bool pointer(const PointerInput& in) override {
    pointers.push_back(in.phase);
    return handAnswer;
  }
};

struct LoopFixture : ::testing::Test {
  platform::Runtime runtime{platform::loadAssetTexts({{"main.json", kLoopClips}})};
  FakeBackend backend;
  headless::HeadlessLifecycle lifecycle;
  platform::Keys keys;
  FakeOverlay overlay;
  FrameLoop loop{runtime, backend, lifecycle, keys, &overlay};
  platform::Owner owner;
  int clicks = 0;

  LoopFixture() {
    auto& root = runtime.stage().root();
    root.child("play")->setButtonMode(true);
    root.child("play")->on(platform::PointerKind::Click, owner, "count", [this](auto&) { ++clicks; });
    root.child("blink")->stop();
  }
  platform::Clip& clip(const char* name) { return *runtime.stage().root().child(name); }
  static Input mouse(PointerPhase phase, double x, double y) { return PointerInput{phase, {x, y}, true}; }
  static Input finger(PointerPhase phase, double x, double y) {
    return PointerInput{phase, {x, y}, false};
  }
  Micros turnAt(Micros real, std::vector<Input> inputs = {}) {
    backend.now = real;
    return loop.turn(inputs);
  }
};

TEST_F(LoopFixture, RealTimeMovesTheGameFrameByFrameWithTasksOnTheWay) {
  std::vector<std::pair<Micros, uint64_t>> ran;  // (game time, frames run) when a task ran
  runtime.clock().after(owner, 50, [&] { ran.emplace_back(runtime.now(), runtime.framesRun()); });
  turnAt(100'000);
  EXPECT_EQ(runtime.now(), 100'000);
  EXPECT_EQ(runtime.framesRun(), 2u);  // at 41.7 and 83.3 ms
  // The task ran at its own time, between the first frame and the second.
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0], (std::pair<Micros, uint64_t>{50'000, 1}));
  turnAt(100'000);
  EXPECT_EQ(runtime.now(), 100'000) << "real time standing still moves nothing";
}

TEST_F(LoopFixture, ALongStopMovesTheGameOnlyTheMaximumStep) {
  bool late = false;
  runtime.clock().after(owner, 4'500, [&] { late = true; });
  turnAt(1'000'000);
  // Defect: a machine that slept a minute fast-forwarded the game through it.
  turnAt(61'000'000);
  EXPECT_EQ(runtime.now(), 1'000'000 + FrameLoop::kMaxStep);
  EXPECT_FALSE(late) << "a task past the step waits for real time";
  // From there on real time counts again, step by step.
  turnAt(61'600'000);
  EXPECT_EQ(runtime.now(), 4'600'000);
  EXPECT_TRUE(late);
}

// When the next turn must come, turn by turn on one loop.
TEST_F(LoopFixture, RestsOnlyAfterQuietTurnsAndNeverPastTheNextTask) {
  Micros taskAt = 0;
  struct Step {
    const char* what;
    Micros real;  // the backend's clock at the turn
    std::function<void()> before;
    std::vector<Input> inputs;
    Micros wake;  // the answer
    bool moving = false;  // the next frame is wanted at the display's pace
  } steps[] = {
      {"the first picture: the next frame", 0, nullptr, {}, kFrame24(1)},
      {"a frame that changed nothing: still the next frame", kFrame24(1), nullptr, {}, kFrame24(2)},
      // Defect: resting after one quiet turn, a script attached during an input ran 2 s late.
      {"two quiet turns: rest", kFrame24(2), nullptr, {}, kFrame24(2) + FrameLoop::kRestWait},
      {"a task due sooner: wake for it",
       kFrame24(2),
       [&] {
         runtime.clock().after(owner, 500, [] {});
         taskAt = kFrame24(2) + 500'000;
       },
       {},
       kFrame24(2) + 500'000},
      // Defect: a page standing still with the level's clock took three turns a tick.
      {"the task ran, nothing plays: rest again at once", kFrame24(2) + 500'000, nullptr, {},
       kFrame24(2) + 500'000 + FrameLoop::kRestWait},
      {"a task that starts a clip: every frame",
       kFrame24(15) - 1,
       [&] { runtime.clock().after(owner, 0, [&] { clip("blink").play(); }); },
       {},
       kFrame24(15),
       true},
      {"the task stops it: rest", kFrame24(15),
       [&] { runtime.clock().after(owner, 0, [&] { clip("blink").stop(); }); }, {},
       kFrame24(15) + FrameLoop::kRestWait},
      {"an input: the next frame",
       kFrame24(16) + 10'000,
       nullptr,
       {platform::KeyInput{platform::SystemKey::Menu}},
       kFrame24(17)},
      {"quiet", kFrame24(17), nullptr, {}, kFrame24(18)},
      {"a clip plays: every frame", kFrame24(18), [&] { clip("blink").play(); }, {}, kFrame24(19), true},
      {"it goes on playing", kFrame24(19), nullptr, {}, kFrame24(20), true},
      {"and on", kFrame24(20), nullptr, {}, kFrame24(21), true},
      {"stopped, long after the input: rest", kFrame24(21), [&] { clip("blink").stop(); }, {},
       kFrame24(21) + FrameLoop::kRestWait},
  };
  for (auto& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.before) s.before();
    EXPECT_EQ(turnAt(s.real, s.inputs), s.wake);
    // Defect: a page that asked for animation frames while only a change settled ran 60
    // frames a second standing still.
    EXPECT_EQ(loop.moving(), s.moving);
  }
  EXPECT_GT(taskAt, 0);
}

TEST_F(LoopFixture, TheWaitIsRealTimeWhenGameTimeLagsBehind) {
  turnAt(0);
  turnAt(10'000'000);  // game time 3 s, real time 10 s
  Micros wake = turnAt(10'000'000);
  // Game time goes on from 3 s: the next rest ends 2 s of real time later, not at game time.
  EXPECT_EQ(runtime.now(), FrameLoop::kMaxStep);
  EXPECT_EQ(wake, 10'000'000 + FrameLoop::kRestWait);
}

TEST(LoopWait, WholeMillisecondsRoundedUp) {
  struct Case {
    Micros until, now;
    int ms;
  } cases[] = {
      {1'000, 0, 1},  {1'001, 0, 2},  // waking early would spin: up, never down
      {999, 0, 1},    {0, 0, 0},      {-5'000, 0, 0},  // it has come: no wait
      {2'041'666, 41'666, 2000},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.until) + " from " + std::to_string(c.now));
    EXPECT_EQ(platform::millisUntil(c.until, c.now), c.ms);
  }
}

TEST_F(LoopFixture, TheCursorFollowsTheMouseAndThePictureUnderIt) {
  using P = PointerPhase;
  turnAt(0, {platform::HoverInput{true}});
  struct Step {
    const char* what;
    std::vector<Input> inputs;
    std::function<void()> before;
    std::vector<bool> cursors;  // the changes this turn
  } steps[] = {
      {"over the button", {mouse(P::Move, 150, 120)}, nullptr, {true}},
      {"still over it: no change", {mouse(P::Move, 160, 125)}, nullptr, {}},
      {"to the background", {mouse(P::Move, 150, 300)}, nullptr, {false}},
      // Defect: a finger showed the hand cursor where it touched.
      {"a finger on the button", {finger(P::Down, 150, 120), finger(P::Up, 150, 120)}, nullptr, {}},
      {"the mouse back on the background", {mouse(P::Move, 150, 300)}, nullptr, {}},
      // Defect: a button sliding under a still mouse kept the arrow until the mouse moved.
      {"the button comes under the still mouse", {}, [&] { clip("play").setY(280); }, {true}},
      {"and goes again", {}, [&] { clip("play").setY(100); }, {false}},
      {"pressed on the background", {mouse(P::Down, 150, 300)}, nullptr, {}},
      {"the button comes under the held mouse: no change while held", {},
       [&] { clip("play").setY(280); }, {}},
      {"released over it", {mouse(P::Up, 150, 300)}, nullptr, {true}},
      {"the mouse leaves the window", {platform::HoverInput{false}}, nullptr, {}},
      {"the button goes while the mouse is away: no change", {}, [&] { clip("play").setY(100); },
       {}},
  };
  Micros t = 0;
  for (auto& s : steps) {
    SCOPED_TRACE(s.what);
    backend.cursors.clear();
    if (s.before) s.before();
    turnAt(t += 10'000, s.inputs);
    EXPECT_EQ(backend.cursors, s.cursors);
  }
}

TEST_F(LoopFixture, InputsApplyInOrderAndARunOfMovesOnlyByItsLast) {
  using P = PointerPhase;
  turnAt(0, {platform::HoverInput{true}});
  // Defect: every motion of a fast mouse was hit-tested, one after the other.
  turnAt(10'000, {mouse(P::Move, 150, 120), mouse(P::Move, 150, 300)});
  EXPECT_TRUE(backend.cursors.empty()) << "only the last move, on the background, counts";
  turnAt(20'000, {mouse(P::Move, 150, 300), mouse(P::Move, 150, 120)});
  EXPECT_EQ(backend.cursors, std::vector<bool>{true});
  // A press between two moves keeps both: the press lands where the pointer was.
  turnAt(30'000, {mouse(P::Move, 150, 120), mouse(P::Down, 150, 120), mouse(P::Move, 150, 300),
                  mouse(P::Move, 150, 125), mouse(P::Up, 150, 125)});
  EXPECT_EQ(clicks, 1);
}

TEST_F(LoopFixture, NoInputIsAppliedOnceTheGameQuits) {
  std::vector<platform::SystemKey> heard;
  keys.keyDown.connect(owner, "t", [&](platform::KeyEvent& e) {
    heard.push_back(e.key);
    if (e.key == platform::SystemKey::Back) lifecycle.quit();
  });
  turnAt(0);
  size_t presents = backend.presents.size(), polls = backend.events.size();
  turnAt(10'000, {platform::KeyInput{platform::SystemKey::Menu}, platform::KeyInput{platform::SystemKey::Back},
                  platform::KeyInput{platform::SystemKey::Search}});
  EXPECT_EQ(heard, (std::vector<platform::SystemKey>{platform::SystemKey::Menu, platform::SystemKey::Back}));
  EXPECT_EQ(backend.presents.size(), presents) << "nothing drawn after the quit";
  EXPECT_EQ(backend.events.size(), polls) << "no poll after the quit";
  loop.input(platform::KeyInput{platform::SystemKey::Search});
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(LoopFixture, DeviceChangesReachTheBackendInOrderWithThePoll) {
  platform::Owner closing;
  int closes = 0;
  lifecycle.closeRequested.connect(closing, "t", [&] { ++closes; });
  turnAt(0, {platform::ActiveInput{false}, platform::OnlineInput{false}, platform::ActiveInput{true},
             platform::OnlineInput{true}});
  EXPECT_EQ(backend.events,
            (std::vector<std::string>{"inactive", "offline", "active", "online", "poll"}));
  // The window closed (SDL says it twice): the game hears it once and quits in any case.
  turnAt(10'000, {platform::CloseInput{}, platform::CloseInput{}});
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(lifecycle.quitRequested());
}

TEST_F(LoopFixture, ThePollComesBeforeThePictureItMayChange) {
  turnAt(0);
  turnAt(kFrame24(1));
  turnAt(kFrame24(2));
  ASSERT_EQ(turnAt(kFrame24(3)), kFrame24(3) + FrameLoop::kRestWait);
  // The poll finds the network gone and the game shows its popup: drawn this turn, and the
  // loop does not rest on the picture before it.
  backend.onPoll = [&] { clip("play").setY(280); };
  size_t presents = backend.presents.size();
  EXPECT_EQ(turnAt(kFrame24(3) + 5'000), kFrame24(4));
  ASSERT_EQ(backend.presents.size(), presents + 1);
  EXPECT_FALSE(backend.presents.back().empty());
}

TEST_F(LoopFixture, AnUpLostWithTheFocusHoldsThePointerNoLonger) {
  using P = PointerPhase;
  turnAt(0, {platform::HoverInput{true}, mouse(P::Down, 150, 300)});
  // The window lost the focus with the button held; its release happens elsewhere.
  turnAt(10'000, {platform::ActiveInput{false}});
  backend.cursors.clear();
  clip("play").setY(280);
  turnAt(20'000);
  EXPECT_EQ(backend.cursors, std::vector<bool>{true}) << "the cursor follows the picture again";
}

TEST_F(LoopFixture, AMinimisedWindowDrawsNothingButTimeGoesOn) {
  turnAt(0);
  size_t presents = backend.presents.size();
  backend.minimised = true;
  clip("play").setY(280);
  turnAt(500'000);
  EXPECT_EQ(runtime.now(), 500'000);
  EXPECT_EQ(backend.presents.size(), presents);
  backend.minimised = false;
  turnAt(510'000);
  ASSERT_EQ(backend.presents.size(), presents + 1);
  EXPECT_FALSE(backend.presents.back().empty()) << "what changed meanwhile is drawn";
}

TEST_F(LoopFixture, InputsBetweenTurnsComeAtTheTimeTheyCame) {
  turnAt(0);
  turnAt(kFrame24(1));
  ASSERT_EQ(turnAt(kFrame24(2)), kFrame24(2) + FrameLoop::kRestWait);
  backend.now = kFrame24(2) + 10'000;
  loop.input(mouse(PointerPhase::Down, 150, 120));
  EXPECT_EQ(runtime.now(), kFrame24(2) + 10'000);
  backend.now = kFrame24(2) + 20'000;
  loop.input(mouse(PointerPhase::Up, 150, 120));
  EXPECT_EQ(runtime.now(), kFrame24(2) + 20'000);
  EXPECT_EQ(clicks, 1);
  // What the inputs set off must be on time: the next turn does not rest.
  EXPECT_EQ(turnAt(kFrame24(2) + 20'000), kFrame24(3));
}

TEST_F(LoopFixture, AnOverlayCoversTheGameAndTakesThePointer) {
  using P = PointerPhase;
  backend.buffer = std::make_unique<cairo::PixelBuffer>(1600, 960);
  turnAt(0, {platform::HoverInput{true}});
  overlay.shows = true;
  overlay.handAnswer = true;
  turnAt(10'000, {mouse(P::Move, 150, 120)});
  EXPECT_EQ(overlay.draws, 1);
  EXPECT_TRUE(backend.wholePresented());
  // Stretched over the canvas as the stage is: the corner of 100 x 80 units is 200 x 160 px.
  EXPECT_EQ(backend.buffer->rgba(1401, 801), (cairo::Rgba8{255, 255, 0, 255}));
  EXPECT_EQ(backend.buffer->rgba(1399, 799), (cairo::Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(backend.cursors, std::vector<bool>{true}) << "the overlay's cursor, not the game's";
  // Defect: a tap on an advert went through to the game's button under it.
  turnAt(20'000, {mouse(P::Down, 150, 120), mouse(P::Up, 150, 120)});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(overlay.pointers, (std::vector<P>{P::Move, P::Down, P::Up}));
  // It stands still: drawn once, the game's changes under it left alone.
  clip("play").setY(280);
  turnAt(30'000);
  EXPECT_EQ(overlay.draws, 1);
  EXPECT_TRUE(backend.presents.back().empty());
  // A canvas that lost its pixels gets it again.
  backend.buffer = std::make_unique<cairo::PixelBuffer>(1600, 960);
  turnAt(40'000);
  EXPECT_EQ(overlay.draws, 2);
  EXPECT_TRUE(backend.wholePresented());
  // Gone: the game drawn anew, whole, and the pointer is the game's again.
  overlay.shows = false;
  backend.cursors.clear();
  turnAt(50'000, {mouse(P::Move, 150, 200)});
  EXPECT_TRUE(backend.wholePresented());
  EXPECT_EQ(backend.buffer->rgba(1401, 801), (cairo::Rgba8{0x33, 0x33, 0x33, 255}));
  EXPECT_EQ(backend.cursors, std::vector<bool>{false});
  turnAt(60'000, {mouse(P::Down, 150, 300), mouse(P::Up, 150, 300)});
  EXPECT_EQ(clicks, 1);
}

// The mouse wheel reaches the clip under it with its notches, not while an overlay covers the
// game.
TEST_F(LoopFixture, TheMouseWheelReachesWhatIsUnderItUnlessCovered) {
  std::vector<double> turned;
  clip("play").on(platform::PointerKind::Wheel, owner, "turn",
                  [&](const platform::PointerEvent& e) { turned.push_back(e.notches); });
  platform::Rect b = clip("play").stageBounds();
  platform::Point at{b.x + b.w / 2, b.y + b.h / 2};
  turnAt(10'000, {platform::WheelInput{at, 1}, platform::WheelInput{at, -2}});
  turnAt(20'000, {platform::WheelInput{{at.x + 400, at.y + 400}, 1}});  // beside it
  EXPECT_EQ(turned, (std::vector<double>{1, -2}));
  overlay.shows = true;
  turnAt(30'000, {platform::WheelInput{at, 1}});
  EXPECT_EQ(turned.size(), 2u) << "through the overlay";
  EXPECT_EQ(clicks, 0);
}

// A proxy that loops through its pictures parked off the stage, as the inventory's does, and
// a clock on the stage that counts seconds.
constexpr const char* kProxyClips = R"({
  "format": 1, "main": "Main", "frameRate": 24, "stage": [800, 480],
  "symbols": {
    "Proxy": {"frames": 5, "items": [
      {"frames": [1, 2], "shapes": [{"rect": [-30, -30, 60, 60], "fill": "#aa3333"}]},
      {"frames": [3, 5], "shapes": [{"circle": [0, 0, 30], "fill": "#33aa33"}]}]},
    "Main": {"frames": 1, "items": [
      {"shapes": [{"rect": [0, 0, 800, 480], "fill": "#333333"}]},
      {"clip": "Proxy", "name": "called", "x": 1000, "y": 100},
      {"field": "clock", "text": "0", "box": [10, 10, 100, 30]}]}
  }})";

// One game on the proxy scene: a timer each second writes the clock, and from 2.5 s to 3.5 s
// of game time a script waits on a frame of the proxy. What happened, and at what game time.
struct ProxyGame {
  platform::Runtime rt{platform::loadAssetTexts({{"main.json", kProxyClips}})};
  platform::Owner owner;
  std::vector<std::string> log;
  platform::Clip& called() { return *rt.stage().root().child("called"); }
  void note(const std::string& what) {
    log.push_back(what + " at " + std::to_string(rt.now()) + " us, frame " +
                  std::to_string(rt.framesRun()) + ", proxy on " +
                  std::to_string(called().currentFrame()));
  }
  ProxyGame() {
    rt.clock().every(owner, 1000, [this] {
      auto* field = rt.stage().root().child("clock");
      field->setText(std::to_string(std::stoi(field->text()) + 1));
      note("second");
    });
    rt.clock().after(owner, 2500, [this] {
      called().setFrameScript(4, owner, [this] { note("script"); });
    });
    rt.clock().after(owner, 3500, [this] { called().clearFrameScript(4); });
  }
};

// Defect: the proxy's loop kept the window ticking and drawing 24 times a second. Resting
// through its frames must change no game time: every task and script runs at the time, on
// the frame and with the proxy on the picture it has when the game steps every frame.
TEST(LoopRest, AProxyLoopingOffTheStageLetsTheLoopRestAndMovesNoGameTime) {
  constexpr Micros kEnd = 6'000'000;
  ProxyGame everyFrame;
  while (everyFrame.rt.nextFrameTime() <= kEnd) everyFrame.rt.advanceFrames(1);
  everyFrame.rt.advanceTo(kEnd);

  ProxyGame rests;
  FakeBackend backend;
  headless::HeadlessLifecycle lifecycle;
  platform::Keys keys;
  FrameLoop loop{rests.rt, backend, lifecycle, keys, nullptr};
  std::vector<Micros> turns;
  for (Micros wake = 0; backend.now < kEnd;) {
    backend.now = std::min(wake, kEnd);
    turns.push_back(backend.now);
    wake = loop.turn();
  }
  EXPECT_EQ(rests.log, everyFrame.log);
  EXPECT_EQ(rests.called().currentFrame(), everyFrame.called().currentFrame());
  EXPECT_EQ(rests.rt.framesRun(), everyFrame.rt.framesRun());
  auto turnsWithin = [&](Micros from, Micros to) {
    return std::count_if(turns.begin(), turns.end(), [&](Micros t) { return t >= from && t < to; });
  };
  // At rest the loop comes for the clock's second alone: one turn a tick.
  EXPECT_EQ(turnsWithin(1'000'000, 2'000'000), 1);
  EXPECT_EQ(turnsWithin(4'000'000, 5'000'000), 1);
  // While the script waits, every frame comes on time.
  EXPECT_GE(turnsWithin(2'500'000, 3'500'000), 24);
  auto pictures = std::count_if(backend.presents.begin(), backend.presents.end(),
                                [](const auto& rects) { return !rects.empty(); });
  EXPECT_EQ(pictures, 7) << "the first picture and the clock's six seconds; the proxy's frames "
                            "present nothing";
}

// The simulated advert as the overlay: shown by the ad network, closed by its button only.
struct AdvertOverlayTest : ::testing::Test {
  platform::Clock clock;
  headless::HeadlessLifecycle lifecycle;
  headless::SimulatedAds ads{clock, lifecycle, headless::SimulatedAds::Fill::Fill};
  app::AdvertOverlay overlay{ads};
  std::shared_ptr<platform::AdObject> advert = ads.createInterstitial();

  void showAdvert() {
    advert->load();
    while (clock.runNext(clock.now() + 1'000'000)) {
    }
    advert->show();
    ASSERT_TRUE(overlay.showing());
  }
};

TEST_F(AdvertOverlayTest, OnlyAReleaseOnTheCloseButtonClosesIt) {
  EXPECT_FALSE(overlay.showing());
  showAdvert();
  const auto close = app::AdvertOverlay::kClose.centre();
  struct Step {
    const char* what;
    PointerPhase phase;
    platform::Point at;
    bool hand, showing;
  } steps[] = {
      {"a tap elsewhere", PointerPhase::Up, {400, 240}, false, true},
      {"hovering over the button", PointerPhase::Move, close, true, true},
      {"pressing it", PointerPhase::Down, close, true, true},
      {"just outside it", PointerPhase::Up, {729, 43}, false, true},
      {"released on it", PointerPhase::Up, close, true, false},
  };
  for (auto& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(overlay.pointer(PointerInput{s.phase, s.at, true}), s.hand);
    EXPECT_EQ(overlay.showing(), s.showing);
  }
  EXPECT_EQ(ads.log().back(), "interstitial dismissed");
}

TEST_F(AdvertOverlayTest, DrawnOnTheCanvasOverTheWholeStage) {
  showAdvert();
  cairo::PixelBuffer buffer(1600, 960);
  buffer.fill({1, 1, 1, 1});
  {
    cairo::CairoCanvas canvas(buffer);
    canvas.setMatrix(platform::Matrix::scale(2, 2));
    overlay.draw(canvas);
  }
  const auto close = app::AdvertOverlay::kClose;
  struct Probe {
    const char* what;
    int x, y;
    cairo::Rgba8 colour;
  } probes[] = {
      {"the screen", 20, 900, {25, 30, 46, 255}},
      {"the screen's far corner", 1599, 959, {25, 30, 46, 255}},
      {"the close button", int(2 * (close.x + 8)), int(2 * close.centre().y), {230, 76, 76, 255}},
      {"its cross", int(2 * close.centre().x), int(2 * close.centre().y), {255, 255, 255, 255}},
      {"beside the button", int(2 * close.x - 4), int(2 * close.centre().y), {25, 30, 46, 255}},
  };
  for (auto& p : probes) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(buffer.rgba(p.x, p.y), p.colour);
  }
  // The title: white ink within the box of its line, nowhere above it.
  int ink = 0;
  for (int x = 500; x < 1100; ++x) ink += buffer.rgba(x, 450).r > 200;
  EXPECT_GT(ink, 20);
}

}  // namespace
