// The rules of the playhead, frame scripts and timeline children, one row per rule, on one
// small fixture. Each row drives the fixture and writes what happened into a log.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/runtime.h"

using namespace platform;

namespace {

// Main: 10 frames with labels a1@1, a2@3, a3@6, end@10.
//   "both" (Kid) on every frame; "kid" (Kid) on 3..5; "late" (Kid) on 6..10.
// Kid: 5 frames with labels k1@1, k2@3; "dot" (Dot) on 1..5, "tip" (Dot) on 4..5.
constexpr const char* kFixture = R"({
  "format": 1, "main": "Main", "frameRate": 10, "stage": [800, 480],
  "symbols": {
    "Dot": {"frames": 1, "items": [{"shapes": [{"rect": [0, 0, 10, 10], "fill": "#ff0000"}]}]},
    "Kid": {"frames": 5, "labels": {"k1": 1, "k2": 3}, "items": [
      {"clip": "Dot", "name": "dot"},
      {"clip": "Dot", "name": "tip", "frames": [4, 5], "x": 20}]},
    "Main": {"frames": 10, "labels": {"a1": 1, "a2": 3, "a3": 6, "end": 10}, "items": [
      {"shapes": [{"rect": [0, 0, 800, 480], "fill": "#ffffff"}]},
      {"clip": "Kid", "name": "both", "x": 100},
      {"clip": "Kid", "name": "kid", "frames": [3, 5], "x": 200},
      {"clip": "Kid", "name": "late", "frames": [6, 10], "x": 300}]}
  }})";

// Each test builds its own, so no clip state or script carries over between rows. Members are
// destroyed in reverse order: the owner goes before the runtime, and scripts, which capture the
// fixture by reference, must not run after it.
struct Fixture {
  Runtime rt{loadAssetTexts({{"timeline.json", kFixture}})};
  Owner owner;
  std::string log;
  Clip& main() { return rt.stage().root(); }
  // Entries are joined by one space with none in front, so a row's expected text can be compared
  // with the whole log.
  void note(const std::string& s) { log += (log.empty() ? "" : " ") + s; }
  // A script that logs `tag` with the frame its clip stands on.
  Script logger(Clip& c, std::string tag) {
    // The frame is read when the script runs, not when it is attached, so the tag also shows where
    // the clip stood at that moment. The clip is held by reference and must outlive the script.
    return [this, &c, tag] { note(tag + "@" + std::to_string(c.currentFrame())); };
  }
};

// The expected text must equal the log exactly, so a missing, extra or reordered entry fails the
// row.
struct Rule {
  const char* rule;
  std::function<void(Fixture&)> run;
  const char* expected;
};

// A row's position gives its test name, so inserting one in the middle renames all the rows after
// it.
const Rule kRules[] = {
    {"moving to a labelled frame runs its script at once",
     [](Fixture& f) {
       f.main().stop();
       f.main().setLabelScript("a2", f.owner, f.logger(f.main(), "a2"));
       f.main().gotoAndStop("a2");
       // Logged after the move with no tick in between: a script put off to the next tick would
       // not appear in front of it.
       f.note("after-goto");
     },
     "a2@3 after-goto"},
    {"moving to the frame it stands on runs nothing",
     [](Fixture& f) {
       // Frame 3 is entered before the script exists, so the single entry comes from the pending
       // run. The two later moves name the same frame, by number and by label, and the last two
       // ticks would expose a run that either left waiting.
       f.main().gotoAndStop("a2");
       f.main().setLabelScript("a2", f.owner, f.logger(f.main(), "a2"));
       f.rt.advanceFrames(1);  // the newly attached script runs once here
       f.main().gotoAndStop(3);
       f.main().gotoAndPlay("a2");
       f.main().stop();
       f.rt.advanceFrames(2);
     },
     "a2@3"},
    {"attaching again replaces the frame's script",
     [](Fixture& f) {
       f.main().stop();
       // Frame 3 and label a2 are one place, so the number and the label must reach the same slot;
       // two slots would log both words.
       f.main().setFrameScript(3, f.owner, [&f] { f.note("first"); });
       f.main().setLabelScript("a2", f.owner, [&f] { f.note("second"); });
       f.main().gotoAndStop(3);
     },
     "second"},
    {"a script attached to the current frame runs once, on the next frame",
     [](Fixture& f) {
       f.main().stop();
       // Frame 1 is where the clip already stands. Three ticks follow although one is enough, to
       // show that the run is not repeated.
       f.main().setFrameScript(1, f.owner, f.logger(f.main(), "s"));
       f.note("attached");
       f.rt.advanceFrames(3);
     },
     "attached s@1"},
    {"the pending run takes the place of that tick's step",
     [](Fixture& f) {
       f.main().play();
       f.main().setFrameScript(1, f.owner, f.logger(f.main(), "s"));
       // This tick is spent on the pending script and leaves the clip on 1, though it is playing;
       // only the second tick steps to 2.
       f.rt.advanceFrames(1);
       f.note("frame" + std::to_string(f.main().currentFrame()));
       f.rt.advanceFrames(1);
       f.note("frame" + std::to_string(f.main().currentFrame()));
     },
     "s@1 frame1 frame2"},
    {"a playing clip runs the script of each frame it plays into",
     [](Fixture& f) {
       f.main().setLabelScript("a2", f.owner, f.logger(f.main(), "a2"));
       f.main().setLabelScript("a3", f.owner, f.logger(f.main(), "a3"));
       // Six ticks from frame 1 end on frame 7, passing 3 and 6 once each.
       f.rt.advanceFrames(6);
     },
     "a2@3 a3@6"},
    {"a playing clip loops from its last frame to frame 1",
     [](Fixture& f) {
       f.main().gotoAndPlay("end");
       // The clip stands on 10 here, so nothing is pending for frame 1 and the entry can come only
       // from the wrap.
       f.main().setFrameScript(1, f.owner, f.logger(f.main(), "one"));
       f.rt.advanceFrames(1);
     },
     "one@1"},
    {"a clip stopped on its last frame stays there",
     [](Fixture& f) {
       f.main().gotoAndStop("end");
       f.rt.advanceFrames(5);
       f.note(std::to_string(f.main().currentFrame()));
     },
     "10"},
    {"a large time step does not run past a stop",
     [](Fixture& f) {
       f.main().setLabelScript("a2", f.owner, [&f] {
         f.main().stop();
         f.note("stop@" + std::to_string(f.main().currentFrame()));
       });
       // One call has to cover several frames, yet each must be entered in turn: frame 3 is
       // reached on the way, its script stops the clip, and the rest of the time moves nothing.
       f.rt.advance(60'000);
       f.note(std::to_string(f.main().currentFrame()));
     },
     "stop@3 3"},
    {"stands at a label: the label on the frame or the nearest one before it",
     [](Fixture& f) {
       // The frames are label frames and ones between them. Frame 5 gives "a2/": the nearest label
       // before it is a2, but the frame itself has none.
       for (int fr : {1, 2, 3, 5, 6, 9, 10}) {
         f.main().gotoAndStop(fr);
         f.note(f.main().currentLabel() + "/" + f.main().currentFrameLabel());
       }
     },
     "a1/a1 a1/ a2/a2 a2/ a3/a3 a3/ end/end"},
    {"a child is created anew at its first frame, without scripts, on entering its span",
     [](Fixture& f) {
       f.main().gotoAndStop("a2");
       ClipPtr kid = f.main().childPtr("kid");  // held, so a new one cannot reuse its address
       kid->gotoAndStop("k2");
       // The kid stands on 3, so this script is not pending. The moved playhead and the script are
       // the two marks that must be missing from the new child.
       kid->setFrameScript(1, f.owner, [&f] { f.note("old script"); });
       f.main().gotoAndStop("a3");  // leaves the span
       f.main().gotoAndStop("a2");  // enters it again
       Clip* again = f.main().child("kid");
       f.note(std::string(again == kid.get() ? "same" : "new") + " frame" +
              std::to_string(again->currentFrame()) + " scripts" +
              std::to_string(again->hasFrameScript(1)));
     },
     "new frame1 scripts0"},
    {"a child on both the old and the new frame keeps its state",
     [](Fixture& f) {
       // This child spans all ten frames, so the jump from 1 to 6 never leaves its span and the
       // plain pointer stays good.
       Clip* both = f.main().child("both");
       both->gotoAndStop("k2");
       f.main().gotoAndStop("a3");
       f.note(std::string(f.main().child("both") == both ? "same" : "new") + " frame" +
              std::to_string(both->currentFrame()));
     },
     "same frame3"},
    {"a reference to a child its parent's frame no longer holds stays valid and inert",
     [](Fixture& f) {
       f.main().gotoAndStop("a2");
       ClipPtr kid = f.main().childPtr("kid");
       f.main().gotoAndStop("a3");
       // The held pointer keeps the removed clip alive; moving it and setting its position must
       // neither fail nor put it back on the stage.
       kid->gotoAndStop("k2");
       kid->setX(5);
       f.note(std::string(kid->onStage() ? "on" : "off") + " parent" +
              std::string(kid->parent() ? "set" : "none") + " child" +
              std::string(f.main().child("kid") ? "found" : "gone"));
     },
     "off parentnone childgone"},
    {"a grandchild span follows its own parent's frames",
     [](Fixture& f) {
       // The main clip stays on frame 1 throughout, so only the move of "both" from 1 to 4 can
       // bring in "tip", whose span is 4 to 5.
       Clip* both = f.main().child("both");
       both->stop();
       f.note(std::string(both->child("tip") ? "tip" : "-"));
       both->gotoAndStop(4);
       f.note(std::string(both->child("tip") ? "tip" : "-"));
     },
     "- tip"},
    {"parent scripts run before child scripts in one tick, siblings in child order",
     [](Fixture& f) {
       f.main().gotoAndPlay(6);  // "both" and "late" are children now
       Clip* both = f.main().child("both");
       Clip* late = f.main().child("late");
       // This tick takes the main clip to 7. With both children then set back to 1, the next tick
       // brings all three onto their scripted frames together: 8, 2 and 2.
       f.rt.advanceFrames(1);
       both->gotoAndPlay(1);
       late->gotoAndPlay(1);
       f.main().setFrameScript(8, f.owner, [&f] { f.note("main"); });
       both->setFrameScript(2, f.owner, [&f] { f.note("both"); });
       late->setFrameScript(2, f.owner, [&f] { f.note("late"); });
       f.rt.advanceFrames(1);
     },
     "main both late"},
    {"a child created during a tick shows its first frame until the next tick",
     [](Fixture& f) {
       f.main().gotoAndPlay(2);  // the next tick enters frame 3, creating "kid"
       f.rt.advanceFrames(1);
       Clip* kid = f.main().child("kid");
       f.note("frame" + std::to_string(kid->currentFrame()));
       f.rt.advanceFrames(1);
       f.note("frame" + std::to_string(kid->currentFrame()));
     },
     "frame1 frame2"},
    {"a script that moves its own clip runs the target's script; the tick adds no step",
     [](Fixture& f) {
       f.main().setLabelScript("a2", f.owner, [&f] {
         f.note("a2");
         // Frame 6 is entered inside the script of frame 3, within the same tick. A step added
         // afterwards would leave the clip on 7.
         f.main().gotoAndPlay("a3");
       });
       f.main().setLabelScript("a3", f.owner, f.logger(f.main(), "a3"));
       f.main().gotoAndPlay(2);
       f.rt.advanceFrames(1);
       f.note("frame" + std::to_string(f.main().currentFrame()));
     },
     "a2 a3@6 frame6"},
    {"a script may move the parent that removes its own clip",
     [](Fixture& f) {
       f.main().gotoAndStop("a2");
       Clip* kid = f.main().child("kid");
       kid->setLabelScript("k2", f.owner, [&f] {
         // The log call after this move still reads the script's own capture, so the running
         // script must outlive the removal of its clip.
         f.main().gotoAndStop("a3");  // "kid" is removed while its script runs
         f.note("removed");
       });
       kid->gotoAndStop("k2");
       f.note(f.main().child("kid") ? "still" : "gone");
     },
     "removed gone"},
    {"a script that hides its own clip leaves it stopped and hidden",
     [](Fixture& f) {
       Clip* both = f.main().child("both");
       both->setLabelScript("k2", f.owner, [both] {
         both->setVisible(false);
         both->stop();
       });
       // Ticks two to four would carry a playing clip on to 5; staying on 3 shows that the stop
       // made inside the script held.
       f.rt.advanceFrames(4);
       f.note(std::to_string(both->currentFrame()) + (both->visible() ? " shown" : " hidden"));
     },
     "3 hidden"},
    {"next frame stops on the last frame; previous frame on the first",
     [](Fixture& f) {
       Clip* both = f.main().child("both");
       both->gotoAndStop(5);
       // Stepping by hand does not wrap as playing does: 5 stays 5 and, below, 1 stays 1.
       both->nextFrame();
       f.note(std::to_string(both->currentFrame()));
       both->gotoAndStop(1);
       both->prevFrame();
       f.note(std::to_string(both->currentFrame()));
       both->nextFrame();
       f.note(std::to_string(both->currentFrame()) + (both->isPlaying() ? " playing" : " stopped"));
     },
     "5 1 2 stopped"},
    {"a script whose owner is gone never runs",
     [](Fixture& f) {
       // A separate owner, because the fixture's own lives until the end of the row. It is
       // destroyed after attaching and before the frame is entered.
       auto gone = std::make_unique<Owner>();
       f.main().stop();
       f.main().setLabelScript("a2", *gone, [&f] { f.note("ran"); });
       gone.reset();
       f.main().gotoAndStop("a2");
       f.note(f.main().hasFrameScript(3) ? "kept" : "dropped");
     },
     "dropped"},
};

class TimelineRules : public ::testing::TestWithParam<Rule> {};

TEST_P(TimelineRules, Holds) {
  Fixture f;
  std::vector<std::string> faults;
  // Set before the row runs, so a rule that logs the right text but also reports an error still
  // fails.
  f.rt.stage().setErrorSink([&](const std::string& m) { faults.push_back(m); });
  GetParam().run(f);
  EXPECT_EQ(f.log, GetParam().expected) << GetParam().rule;
  // The first fault is read only when the check fails, which means the list has one.
  EXPECT_TRUE(faults.empty()) << faults.front();
}

// Test names allow no spaces or punctuation, so the row's index is used and the rule's sentence is
// printed on failure instead.
INSTANTIATE_TEST_SUITE_P(Timeline, TimelineRules, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return "rule" + std::to_string(info.index); });

TEST(Timeline, MissingLabelIsReportedAndNothingMoves) {
  Fixture f;
  std::vector<std::string> faults;
  f.rt.stage().setErrorSink([&](const std::string& m) { faults.push_back(m); });
  // Starting from 3 and not 1 lets the check tell a clip that stayed put from one sent back to the
  // start.
  f.main().gotoAndStop("a2");
  f.main().gotoAndStop("nope");
  EXPECT_EQ(f.main().currentFrame(), 3);
  EXPECT_FALSE(f.main().setLabelScript("nope", f.owner, [] {}));
  // One past the last frame. With the two uses of the unknown label this makes three reports, in
  // call order.
  f.main().gotoAndStop(11);
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_NE(faults[0].find("no label \"nope\""), std::string::npos) << faults[0];
  EXPECT_NE(faults[2].find("frame 11 is outside 1..10"), std::string::npos) << faults[2];
}

TEST(Timeline, ScriptsThatChaseEachOtherAreCutOff) {
  Fixture f;
  std::vector<std::string> faults;
  f.rt.stage().setErrorSink([&](const std::string& m) { faults.push_back(m); });
  int runs = 0;
  // Each move runs the other frame's script before it returns, so the calls nest: 3, 6, 3, 6 and
  // so on until the runtime refuses to go deeper. The test allows up to 100 runs and does not fix
  // the exact limit.
  f.main().setFrameScript(3, f.owner, [&] { ++runs, f.main().gotoAndStop(6); });
  f.main().setFrameScript(6, f.owner, [&] { ++runs, f.main().gotoAndStop(3); });
  f.main().gotoAndStop(3);
  EXPECT_LE(runs, 100);
  ASSERT_FALSE(faults.empty());
  EXPECT_NE(faults[0].find("deep"), std::string::npos);
}

TEST(Timeline, ChildIndexAndBringToFront) {
  Fixture f;
  f.main().gotoAndStop("a2");  // background, both, kid
  Clip* both = f.main().child("both");
  Clip* kid = f.main().child("kid");
  // The background shape counts as a child and holds index 0, so the named clips start at 1.
  EXPECT_EQ(f.main().childIndex(both), 1);
  EXPECT_EQ(f.main().childIndex(kid), 2);
  f.main().bringToFront(both);
  EXPECT_EQ(f.main().childIndex(both), 2);
  f.main().setChildIndex(both, 1);
  EXPECT_EQ(f.main().childIndex(both), 1);
  // A child entering later takes the place its order in the symbol gives it.
  f.main().bringToFront(both);
  // The order before is background, kid, both. Once kid is gone "both" drops to 1, and late takes
  // 2.
  f.main().gotoAndStop("a3");  // kid leaves, late enters after both
  EXPECT_EQ(f.main().childIndex(f.main().child("late")), 2);
}

}  // namespace
