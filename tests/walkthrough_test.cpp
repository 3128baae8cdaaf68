// The walkthroughs: every room's step list replayed from a new game to its level-complete page,
// with Hint opening the next step after each; a step that does not do what it says fails
// naming it; a broken step list is told naming file and step, and refused by --validate; Hint follows the player's
// state; and the game's own pages open only from inside its page folder.
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "app/walkthrough_replay.h"
#include "platform/assets.h"
#include "platform/services.h"
#include "tests/game_fixture.h"
#include "tests/run_command.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The function-local static is loaded on the first call and then shared by each test in this
// process, so the folder is parsed once. The lists come from the source assets, not from a test's
// own copy, and are const: a test that wants a changed list has to copy one first.
const shell::Walkthroughs& shipped() {
  static const shell::Walkthroughs all =
      shell::loadWalkthroughs(fs::path(ER_SOURCE_ASSETS) / "walkthrough", app::shippedRooms());
  return all;
}

// --- the shipped step lists, played ---------------------------------------------------------

struct Replay : GameFixture, ::testing::WithParamInterface<int> {};

// The replay drives the session and calls the lambda after each step with that step's number,
// counted from 1. The lambda checks the save, then presses Hint and compares the page opened with
// the one expected from the number alone. An ASSERT inside the lambda returns from the lambda
// only, so the replay itself goes on to the next step, while a ReplayFault ends the whole run.
TEST_P(Replay, EveryStepDoesWhatItSaysAndHintOpensTheNext) {
  int level = GetParam();
  ASSERT_TRUE(shipped().count(level)) << "level " << level << " ships no walkthrough";
  const shell::Walkthrough& w = shipped().at(level);
  app::WalkthroughReplay replay(*session, *driver, w);
  int steps = int(w.steps.size()), presses = 0;
  try {
    replay.run([&](int n) {
      // What the step wrote is a save the game loads again.
      EXPECT_EQ(this->level(level)->checkSave(), std::nullopt) << "after step " << n;
      // There is no next step to ask Hint for after the last one, so this branch checks the
      // picture instead and returns before the button is pressed.
      if (n == steps) {
        // The door has swung open (the last step's picture), and the level's end has not yet
        // dimmed the room.
        auto door = replay.command("find door", "the door after the last step");
        const auto* clip = session->stage().root().descendant(door["path"].get<std::string>());
        ASSERT_NE(clip, nullptr);
        // The door must stand exactly one frame before its label a3. A clip without that label
        // gives 0 instead of an empty optional being read, and with frames counted from 1 the
        // comparison then fails.
        EXPECT_EQ(clip->currentFrame() + 1, clip->frameOf("a3").value_or(0)) << door.dump();
        EXPECT_EQ(cmd("find nMc")["label"], "a1") << "the level's end covers the room already";
        return;
      }
      // The real button, through the real pointer path, opens the page of the next step; only
      // an item looked at in the inspection window covers it.
      auto a = replay.command("tap HINT_BTN", "Hint after step " + std::to_string(n));
      // A tap that is covered opens no page, so this path must return before presses is raised.
      // Otherwise the count would run ahead of the list of opened pages, and each later comparison
      // would fail too.
      if (!a["reached"].get<bool>()) {
        EXPECT_TRUE(this->level(level)->room().windowOpen()) << "after step " << n << ": " << a.dump();
        return;
      }
      ++presses;
      // The steps are replayed in order, so the done ones always form a single run from 1. After
      // step 1 the query is done=1, after step 3 it is done=1-3, and the anchor is that of step 4.
      // A single step is written without a dash, which is why n == 1 is a case of its own.
      std::string page = shell::walkthroughPage(level) + "?done=" +
                         (n == 1 ? "1" : "1-" + std::to_string(n)) + "#" + shell::stepAnchor(n + 1);
      // The count is checked first because back() needs a list that is not empty. It also shows
      // that one press opened exactly one page, which looking at the last entry alone would not.
      ASSERT_EQ(int(session->browser.opened.size()), presses) << "after step " << n;
      EXPECT_EQ(session->browser.opened.back(), pageUrl(page)) << "after step " << n;
    });
  } catch (const app::ReplayFault& e) {
    FAIL() << e.what();
  }
  EXPECT_TRUE(shellField("LevelCompletbg"));
  // Hint is pressed after every step but the last; an inspected item covers it now and then.
  EXPECT_GT(presses, (steps - 1) / 2);
}

// Each shipped level becomes a test of its own with the level in its name, so a failing room is
// told apart from the others and can be run alone.
INSTANTIATE_TEST_SUITE_P(Rooms, Replay, ::testing::ValuesIn(shippedLevels()),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// A step broken the way a room change or a slip of the pen breaks one fails, naming the step.
TEST_F(GameFixture, ABrokenStepFailsNamingIt) {
  const shell::Walkthrough& good = shipped().at(1);
  // Steps are found by what they achieve, not by a fixed number, so that adding a step earlier in
  // the list does not shift the cases below. A value that no step has would give steps.size(), one
  // past the last index, so both values looked up here must stay in level 1's list.
  auto stepDoneBy = [&](shell::StepDone d) {
    auto it = std::find_if(good.steps.begin(), good.steps.end(), [&](const auto& s) { return s.done == d; });
    return int(it - good.steps.begin());  // from 0
  };
  const int safe = stepDoneBy({shell::StepDone::Taken, 4});    // the sun safe's six wheels
  const int hammer = stepDoneBy({shell::StepDone::Taken, 9});  // the hammer on the shelf
  struct Case {
    const char* what;
    std::function<void(shell::Walkthrough&)> breakIt;
    // The lookups above count from 0 and the fault messages from 1, hence the safe + 1 and hammer
    // + 1 in the table.
    int step;  // from 1
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"a wrong code: one turn of a wheel left out",
       [&](shell::Walkthrough& w) {
         // Only the first matching tap is erased, so the wheel ends one turn short and the safe
         // stays shut. The fault shows up later in the same step, when the item that should now
         // lie open is tapped and has no clip, and that is the message expected.
         auto& a = w.steps[safe].actions;
         a.erase(std::find(a.begin(), a.end(), "tap m23_1.c2"));
       },
       safe + 1, "\"tap obj4_0\" failed: no clip named \"obj4_0\""},
      {"a moved tap: the chest tapped where it is not",
       [](shell::Walkthrough& w) {
         // Only the first action of that form is replaced, and the list must contain it, since the
         // result of find is written through directly.
         auto& a = w.steps[0].actions;
         *std::find(a.begin(), a.end(), "tap m22") = "tapxy 400 440";
       },
       1, "failed"},
      {"nothing changes: the pickup left out",
       [&](shell::Walkthrough& w) { w.steps[hammer].actions = {"wait 100"}; }, hammer + 1,
       "leave item 9 (hammer) not done"},
      {"the wrong close-up named", [](shell::Walkthrough& w) { w.steps[1].at = 14; }, 2,
       "should end in zoom view 14, but zoom view 13 is open"},
      {"a step done before it comes",
       [](shell::Walkthrough& w) { w.steps.insert(w.steps.begin() + 1, w.steps[0]); }, 2,
       "item 1 (small key) is done before the step's actions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();  // a new process on the same, empty store
    // Each case breaks its own copy. The shipped list stays whole, and no case carries over the
    // damage done by the one before.
    shell::Walkthrough broken = good;
    c.breakIt(broken);
    app::WalkthroughReplay replay(*session, *driver, broken);
    try {
      replay.run();
      ADD_FAILURE() << "the broken walkthrough replayed to its end";
    } catch (const app::ReplayFault& e) {
      std::string m = e.what();
      // The opening bracket after the number makes the match exact: without it, a fault in step 12
      // would also satisfy a case that expects step 1.
      EXPECT_NE(m.find("level 1, step " + std::to_string(c.step) + " ("), std::string::npos) << m;
      EXPECT_NE(m.find(c.expected), std::string::npos) << m;
    }
  }
}

// --- Hint follows the player ------------------------------------------------------------------

TEST_F(GameFixture, HintPointsAtTheFirstStepNotDoneWhateverOrderThingsWereDoneIn) {
  // The state is changed directly with give() and setFlag() instead of by playing, which lets
  // steps be finished in any order. After each change hintLink() must be worked out afresh from
  // what is done: the anchor is the lowest step not done, and the query lists each done step, with
  // neighbours joined into a range.
  toLevelSelect();
  playLevel(1);
  cmd("frames 2");
  auto* lvl = level(1);
  ASSERT_NE(lvl, nullptr);
  // With nothing done the link has no query at all, only the anchor of the first step.
  EXPECT_EQ(shell().hintLink(), "walkthrough/level1.html#step-1");
  lvl->give(1);
  EXPECT_EQ(shell().hintLink(), "walkthrough/level1.html?done=1#step-2");
  // Step 4 (the painting) done before steps 2 and 3: Hint still asks for step 2, and tells the
  // page that step 4 is done too.
  lvl->setFlag(3);
  EXPECT_EQ(shell().hintLink(), "walkthrough/level1.html?done=1,4#step-2");
  // Steps 7 and 8 (the sun safe's letter, read) and 10 out of order as well.
  lvl->give(4);
  lvl->setFlag(8);
  lvl->give(5);
  // The three changes add steps 7, 8 and 10 to 1 and 4. The neighbours 7 and 8 become 7-8, while
  // 10 stays alone because 9 is missing. Step 2 is still the first gap, so the anchor does not
  // move.
  EXPECT_EQ(shell().hintLink(), "walkthrough/level1.html?done=1,4,7-8,10#step-2");
  lvl->give(2);
  lvl->setFlag(4);
  // Filling in steps 2 and 3 joins them with 1 and 4 into the run 1-4. The anchor jumps straight
  // to 5, past step 4, which was done long before.
  EXPECT_EQ(shell().hintLink(), "walkthrough/level1.html?done=1-4,7-8,10#step-5");
  cmd("tap HINT_BTN");
  // Asking for the link opens nothing, so the tap just made accounts for the only address in the
  // list. It must be the link last computed, turned into a full page address.
  EXPECT_EQ(cmd("dump")["urls"],
            nlohmann::json::array({pageUrl("walkthrough/level1.html?done=1-4,7-8,10#step-5")}));
}

// How to play says what Hint does: it opens a page, at the player's step, not a video.
TEST(HintLink, HowToPlaySaysHintOpensTheWalkthroughPageAtYourStep) {
  auto lib = platform::loadAssetFolder(fs::path(ER_SOURCE_ASSETS) / "clips");
  const platform::Symbol* howTo = lib->find("HowToArt");
  ASSERT_NE(howTo, nullptr);
  std::vector<std::string> aboutHint;
  // No text of the symbol may speak of a video, whether it mentions Hint or not. Those that
  // mention Hint are collected so that exactly one can be required. find() minds upper and lower
  // case, hence the two spellings.
  for (const auto& item : howTo->items)
    for (const auto& t : item.texts) {
      EXPECT_EQ(t.text.find("video"), std::string::npos) << t.text;
      if (t.text.find("Hint") != std::string::npos || t.text.find("hint") != std::string::npos)
        aboutHint.push_back(t.text);
    }
  ASSERT_EQ(aboutHint.size(), 1u);
  EXPECT_NE(aboutHint[0].find("walkthrough page"), std::string::npos) << aboutHint[0];
  EXPECT_NE(aboutHint[0].find("step you are on"), std::string::npos) << aboutHint[0];
}

TEST(HintLink, OnlyTheLevelsOwnWalkthroughPageGetsTheStep) {
  struct Case {
    const char* what;
    // The array is indexed by the level's number, so entry 1 belongs to the level that the taps
    // below start.
    std::string link;  // WalkIdArr[1]
    std::string opened;
  } cases[] = {
      {"a web address", "https://example.org/level-1", "https://example.org/level-1"},
      {"another level's page", "walkthrough/level2.html", "walkthrough/level2.html"},
      {"the privacy page", "privacy.html", "privacy.html"},
      {"its own page", "walkthrough/level1.html", "walkthrough/level1.html#step-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir t{"er-hint", true};
    // The shipped settings are taken over with just the one link changed, so that the rest stays
    // valid and the outcome depends on that link alone.
    nlohmann::json settings = nlohmann::json::parse(readBytes(fs::path(ER_SOURCE_ASSETS) / "settings.json"));
    settings["WalkIdArr"][1] = c.link;
    writeBytes(t.path / "settings.json", settings.dump());
    app::Options o;
    o.assets = ER_SOURCE_ASSETS;
    // Each case has its own store in its own folder, so the game starts with no step done. That is
    // why the level's own page is expected with step-1 and no done list.
    o.storeDir = t.path / "stores";
    o.settings = t.path / "settings.json";
    app::Session s(o, app::makeGame);
    std::ostringstream out;
    app::Driver d(s, out);
    // These commands lead from the start of the game into level 1. Each needs the screen that the
    // one before it brought up, so the first that fails ends the test.
    for (const char* line : {"wait 4500", "tap play_btn", "tap next_btns", "tap L1", "wait 3000",
                             "tap Play_level", "frames 2"})
      ASSERT_TRUE(d.command(line)["ok"].get<bool>()) << line;
    EXPECT_EQ(static_cast<app::ShellGame*>(s.game())->shell().hintLink(), c.opened);
  }
}

// --- the step list, as the game reads it ----------------------------------------------------------

std::string twoSteps() {
  // This is a valid list that each case spoils by one replacement. Its two steps differ on purpose
  // in done, at and actions, so that a piece of text can pick out one of them. Even "at": 2, with
  // its comma finds only step 2, because step 1 has "at": 22. Changing a value here can silently
  // move a case to the other step.
  return R"({"format": 1, "level": 1, "steps": [
    {"title": "t", "nudge": "n", "answer": "a", "done": {"taken": 1}, "at": 22, "actions": ["tap m22"]},
    {"title": "t", "nudge": "n", "answer": "a", "done": {"flag": 4}, "at": 2, "actions": ["drag md2 m2_1.hitMc"]}]})";
}

TEST(StepList, EveryFaultIsRefusedNamingTheFileAndTheStep) {
  struct Case {
    const char* what;
    std::string from, to;  // the text replaced in twoSteps()
    const char* expected;
  };
  // The replacement hits the first place where the text occurs, so a from text that both steps
  // share would land in step 1. Cases meant for step 2 therefore include something only it has,
  // such as its flag. Apart from the case that is not JSON, the results must stay well-formed, or
  // the parser would stop before the rule being tested.
  const std::vector<Case> cases = {
      {"not JSON", "\"format\": 1,", "\"format\": 1", "not valid JSON"},
      {"a key twice", "\"at\": 2,", "\"at\": 2, \"at\": 3,", "duplicate"},
      {"another format", "\"format\": 1", "\"format\": 2", "\"format\" must be 1, not the number 2"},
      {"another room's level", "\"level\": 1", "\"level\": 2", "\"level\" must be 1"},
      {"a field of no step list", R"("steps": [)", R"("x": 1, "steps": [)", "level1.json: unknown field \"x\""},
      {"no steps", R"("steps": [)", R"("steps": [], "//": [)", "\"steps\" must be a non-empty list"},
      {"a step without its nudge", R"({"title": "t", "nudge": "n", "answer": "a", "done": {"flag": 4})",
       R"({"title": "t", "answer": "a", "done": {"flag": 4})", "step 2: \"nudge\" is missing"},
      {"a step without its title", R"({"title": "t", "nudge": "n", "answer": "a", "done": {"flag": 4})",
       R"({"nudge": "n", "answer": "a", "done": {"flag": 4})", "step 2: \"title\" is missing"},
      {"an empty title", R"("title": "t", "nudge": "n", "answer": "a", "done": {"taken")",
       R"("title": "", "nudge": "n", "answer": "a", "done": {"taken")", "step 1: \"title\" must be a non-empty text"},
      {"a title of two lines", R"("title": "t", "nudge": "n", "answer": "a", "done": {"taken")",
       R"("title": "a\tb", "nudge": "n", "answer": "a", "done": {"taken")", "step 1: \"title\" must be one line"},
      {"a title that is a paragraph", R"("title": "t", "nudge": "n", "answer": "a", "done": {"taken")",
       R"("title": "Open the little wooden box with the keyhole on the sideboard, then", "nudge": "n", "answer": "a", "done": {"taken")",
       "step 1: \"title\" must be short, at most 60 characters, not 66"},
      {"an empty answer", R"("answer": "a", "done": {"taken")", R"("answer": "", "done": {"taken")",
       "step 1: \"answer\" must be a non-empty text"},
      {"a nudge of two lines", R"("nudge": "n", "answer": "a", "done": {"taken")",
       R"("nudge": "one\ntwo", "answer": "a", "done": {"taken")", "step 1: \"nudge\" must be one line"},
      {"a flag the room has not", "{\"flag\": 4}", "{\"flag\": 42}",
       "step 2: \"done.flag\" must be one of the room's flags 1..41, not the number 42"},
      {"an item the room has not", "{\"taken\": 1}", "{\"taken\": 0}",
       "step 1: \"done.taken\" must be one of the room's items 1..24"},
      {"done by two things", "{\"taken\": 1}", "{\"taken\": 1, \"flag\": 2}", "step 1: \"done\" must be"},
      {"done by what an earlier step is done by", "{\"flag\": 4}", "{\"taken\": 1}",
       "step 2: is done by item 1 (small key), as step 1 already is"},
      {"a zoom view the room has not", "\"at\": 2,", "\"at\": 29,",
       "step 2: \"at\" must be 0 (a wall) or one of the room's zoom views 1..28"},
      {"no actions", "[\"tap m22\"]", "[]", "step 1: \"actions\" must be a non-empty list"},
      {"an action that writes a file", "\"tap m22\"", "\"screenshot /tmp/x.png\"",
       "step 1: \"actions[0]\" is \"screenshot /tmp/x.png\": a step may use only wait frames tap"},
      {"an action that quits", "\"drag md2 m2_1.hitMc\"", "\"quit\"", "step 2: \"actions[0]\" is \"quit\""},
      {"an action of two lines", "\"tap m22\"", "\"tap m22\\nquit\"", "step 1: \"actions[0]\" must be one line"},
      // Each action is read as the driver reads it: its words, their number and their form.
      {"a tap with no target", "\"tap m22\"", "\"tap\"", "step 1: \"actions[0]\" is \"tap\": usage: tap TARGET"},
      {"a drag to nowhere", "\"drag md2 m2_1.hitMc\"", "\"drag md2\"",
       "step 2: \"actions[0]\" is \"drag md2\": usage: drag FROM TO"},
      {"a target of an empty name", "\"tap m22\"", "\"tap m22_1..c1\"",
       "step 1: \"actions[0]\" is \"tap m22_1..c1\": TARGET must be an instance name"},
      {"a wait past every clock", "\"tap m22\"", "\"wait 1e999\"",
       "step 1: \"actions[0]\" is \"wait 1e999\": MS must be a number, not \"1e999\""},
      {"a wait of a day", "\"tap m22\"", "\"wait 86400000\"", "MS must lie from 0 to 3600000"},
      {"frames of a fraction", "\"tap m22\"", "\"frames 2.5\"", "N must be a whole number from 0 to 100000"},
      {"a point that is no number", "\"tap m22\"", "\"tapxy 10 ten\"", "Y must be a number, not \"ten\""},
      {"a key no device has", "\"tap m22\"", "\"key quit\"", "step 1: \"actions[0]\" is \"key quit\": usage: key back|"},
      {"a key with a word too many", "\"tap m22\"", "\"key back back\"", "usage: key back|"},
      {"a flag that is no flag", "{\"flag\": 4}", "{\"flag\": 0}",
       "step 2: \"done.flag\" must be one of the room's flags 1..41, not the number 0"},
      {"done by nothing", "{\"flag\": 4}", "0", "step 2: \"done\" must be {\"flag\": F} or {\"taken\": K}, not the number 0"},
      {"a field of no step", "\"at\": 22,", "\"at\": 22, \"when\": 3,", "step 1: unknown field \"when\""},
      {"a step that is no object", R"("steps": [)", R"("steps": [7, )", "step 1: must be an object, not"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = twoSteps();
    auto at = text.find(c.from);
    // Without this check a changed twoSteps() would make replace() throw out_of_range, and the
    // failure would not say which text was no longer there.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    try {
      // The text is handed over directly and the path serves to name the file in the message, so
      // no such file has to exist. The room supplies the ranges that flags, items and zoom views
      // are checked against.
      shell::Walkthrough::parse(text, "/tmp/my/level1.json", app::shippedRooms().find(1)->room());
      ADD_FAILURE() << "accepted";
    } catch (const shell::WalkthroughError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find("walkthrough /tmp/my/level1.json: "), std::string::npos) << m;
      EXPECT_NE(m.find(c.expected), std::string::npos) << m;
    }
  }
  // A bad value is quoted by its first bytes, however long: never a line of a megabyte.
  const std::string huge(900'000, '7');
  struct Long {
    std::string from, to, quoted;
  };
  // The lengths are chosen to reach different checks. The wait action has 5 + 4000 = 4005 bytes,
  // which is under the limit of 4096, so it is refused for its number. The tap action has 4 + 5000
  // = 5004 bytes and is refused for its length before its target matters. Both messages must still
  // cut the quoted value short.
  for (const Long& c : std::vector<Long>{
           {"{\"flag\": 4}", "{\"flag\": 4, \"x\": \"" + huge + "\"}", "\"x\":\"7777"},
           {"\"at\": 2,", "\"at\": \"" + huge + "\",", "the string \"7777"},
           {"\"tap m22\"", "\"wait " + std::string(4000, '9') + "\"", "is \"wait 9999"},
           {"\"tap m22\"", "\"tap " + std::string(5000, 'm') + "\"",
            "\"actions[0]\": bad line: it is 5004 bytes, above the limit of 4096: \"tap mmm"}}) {
    SCOPED_TRACE(c.quoted);
    std::string text = twoSteps();
    text.replace(text.find(c.from), c.from.size(), c.to);
    try {
      shell::Walkthrough::parse(text, "level1.json", app::shippedRooms().find(1)->room());
      ADD_FAILURE() << "accepted";
    } catch (const shell::WalkthroughError& e) {
      std::string m = e.what();
      // The limit covers the whole message, path and step included, and the dots looked for below
      // show that the value was cut and not left out.
      EXPECT_LT(m.size(), 400u) << m.substr(0, 400);
      EXPECT_NE(m.find(c.quoted), std::string::npos) << m.substr(0, 400);
      EXPECT_NE(m.find("..."), std::string::npos) << m.substr(0, 400);
    }
  }
  // A title's length is in characters, not bytes: sixty accented letters are short enough.
  std::string accented, text = twoSteps();
  // Each of these letters takes two bytes in UTF-8, so the title has 60 characters but 120 bytes.
  // A limit of 60 counted in bytes would refuse it.
  for (int i = 0; i < 60; ++i) accented += "\u00e9";
  // The quotes are part of the searched text, so the key "title" does not match, and the first hit
  // is the title of step 1. Step 2 keeps its own, as is checked below.
  text.replace(text.find("\"t\""), 3, "\"" + accented + "\"");
  auto w = shell::Walkthrough::parse(text, "level1.json", app::shippedRooms().find(1)->room());
  ASSERT_EQ(w.steps.size(), 2u);
  EXPECT_EQ(w.steps[0].title, accented);
  EXPECT_EQ(w.steps[1].title, "t");
  EXPECT_EQ(w.steps[1].done, (shell::StepDone{shell::StepDone::Flag, 4}));
  EXPECT_EQ(w.steps[1].at, 2);
}

// Every command a step may use is one the driver knows.
TEST_F(GameFixture, EveryCommandAStepMayUseIsADriverCommand) {
  for (const std::string& verb : shell::stepCommands()) {
    SCOPED_TRACE(verb);
    // The verb is sent without its arguments, so an error about its usage is fine here. Only an
    // unknown command counts as a failure, and a reply with no error gives an empty text.
    std::string error = driver->command(verb).value("error", "");
    EXPECT_EQ(error.find("unknown command"), std::string::npos) << error;
  }
}

// The step lists are read when Hint first needs one, not while the first picture waits: a
// broken one lets the game start, is told once (naming the file and the step) when Hint asks
// for it, and Hint then opens the page at the top; --validate refuses it, and a file of no
// level, before anything starts.
TEST(StepList, ReadWhenHintFirstNeedsOneAndRefusedByValidate) {
  TempDir t{"er-walk", true};
  // The test damages and deletes step lists, so it works on a full copy of the assets and leaves
  // the source folder as it was.
  fs::copy(ER_SOURCE_ASSETS, t.path / "assets", fs::copy_options::recursive);
  // The paths are quoted for the shell, and error output is joined to normal output so that the
  // refusals can be looked for in the returned text.
  const std::string validate = "'" + std::string(ER_ESCAPE_ROOM) + "' --validate --assets '" +
                               (t.path / "assets").string() + "' 2>&1";
  EXPECT_EQ(runCommand(validate).second, 0);
  EXPECT_EQ(shipped().size(), app::shippedRooms().rows().size()) << "a room without its step list";

  fs::path level1 = t.path / "assets/walkthrough/level1.json";
  std::string text = readBytes(level1);
  // The nested searches find the third "at", which belongs to step 3 as long as each step has the
  // key once. Replacing just the key turns a value V into "at": 99, "x": V. The file stays valid
  // JSON, and the fault lies in that step alone.
  auto third = text.find("\"at\"", text.find("\"at\"", text.find("\"at\"") + 1) + 1);
  text.replace(third, 4, "\"at\": 99, \"x\"");
  writeBytes(level1, text);
  {
    app::Options o;
    o.assets = t.path / "assets";
    o.storeDir = t.path / "stores";
    ::testing::internal::CaptureStderr();
    // The pointer is declared outside the macro so that the session made inside it lives on for
    // the driver and the checks below.
    std::unique_ptr<app::Session> s;
    ASSERT_NO_THROW(s = std::make_unique<app::Session>(o, app::makeGame));
    std::ostringstream out;
    app::Driver d(*s, out);
    for (const char* line : {"wait 4500", "tap play_btn", "tap next_btns", "tap L1", "wait 3000",
                             "tap Play_level", "frames 2"})
      ASSERT_TRUE(d.command(line)["ok"].get<bool>()) << line;
    // Reading the captured text also ends the capture. Starting a second one afterwards separates
    // what was said while starting and playing from what is said when Hint asks.
    std::string before = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(before.find("walkthrough"), std::string::npos) << "read before Hint asked: " << before;

    ::testing::internal::CaptureStderr();
    const auto& shell = static_cast<app::ShellGame*>(s->game())->shell();
    EXPECT_EQ(shell.hintLink(), "walkthrough/level1.html");
    // The second call must give the same plain link without reading or reporting the broken list
    // again. The count of line ends below relies on both calls having been made.
    EXPECT_EQ(shell.hintLink(), "walkthrough/level1.html");
    std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(level1.string() + ": step 3: "), std::string::npos) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << "told once: " << told;
  }
  auto [out, status] = runCommand(validate);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find(level1.string() + ": step 3: "), std::string::npos) << out;

  fs::remove(level1);
  EXPECT_EQ(runCommand(validate).second, 0) << "a room may have no walkthrough";
  // The broken list has been removed by now, so this file is the only thing left to refuse. The
  // message expected is about its name, not about its empty content.
  writeBytes(t.path / "assets/walkthrough/level9.json", "{}");
  std::tie(out, status) = runCommand(validate);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("level9.json: names no level of the game"), std::string::npos) << out;
}

// --- the game's own pages -------------------------------------------------------------------------

TEST(OwnPages, ANameCannotLeaveThePageFolder) {
  struct Case {
    const char* page;
    // ok allows a query and an anchor after the file name, as Hint adds them. okInSettings is the
    // stricter form, asked for with false as the second argument, where only the bare page will
    // do.
    bool ok, okInSettings;
  } cases[] = {
      {"privacy.html", true, true},
      {"walkthrough/level1.html", true, true},
      {"walkthrough/level1.html#step-12", true, false},
      {"walkthrough/level1.html?done=1-4,7#step-5", true, false},
      {"walkthrough/level1.html?done=1-37", true, false},
      {"walkthrough/level1.html?a=1&b=2", true, false},
      {"walkthrough/level-1.v2.html", true, true},
      {"../privacy.html", false, false},
      {"walkthrough/../../etc/passwd.html", false, false},
      {"./privacy.html", false, false},
      {"/etc/passwd.html", false, false},
      {"walkthrough//level1.html", false, false},
      {"walkthrough/level1.htm", false, false},
      {".html", false, false},
      {"a b.html", false, false},
      {"level1.html#", false, false},
      {"level1.html#a#b", false, false},
      {"level1.html?", false, false},
      {"level1.html?done=../x", false, false},
      {"level1.html?done=1#", false, false},
      {"level1.html#step-1?done=1", false, false},
      {"level1.html?done=1 2", false, false},
      {"walkthrough?done=1/level1.html", false, false},
      {"file:///etc/passwd", false, false},
      {"https://example.org/a.html", false, false},
      {"C:\\x.html", false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(platform::isOwnPage(c.page), c.ok);
    EXPECT_EQ(platform::isOwnPage(c.page, false), c.okInSettings);
    std::string settings = R"({"_privacyPolicyUrl": ")" + std::string(c.page) +
                           R"(", "WalkIdArr": ["", "https://a.org/1", "https://a.org/2", "https://a.org/3"],
        "_adUnitId": "b", "_interstitialUnitId": "i", "_rewardedVideoAdUnitId": "r"})";
    bool accepted = true;
    try {
      shell::Settings::parse(settings, "s.json", 3);
    } catch (const shell::SettingsError&) {
      accepted = false;
    }
    // A setting may hold either a bare page of the game or a web address. The https row is
    // therefore accepted here although isOwnPage() refuses it, while a page with an anchor is
    // refused here although isOwnPage() allows it by default.
    EXPECT_EQ(accepted, c.okInSettings || platform::isWebAddress(c.page));
  }
}

TEST(OwnPages, OnlyAFileInsideTheFolderBecomesAFileUrl) {
  TempDir t{"er-pages", true};
  // The space in the folder's name is deliberate: it has to come out as %20 in the address.
  fs::path pages = t.path / "my pages";
  writeBytes(pages / "walkthrough/level1.html", "<!doctype html>");
  writeBytes(t.path / "secret.html", "<!doctype html>");
  fs::create_directories(pages / "dir.html");
  // The link lies inside the folder but its target does not, so a check of the name alone would
  // let it through. Only following the link shows where it leads.
  fs::create_symlink(t.path / "secret.html", pages / "link.html");
  // The temporary folder may itself be reached through a symbolic link, so the expected address is
  // built from the resolved path.
  std::string canonical = fs::canonical(pages).string();
  std::string encoded;
  for (char c : canonical) encoded += c == ' ' ? std::string("%20") : std::string(1, c);
  struct Case {
    const char* page;
    std::string url;  // empty: refused
    const char* why;
  } cases[] = {
      {"walkthrough/level1.html#step-3", "file://" + encoded + "/walkthrough/level1.html#step-3", ""},
      {"walkthrough/level1.html?done=1-2#step-3",
       "file://" + encoded + "/walkthrough/level1.html?done=1-2#step-3", ""},
      {"walkthrough/level2.html", "", "no page "},
      {"dir.html", "", "no page "},
      {"link.html", "", "leads out of the page folder"},
      {"../secret.html", "", "is not a page of the game's own"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.page);
    std::string why;
    EXPECT_EQ(platform::ownPageUrl(pages, c.page, why), c.url);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
  std::string why;
  EXPECT_EQ(platform::ownPageUrl(t.path / "none", "privacy.html", why), "");
  EXPECT_NE(why.find("no page folder"), std::string::npos) << why;

  // Whatever a backend is, it receives only what passed the check.
  headless::HeadlessBrowser browser;
  std::ostringstream log;
  browser.log = &log;
  browser.setPageFolder(pages);
  browser.openPage("link.html");
  // This is the very address that openPage() produces on the next line, yet open() must refuse it,
  // as it takes web addresses only. A file address can thus reach the list of opened pages only by
  // way of the folder check. The two refusals are kept in the order of the calls.
  browser.open("file://" + encoded + "/walkthrough/level1.html");
  browser.openPage("walkthrough/level1.html");
  EXPECT_EQ(browser.opened, std::vector<std::string>{"file://" + encoded + "/walkthrough/level1.html"});
  ASSERT_EQ(browser.refusals().size(), 2u);
  EXPECT_NE(browser.refusals()[0].find("not opening the game's page \"link.html\""), std::string::npos);
  EXPECT_NE(browser.refusals()[1].find("only http:// and https:// addresses"), std::string::npos);
}

}  // namespace
