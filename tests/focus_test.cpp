// The focus (platform/focus.h) on small fixtures and on the shell's screens, on the virtual
// clock: what it stands on and in what order, the moves by direction, Enter as a tap, the
// pick-and-drop that a drag is for a pointer, what it says, and that a pointer press hides it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "headless/headless.h"
#include "platform/assets.h"
#include "platform/runtime.h"

namespace {

using platform::Clip;
using platform::FocusKey;
using platform::FocusRole;
using platform::FocusTarget;

// Buttons in two rows (a tall one in the first), a row on a ground that itself reacts (a long
// press), and the buttons that are no targets: one covered by a plain drawing, one switched
// off, one hidden, one off the stage.
constexpr const char* kClips = R"({
  "format": 1, "main": "Main", "frameRate": 24, "stage": [800, 480],
  "symbols": {
    "Button": {"frames": 1, "items": [{"shapes": [{"rect": [0, 0, 100, 40], "fill": "#2255aa"}]}]},
    "Tall": {"frames": 1, "items": [{"shapes": [{"rect": [0, 0, 100, 100], "fill": "#22aa55"}]}]},
    "Lid": {"frames": 1, "items": [{"shapes": [{"rect": [0, 0, 120, 60], "fill": "#aaaaaa"}]}]},
    "Ground": {"frames": 1, "items": [
      {"shapes": [{"rect": [0, 0, 400, 60], "fill": "#444444"}]},
      {"clip": "Button", "name": "g1", "x": 10, "y": 10},
      {"clip": "Button", "name": "g2", "x": 200, "y": 10}]},
    "Main": {"frames": 1, "items": [
      {"shapes": [{"rect": [0, 0, 800, 480], "fill": "#333333"}]},
      {"clip": "Button", "name": "a", "x": 500, "y": 50},
      {"clip": "Button", "name": "b", "x": 100, "y": 50},
      {"clip": "Tall", "name": "tall", "x": 300, "y": 30},
      {"clip": "Button", "name": "c", "x": 100, "y": 200},
      {"clip": "Button", "name": "d", "x": 500, "y": 200},
      {"clip": "Button", "name": "covered", "x": 100, "y": 300},
      {"clip": "Lid", "name": "lid", "x": 90, "y": 290},
      {"clip": "Button", "name": "off", "x": 300, "y": 300},
      {"clip": "Button", "name": "hidden", "x": 500, "y": 300, "visible": false},
      {"clip": "Button", "name": "away", "x": 900, "y": 300},
      {"clip": "Ground", "name": "ground", "x": 0, "y": 400}]}
  }})";

struct World {
  platform::Runtime rt{platform::loadAssetTexts({{"main.json", kClips}})};
  headless::HeadlessSpeech speech;
  headless::HeadlessKeys keys;
  platform::Owner owner;
  std::map<std::string, int> clicks;
  std::vector<std::string> keysHeard;

  World() {
    for (const char* name : {"a", "b", "tall", "c", "d", "covered", "off", "hidden", "away"})
      arm(*root().child(name));
    for (const char* name : {"g1", "g2"}) arm(*root().descendant(std::string("ground.") + name));
    root().child("ground")->on(platform::PointerKind::Down, owner, "LONG_PRESS", [](auto&) {});
    root().child("off")->setInputEnabled(false);
    focus().setSpeech(&speech);
    keys.keyDown.connect(owner, "KEYS", [this](platform::KeyEvent& e) {
      keysHeard.push_back(std::to_string(int(e.key)));
    });
  }
  Clip& root() { return rt.stage().root(); }
  platform::Focus& focus() { return rt.focus(); }
  void arm(Clip& c) {
    c.arm(owner, "CLICK", [this, name = c.path()](const platform::PointerEvent&) { ++clicks[name]; });
  }
  std::string focused() {
    auto f = focus().focused();
    return f ? f->clip->path() : "(none)";
  }
  std::vector<std::string> order() {
    std::vector<std::string> out;
    for (const FocusTarget& t : focus().targets()) out.push_back(t.clip->path());
    return out;
  }
  // The focus shown on `path`, by Tab.
  void focusOn(const std::string& path) {
    for (int i = 0; i < 20 && focused() != path; ++i) focus().key(FocusKey::Next);
    ASSERT_EQ(focused(), path);
  }
};

const std::vector<std::string> kReadingOrder = {"b", "tall", "a", "c", "d", "ground.g1", "ground.g2"};

TEST(Focus, StandsOnWhatATapReachesInReadingOrder) {
  World w;
  EXPECT_EQ(w.order(), kReadingOrder);
  // The game's one input switch (on the root) blocks input only for a moment: the targets stay.
  w.root().setInputEnabled(false);
  EXPECT_EQ(w.order(), kReadingOrder);
  // A ground with nothing on it that reacts is a target like any other.
  w.root().descendant("ground.g1")->disarm(w.owner, "CLICK");
  w.root().descendant("ground.g2")->disarm(w.owner, "CLICK");
  EXPECT_EQ(w.order(), (std::vector<std::string>{"b", "tall", "a", "c", "d", "ground"}));
}

// Two things in one place (a source may give both) keep the order they were given in.
TEST(Focus, EqualPlacesKeepTheOrderGiven) {
  World w;
  auto c = w.root().childPtr("c");
  for (bool cFirst : {true, false}) {
    std::vector<FocusTarget> ts = {{c, cFirst ? "first" : "second"}, {c, cFirst ? "second" : "first"},
                                   {w.root().childPtr("b"), "above"}};
    platform::sortReadingOrder(w.rt.stage(), ts);
    EXPECT_EQ(ts[0].name, "above");
    EXPECT_EQ(ts[1].name, cFirst ? "first" : "second");
    EXPECT_EQ(ts[2].name, cFirst ? "second" : "first");
  }
}

TEST(Focus, TabGoesRoundInReadingOrderAndShiftTabBack) {
  World w;
  EXPECT_EQ(w.focused(), "(none)");
  w.focus().key(FocusKey::Next);  // the first key only shows it
  EXPECT_EQ(w.focused(), "b");
  std::vector<std::string> seen;
  for (size_t i = 0; i < kReadingOrder.size(); ++i) {
    w.focus().key(FocusKey::Next);
    seen.push_back(w.focused());
  }
  std::vector<std::string> expected(kReadingOrder.begin() + 1, kReadingOrder.end());
  expected.push_back("b");  // round again
  EXPECT_EQ(seen, expected);
  w.focus().key(FocusKey::Previous);
  EXPECT_EQ(w.focused(), "ground.g2");

  World fresh;
  fresh.focus().key(FocusKey::Previous);  // shown from the end
  EXPECT_EQ(fresh.focused(), "ground.g2");
}

TEST(Focus, ArrowsGoToTheNearestThatWay) {
  struct Case {
    const char* from;
    FocusKey way;
    const char* to;
  } cases[] = {
      {"b", FocusKey::Right, "tall"},
      {"tall", FocusKey::Right, "a"},
      {"a", FocusKey::Right, "a"},  // nothing further: it stays
      {"a", FocusKey::Left, "tall"},
      {"b", FocusKey::Up, "b"},
      {"b", FocusKey::Down, "c"},
      {"c", FocusKey::Right, "d"},
      {"d", FocusKey::Up, "a"},  // straight above, though tall is nearer
      {"c", FocusKey::Down, "ground.g1"},
      {"ground.g2", FocusKey::Up, "c"},  // in line beats nearer but to the side
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    World w;
    w.focusOn(c.from);
    w.focus().key(c.way);
    EXPECT_EQ(w.focused(), c.to);
  }
}

TEST(Focus, EnterIsATapThroughThePointersPath) {
  World w;
  w.focus().key(FocusKey::Press);  // the first key shows the focus and presses nothing
  EXPECT_EQ(w.focused(), "b");
  EXPECT_TRUE(w.clicks.empty());
  w.focusOn("d");
  uint64_t presses = w.rt.stage().pressCount();
  w.focus().key(FocusKey::Press);
  EXPECT_EQ(w.clicks, (std::map<std::string, int>{{"d", 1}}));
  EXPECT_EQ(w.rt.stage().pressCount(), presses + 1);
  EXPECT_FALSE(w.rt.stage().pointerHeld());
  EXPECT_EQ(w.focused(), "d");  // its own press does not hide it
  // With input blocked a tap does nothing, and nor does Enter.
  w.root().setInputEnabled(false);
  w.focus().key(FocusKey::Press);
  EXPECT_EQ(w.clicks["d"], 1);
}

TEST(Focus, APointerPressHidesItAndAKeyBringsItBackWhereItWas) {
  World w;
  w.focusOn("c");
  ASSERT_EQ(w.rt.stage().highlights().size(), 2u);
  w.rt.stage().pointerDown(700, 450);  // on the background
  EXPECT_EQ(w.focused(), "(none)");
  EXPECT_TRUE(w.rt.stage().highlights().empty());
  w.rt.stage().pointerUp(700, 450);
  w.focus().key(FocusKey::Next);
  EXPECT_EQ(w.focused(), "c");
}

TEST(Focus, OutlinedAsTheLookOutlinesFollowingWhatItStandsOn) {
  World w;
  w.focusOn("a");
  auto box = [&](size_t i) { return w.rt.stage().highlights().at(i).box; };
  ASSERT_EQ(w.rt.stage().highlights().size(), 2u);
  EXPECT_EQ(box(1), (platform::Rect{496, 46, 108, 48}));  // 4 units outside the button
  w.root().child("a")->setPosition(600, 100);
  w.rt.advanceFrames(1);
  EXPECT_EQ(box(1), (platform::Rect{596, 96, 108, 48}));
  // Another owner's outlines (the room's look) stand beside it, not in its place.
  w.rt.stage().setHighlights({{{0, 0, 10, 10}}});
  EXPECT_EQ(w.rt.stage().highlights().size(), 3u);
  w.rt.stage().setHighlights({});
  EXPECT_EQ(w.rt.stage().highlights().size(), 2u);
  // Gone from the stage, it is outlined no more; the next key starts again from the first,
  // and an arrow from where it was.
  w.root().child("a")->setVisible(false);
  w.rt.advanceFrames(1);
  EXPECT_TRUE(w.rt.stage().highlights().empty());
  EXPECT_EQ(w.focused(), "(none)");
  w.focus().key(FocusKey::Next);
  EXPECT_EQ(w.focused(), "b");
  w.focusOn("d");
  w.root().child("d")->setVisible(false);
  w.focus().key(FocusKey::Left);
  EXPECT_EQ(w.focused(), "c");
}

TEST(Focus, SaysTheNameOfWhatItComesTo) {
  World w;
  w.root().child("b")->setAccessibleName("the blue button");
  w.focus().key(FocusKey::Next);
  w.focus().key(FocusKey::Next);
  w.focus().key(FocusKey::Right);
  EXPECT_EQ(w.speech.said, (std::vector<std::string>{"the blue button", "tall", "a"}));
  w.focus().key(FocusKey::Right);  // nowhere to go: nothing new is said
  EXPECT_EQ(w.speech.said.size(), 3u);
}

// A layer above renames, drops, adds and reorders, names the screen, and is asked no more
// once its owner is gone.
struct Renamer : platform::FocusSource {
  Clip* lid = nullptr;
  std::string screen = "the fixture";
  void focusTargets(std::vector<FocusTarget>& targets) override {
    std::erase_if(targets, [](const FocusTarget& t) { return t.clip->name() == "tall"; });
    for (auto& t : targets)
      if (t.clip->name() == "a") t.name = "apple";
    targets.insert(targets.begin(), {lid->shared_from_this(), "the lid"});
  }
  std::string screenName() const override { return screen; }
};

TEST(Focus, ALayerAboveShapesTheTargetsAndNamesTheScreen) {
  World w;
  Renamer source;
  source.lid = w.root().child("lid");
  auto owner = std::make_unique<platform::Owner>();
  w.focus().addSource(*owner, source);
  w.focus().addSource(*owner, source);  // once is enough
  EXPECT_EQ(w.order(), (std::vector<std::string>{"lid", "b", "a", "c", "d", "ground.g1", "ground.g2"}));
  w.rt.advanceFrames(1);
  w.rt.advanceFrames(1);
  EXPECT_EQ(w.speech.said, (std::vector<std::string>{"the fixture"}));  // once, as it is entered
  w.focus().key(FocusKey::Next);
  w.focus().key(FocusKey::Next);
  w.focus().key(FocusKey::Next);
  source.screen = "another view";
  w.focus().key(FocusKey::Next);  // the new screen is said before what the focus comes to on it
  EXPECT_EQ(w.speech.said, (std::vector<std::string>{"the fixture", "the lid", "b", "apple",
                                                     "another view", "c"}));
  owner.reset();
  EXPECT_EQ(w.order(), kReadingOrder);
}

// A drag for a pointer: "item" is picked up by a press (its Down), and the release, heard on
// the stage's root, lands on the box or goes back.
constexpr const char* kDragClips = R"({
  "format": 1, "main": "Main", "frameRate": 24, "stage": [800, 480],
  "symbols": {
    "Item": {"frames": 1, "items": [{"shapes": [{"ellipse": [30, 30, 30, 30], "fill": "#ffcc00"}]}]},
    "Box": {"frames": 1, "items": [{"shapes": [{"rect": [0, 0, 160, 120], "fill": "#885522"}]}]},
    "Main": {"frames": 1, "items": [
      {"shapes": [{"rect": [0, 0, 800, 480], "fill": "#333333"}]},
      {"clip": "Box", "name": "box", "x": 500, "y": 100},
      {"clip": "Item", "name": "item", "x": 100, "y": 380},
      {"clip": "Item", "name": "other", "x": 300, "y": 380}]}
  }})";

struct DragWorld : platform::FocusSource {
  platform::Runtime rt{platform::loadAssetTexts({{"drag.json", kDragClips}})};
  headless::HeadlessKeys keys;
  platform::Owner owner;
  std::vector<std::string> log;

  DragWorld() {
    Clip& root = rt.stage().root();
    root.child("item")->arm(owner, "PICK", [this](const platform::PointerEvent&) {
      log.push_back("picked");
      rt.stage().root().on(platform::PointerKind::Up, owner, "RELEASE", [this](const platform::PointerEvent& e) {
        Clip& box = *rt.stage().root().child("box");
        log.push_back(box.stageBounds().contains({e.x, e.y}) ? "dropped on the box" : "let go elsewhere");
        rt.stage().root().off(platform::PointerKind::Up, owner, "RELEASE");
      });
    }, platform::PointerKind::Down);
    root.child("other")->arm(owner, "TAP", [this](const platform::PointerEvent&) { log.push_back("other"); });
    keys.keyDown.connect(owner, "KEYS", [this](platform::KeyEvent&) { log.push_back("the game heard a key"); });
    rt.focus().addSource(owner, *this);
  }
  void focusTargets(std::vector<FocusTarget>& targets) override {
    for (auto& t : targets)
      if (t.clip->name() == "item") t.role = FocusRole::Pick;
    targets.push_back({rt.stage().root().childPtr("box"), "the box", FocusRole::Drop});
  }
  std::string focused() {
    auto f = rt.focus().focused();
    return f ? f->clip->path() : "(none)";
  }
  void key(FocusKey k) { rt.focus().key(k); }
};

TEST(FocusDrag, PickedUpByEnterAndDroppedOnTheTargetChosenNext) {
  DragWorld w;
  w.key(FocusKey::Next);
  ASSERT_EQ(w.focused(), "item");
  EXPECT_FALSE(w.rt.focus().holding());
  w.key(FocusKey::Previous);
  EXPECT_EQ(w.focused(), "other");  // round to the last: the box is no target while nothing is held
  w.key(FocusKey::Next);
  w.key(FocusKey::Press);
  EXPECT_EQ(w.log, (std::vector<std::string>{"picked"}));
  EXPECT_TRUE(w.rt.focus().holding());
  EXPECT_TRUE(w.rt.stage().pointerHeld());
  // Held: the outline takes the look's colour of a drop target.
  EXPECT_GT(w.rt.stage().highlights().at(1).color.b, 0.9);
  w.rt.advance(1000);  // a held press stays held while the player looks for the place
  w.key(FocusKey::Previous);
  EXPECT_EQ(w.focused(), "box");
  w.key(FocusKey::Press);
  EXPECT_EQ(w.log, (std::vector<std::string>{"picked", "dropped on the box"}));
  EXPECT_FALSE(w.rt.focus().holding());
  EXPECT_FALSE(w.rt.stage().pointerHeld());
}

TEST(FocusDrag, BackGivesItBackAndTheGameDoesNotHearTheKey) {
  DragWorld w;
  w.key(FocusKey::Next);
  w.key(FocusKey::Press);
  ASSERT_TRUE(w.rt.focus().holding());
  EXPECT_TRUE(platform::deliverKey(w.rt.focus(), w.keys, platform::SystemKey::Back));
  EXPECT_EQ(w.log, (std::vector<std::string>{"picked", "let go elsewhere"}));
  EXPECT_FALSE(w.rt.focus().holding());
  platform::deliverKey(w.rt.focus(), w.keys, platform::SystemKey::Back);  // now it is the game's
  EXPECT_EQ(w.log.back(), "the game heard a key");
  // Let go on something that is not a drop target, it lands there as a finger's would.
  w.key(FocusKey::Press);
  w.key(FocusKey::Next);
  ASSERT_EQ(w.focused(), "other");
  w.key(FocusKey::Press);
  EXPECT_EQ(w.log.back(), "let go elsewhere");
  EXPECT_FALSE(w.rt.focus().holding());
}

TEST(FocusDrag, APointerPressLetsGoFirst) {
  DragWorld w;
  w.key(FocusKey::Next);
  w.key(FocusKey::Press);
  ASSERT_TRUE(w.rt.focus().holding());
  w.rt.stage().pointerDown(350, 410);  // on "other"
  EXPECT_EQ(w.log, (std::vector<std::string>{"picked", "let go elsewhere"}));
  w.rt.stage().pointerUp(350, 410);
  EXPECT_EQ(w.log, (std::vector<std::string>{"picked", "let go elsewhere", "other"}));
  EXPECT_FALSE(w.rt.focus().holding());
  EXPECT_EQ(w.focused(), "(none)");
}

// --- the shell's screens, through the driver --------------------------------------------------

struct ShellFocus : GameFixture {
  nlohmann::json focus() { return cmd("dump")["focus"]; }
  std::string focusedPath() {
    auto f = focus();
    return f.is_null() ? "(none)" : f["path"].get<std::string>();
  }
  std::vector<std::string> tabRound(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(cmd("key tab")["focus"]["path"].get<std::string>());
    return out;
  }
};

TEST_F(ShellFocus, TheLevelSelectInReadingOrderAndByDirection) {
  toLevelSelect();
  EXPECT_EQ(tabRound(5), (std::vector<std::string>{"soundBtn", "L1", "L2", "L3", "soundBtn"}));
  struct Case {
    const char* key;
    const char* to;
  } moves[] = {{"key down", "L1"},  {"key right", "L2"}, {"key right", "L3"}, {"key right", "L3"},
               {"key left", "L2"},  {"key up", "soundBtn"}, {"key down", "L1"}, {"pad right", "L2"},
               {"pad y", "L3"},     {"pad left", "L2"}};
  for (auto& m : moves) EXPECT_EQ(cmd(m.key)["focus"]["path"], m.to) << m.key;
}

// Where the exit dialog covers a screen, only its buttons can be reached (it covers the speaker
// too).
TEST_F(ShellFocus, TheExitDialogTakesTheFocusOverWhatItCovers) {
  toLevelSelect();
  cmd("key back");
  cmd("wait 500");
  std::vector<std::string> round = tabRound(4);
  EXPECT_EQ(round[0], round[2]);
  std::sort(round.begin(), round.end());
  EXPECT_EQ(round, (std::vector<std::string>{"ext_level.exNo", "ext_level.exNo", "ext_level.exYes",
                                             "ext_level.exYes"}));
}

// The shell's buttons speak their own words, not the art's instance names.
TEST_F(ShellFocus, SaysTheScreensAndTheNamesInOrder) {
  toLevelSelect();
  cmd("wait 100");
  cmd("key tab");
  cmd("key tab");
  auto spoken = cmd("dump")["spoken"];
  EXPECT_EQ(spoken, nlohmann::json({"Loading", "Escape the Room", "Choose a level", "Sound on or off", "Level 1"}));
}

TEST_F(ShellFocus, APointerPressHidesItTillTheNextKey) {
  toLevelSelect();
  cmd("key tab");
  cmd("key down");
  ASSERT_EQ(focusedPath(), "L1");
  EXPECT_EQ(cmd("dump")["highlights"].size(), 2u);
  cmd("tapxy 760 460");  // nothing there
  EXPECT_EQ(focusedPath(), "(none)");
  EXPECT_TRUE(cmd("dump")["highlights"].empty());
  EXPECT_EQ(cmd("key tab")["focus"]["path"], "L1");  // shown where it was, not moved
}

// Enter on a thing and a tap on it lead to the same game: pressed at the same point, through
// the same hit test, every rule of a tap holds.
TEST_F(ShellFocus, EnterPressesExactlyWhatATapPresses) {
  struct Case {
    const char* screen;
    std::vector<std::string> reach;  // commands from launch
    const char* target;
  } cases[] = {
      {"play page", {"wait 4500"}, "play_btn"},
      {"play page", {"wait 4500"}, "soundBtn"},
      {"play page", {"wait 4500"}, "rateBtn"},
      {"instructions", {"wait 4500", "tap play_btn"}, "next_btns"},
      {"instructions", {"wait 4500", "tap play_btn"}, "PrivacyClip"},
      {"level select", {"wait 4500", "tap play_btn", "tap next_btns"}, "L1"},
      {"level select, locked", {"wait 4500", "tap play_btn", "tap next_btns"}, "L2"},
      {"room 1's start page", {"wait 4500", "tap play_btn", "tap next_btns", "tap L1", "wait 3000"}, "Play_level"},
  };
  auto game = [](nlohmann::json d) {
    for (const char* k : {"focus", "spoken", "highlights", "time"}) d.erase(k);
    return d;
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + ": " + c.target);
    start();
    for (auto& line : c.reach) cmd(line);
    auto tap = cmd(std::string("tap ") + c.target);
    ASSERT_TRUE(tap["reached"].get<bool>());
    cmd("wait 1500");
    auto tapped = game(cmd("dump"));

    std::filesystem::remove_all(stores);
    start();
    for (auto& line : c.reach) cmd(line);
    std::string path;
    for (int i = 0; i < 12 && path != tap["target"]; ++i) path = cmd("key tab")["focus"]["path"];
    ASSERT_EQ(path, tap["target"]);
    cmd("key enter");
    cmd("wait 1500");
    EXPECT_EQ(game(cmd("dump")), tapped);
    std::filesystem::remove_all(stores);
  }
}

TEST_F(ShellFocus, TheDriversKeysAndPadAnswerWithTheFocus) {
  cmd("wait 4500");
  EXPECT_TRUE(cmd("dump")["focus"].is_null());
  auto a = cmd("pad down");
  EXPECT_EQ(a["focus"]["path"], "soundBtn");
  EXPECT_FALSE(a.contains("suppressed"));
  EXPECT_EQ(cmd("key down")["focus"], nlohmann::json({{"path", "play_btn"}, {"name", "Play"}}));
  // B is back: the exit dialog opens, as Escape opens it.
  EXPECT_TRUE(cmd("pad b")["suppressed"].get<bool>());
  EXPECT_EQ(shellField("isBackground"), true);
  for (const char* bad : {"key home", "key ctrl+tab", "pad z", "pad"}) {
    auto r = driver->command(bad);
    EXPECT_FALSE(r["ok"].get<bool>()) << bad;
    EXPECT_NE(r["error"].get<std::string>().find("usage: "), std::string::npos) << r.dump();
  }
}

}  // namespace
