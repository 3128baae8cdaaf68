// The room answering the player, on the shipped rooms through the driver's pointer path: a sound
// for every event, and only one (in room 1 step by step, in every room along its step list);
// the mute switch, kept across launches; a look at what reacts, which outlines exactly that and
// changes nothing; a sequence press that always shows; and drops anywhere on the thing an item
// is used on.
#include <algorithm>
#include <cstdio>
#include <set>

#include "app/walkthrough_replay.h"
#include "engine/puzzles/sequence_lock.h"
#include "engine/puzzles/spot_search.h"
#include "engine/puzzles/switch_grid.h"
#include "engine/puzzles/tile_swap.h"
#include "engine/puzzles/wheel_lock.h"
#include "platform/commands.h"
#include "platform/preferences.h"
#include "tests/room_walk.h"

namespace {

using Sounds = std::vector<std::string>;

struct Answers : RoomWalk {
  size_t heardSoFar = 0;

  void SetUp() override {
    GameFixture::SetUp();
    playRoom(1);
    heardSoFar = session->sound.played.size();
  }
  // The sounds played since the last call.
  Sounds heard() {
    const auto& all = session->sound.played;
    Sounds out(all.begin() + long(std::min(heardSoFar, all.size())), all.end());
    heardSoFar = all.size();
    return out;
  }
  // A press held at a point for `ms`, then let go there.
  void hold(double x, double y, int ms) {
    std::string at = std::to_string(x) + " " + std::to_string(y);
    cmd("down " + at);
    cmd("wait " + std::to_string(ms));
    cmd("up " + at);
  }
  std::set<std::string> revealed(bool dropTargets) {
    std::set<std::string> out;
    for (const auto& r : lvl()->room().revealed())
      if (r.dropTarget == dropTargets) out.insert(r.path);
    return out;
  }
  std::string path(const std::string& below) {
    return "StartGameMc.MainGameMc1." + below;
  }
};

// Each step is one thing happening in the room; it is heard once, by its own sound, and never
// touches the button sound's record.
TEST_F(Answers, EachEventPlaysItsSoundOnce) {
  struct Step {
    const char* what;
    std::function<void(Answers&)> act;
    Sounds sounds;
  } steps[] = {
      {"a close-up opened", [](Answers& t) { t.open(22); }, {}},
      {"its flap tapped open",
       [](Answers& t) {
         t.tapIn(22, "clickmc");
         t.cmd("wait 2000");
       },
       {"Open"}},
      {"an item taken", [](Answers& t) { t.pick(1); }, {"Pickup"}},
      {"the item dropped where it does nothing",
       [](Answers& t) {
         t.open(2);
         t.drop(1, 2);
         t.cmd("wait 700");
       },
       {"Miss"}},
      {"the item dropped onto another in the panel, which it does not go with",
       [](Answers& t) {
         t.close();
         t.lvl()->give(5);
         t.cmd("frames 1");
         t.heard();
         t.cmd("drag md1 md5");
         t.cmd("wait 700");
         EXPECT_TRUE(t.inPanel(1) && t.inPanel(5));
       },
       {"Miss"}},
      {"the item put back on its own slot",
       [](Answers& t) {
         t.cmd("drag md1 md1");
         t.cmd("wait 700");
       },
       {}},
      {"the item used", [](Answers& t) { t.use(1, 13); }, {"Use"}},
      {"the next item taken", [](Answers& t) { t.pick(2); }, {"Pickup"}},
      {"the knob on the safe", [](Answers& t) { t.use(2, 2); }, {"Use"}},
      {"a clue read", [](Answers& t) { t.open(14); }, {}},
      {"the dial turned five times, and the safe opens",
       [](Answers& t) {
         t.open(2);
         t.sequence(2, {1, 1, 1, 2, 2}, 1100);
       },
       {"Turn", "Turn", "Turn", "Turn", "Turn", "Unlock"}},
      {"a wheel lock turned to its code",
       [](Answers& t) {
         t.pick(3);
         t.use(3, 10);
         t.heard();
         t.open(23);
         t.tapIn(23, "clickmc");
         t.wheels(23, {1, 7, 4, 2, 6, 5});
       },
       [] {
         Sounds s = {"Open"};
         s.insert(s.end(), 0 + 6 + 3 + 1 + 5 + 4, "Turn");
         s.push_back("Unlock");
         return s;
       }()},
  };
  auto channel = shellField("subSoundChannel");
  for (auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(*this);
    EXPECT_EQ(heard(), step.sounds);
    EXPECT_EQ(shellField("subSoundClass"), "Button") << "a room sound took the button's record";
    EXPECT_EQ(shellField("subSoundChannel"), channel) << "a room sound took the button's record";
  }
  // The button keeps its own rules: Home and No click, the room's sounds aside.
  close();
  heard();
  cmd("tap HOME_BTN");
  cmd("tap hmeNoBtn");
  EXPECT_EQ(heard(), (Sounds{"Button", "Button"}));
  EXPECT_NE(shellField("subSoundChannel"), channel);
}

// The exit door and the level-complete page, on the small fourth room: each heard once, the
// page's sound after the level end has stopped every other.
struct FourthRoomSounds : GameFixture {
  FourthRoomSounds() { fourthRoom = true; }
};

TEST_F(FourthRoomSounds, TheDoorAndTheLevelCompletePageAreHeardOnce) {
  toLevelSelect();
  playLevel(fourth_room::number());
  size_t before = session->sound.played.size();
  openFourthRoomsDoor();
  ASSERT_TRUE(waitFor([&] { return levelClip(fourth_room::number()).currentLabel() == "FinalPage"; }, 8000));
  cmd("wait 2000");
  Sounds heard(session->sound.played.begin() + long(before), session->sound.played.end());
  EXPECT_EQ(heard, (Sounds{"Pickup", "Use", "Door", "Complete"}));
}

// --- every room, along its step list ---------------------------------------------------------

// What a puzzle's pieces sound like when pressed (docs/sounds.md): a wheel, a switch or a dial
// turns, a sequence piece, a tile or a spot is pressed.
const char* pieceSound(engine::Puzzle p) {
  if (auto* s = p.as<engine::SequenceLock>()) return s->turnsWheel ? "Turn" : "Press";
  if (p.as<engine::WheelLock>() || p.as<engine::SwitchGrid>()) return "Turn";
  return "Press";
}

// The flag that marks the puzzle solved, whatever its kind.
int solvedFlag(engine::Puzzle p) {
  if (auto* k = p.as<engine::WheelLock>()) return k->solved;
  if (auto* k = p.as<engine::SequenceLock>()) return k->solved;
  if (auto* k = p.as<engine::SwitchGrid>()) return k->solved;
  if (auto* k = p.as<engine::TileSwap>()) return k->solved;
  if (auto* k = p.as<engine::SpotSearch>()) return k->solved;
  return 0;
}

struct RoomSounds : GameFixture, ::testing::WithParamInterface<int> {
  const engine::RoomData& data() { return level(GetParam())->room().data(); }
  std::vector<int> flags() {
    std::vector<int> out;
    for (int f = 1; f <= data().flags; ++f) out.push_back(level(GetParam())->room().flag(f));
    return out;
  }
  int takenCount() {
    int n = 0;
    for (int k = 1; k <= data().items; ++k) n += level(GetParam())->room().taken(k) ? 1 : 0;
    return n;
  }
};

// Each step of the room's walkthrough is played as a player would, and what it makes happen
// is told from the room's state: an item taken, an item used where it belongs (or refused), a
// flap or close-up tapped open, a piece pressed or turned, a lock that gives way, the exit
// door, the level's end. Each is heard exactly once, by its own sound, and nothing else is.
TEST_P(RoomSounds, EveryEventAlongTheStepListIsHeardOnceByItsOwnSound) {
  const int lvl = GetParam();
  static const shell::Walkthroughs walks =
      shell::loadWalkthroughs(std::filesystem::path(ER_SOURCE_ASSETS) / "walkthrough", app::shippedRooms());
  ASSERT_TRUE(walks.count(lvl)) << "level " << lvl << " ships no walkthrough";
  const shell::Walkthrough& w = walks.at(lvl);
  app::WalkthroughReplay replay(*session, *driver, w);
  replay.start();
  const auto& zooms = data().zoomViews;
  size_t heardSoFar = session->sound.played.size();
  try {
    for (int n = 1; n <= int(w.steps.size()); ++n) {
      SCOPED_TRACE("level " + std::to_string(lvl) + ", step " + std::to_string(n) + ": " +
                   w.steps[size_t(n - 1)].title);
      const std::vector<int> flagsBefore = flags();
      const int takenBefore = takenCount();
      Sounds expected;
      for (const std::string& action : w.steps[size_t(n - 1)].actions) {
        auto words = platform::commands::words(action);
        std::vector<int> before = flags();
        auto a = replay.command(action, "step " + std::to_string(n));
        if (words[0] == "drag") {
          expected.push_back(flags() != before ? "Use" : "Miss");
        } else if (words[0] == "tap" && a.value("reached", false)) {
          const std::string& target = words[1];
          std::string last = target.substr(target.rfind('.') + 1);
          int zoom = 0;
          if (std::sscanf(target.c_str(), "m%d_1.", &zoom) == 1 && zoom >= 1 &&
              zoom < int(zooms.size()) && target.find('.') != std::string::npos) {
            auto pieces = zooms[size_t(zoom)].puzzle.pieceNames();
            if (std::find(pieces.begin(), pieces.end(), last) != pieces.end())
              expected.push_back(pieceSound(zooms[size_t(zoom)].puzzle));
          }
          if (last == "clickmc") expected.push_back("Open");
        }
      }
      // The last step's door swings open; the level-complete page that follows starts anew.
      const bool last = n == int(w.steps.size());
      if (last) replay.doorSwung();
      const std::vector<int> after = flags();
      const int taken = takenCount();
      if (last) replay.finish();
      auto rose = [&](int f) { return f >= 1 && flagsBefore[size_t(f - 1)] == 0 && after[size_t(f - 1)] == 1; };
      expected.insert(expected.end(), size_t(std::max(0, taken - takenBefore)), "Pickup");
      for (size_t z = 1; z < zooms.size(); ++z) {
        if (rose(solvedFlag(zooms[z].puzzle))) expected.push_back("Unlock");
        if (zooms[z].door && rose(zooms[z].door->open)) expected.push_back("Door");
      }
      if (last) expected.push_back("Complete");
      const auto& played = session->sound.played;
      Sounds heard(played.begin() + long(heardSoFar), played.end());
      heardSoFar = played.size();
      std::sort(heard.begin(), heard.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(heard, expected);
    }
  } catch (const app::ReplayFault& e) {
    FAIL() << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomSounds, ::testing::ValuesIn(shippedLevels()),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST_F(Answers, MuteSilencesEverySoundAndHoldsAcrossARelaunch) {
  auto stops = session->sound.stops;
  auto tap = cmd("tap soundBtn");
  EXPECT_TRUE(tap["reached"].get<bool>()) << "the speaker button is in the way of nothing";
  EXPECT_EQ(shellField("muted"), true);
  EXPECT_GT(session->sound.stops, stops) << "what plays stops at once";
  EXPECT_EQ(cmd("find soundBtn")["label"], "off");
  EXPECT_TRUE(heard().empty()) << "the speaker button itself does not click";
  open(22);
  tapIn(22, "clickmc");
  cmd("wait 2000");
  pick(1);
  cmd("tap HOME_BTN");
  EXPECT_EQ(shellField("subSoundClass"), "Button") << "the button sound is still recorded";
  cmd("tap hmeYesBtn");
  EXPECT_TRUE(heard().empty()) << "muted, yet heard";

  // A new launch on the same store folder: still muted, from the first screen on.
  start();
  heardSoFar = 0;
  toLevelSelect();
  EXPECT_EQ(shellField("muted"), true);
  EXPECT_EQ(cmd("find soundBtn")["label"], "off");
  EXPECT_TRUE(heard().empty());
  EXPECT_EQ(session->stores().open(platform::Preferences::kStoreName)->get("muted")->asBool(), true);

  // The keyboard's mute key switches it back; the button clicks again, and that holds too.
  cmd("key mute");
  EXPECT_EQ(shellField("muted"), false);
  EXPECT_EQ(cmd("find soundBtn")["label"], "on");
  playLevel(1);
  EXPECT_EQ(heard(), (Sounds{"Button", "Button"})) << "the level's button and New game";
  start();
  toLevelSelect();
  EXPECT_EQ(shellField("muted"), false);
}

// The speaker floats above the level: an item let go over it is refused like any miss, and the
// speaker is not switched.
TEST_F(Answers, AnItemLetGoOverTheSpeakerIsAMiss) {
  lvl()->give(8);
  auto b = cmd("find soundBtn")["bounds"];
  std::string over = std::to_string(b[0].get<double>() + b[2].get<double>() / 2) + " " +
                     std::to_string(b[1].get<double>() + b[3].get<double>() / 2);
  cmd("down 735 95");
  cmd("move 400 200");
  cmd("frames 4");
  cmd("move " + over);
  cmd("frames 4");
  auto up = cmd("up " + over);
  EXPECT_NE(up["hit"].get<std::string>().find("soundBtn"), std::string::npos) << up.dump();
  EXPECT_FALSE(lvl()->room().dragging()) << "the drag did not end";
  EXPECT_EQ(heard(), Sounds{"Miss"});
  cmd("wait 600");
  EXPECT_TRUE(lvl()->levelClip().descendant("PAN_MC.CONT_MC.md8")->visible());
  EXPECT_EQ(shellField("muted"), false);
}

// Going to the background stops what plays, and nothing is heard there until the game is back.
TEST_F(Answers, NothingIsHeardInTheBackground) {
  open(22);
  tapIn(22, "clickmc");
  cmd("wait 2000");
  heard();
  auto stops = session->sound.stops;
  cmd("background");
  EXPECT_GT(session->sound.stops, stops);
  pick(1);
  EXPECT_TRUE(heard().empty());
  cmd("foreground");
  use(1, 13);
  EXPECT_EQ(heard(), Sounds{"Use"});
}

// A long press on a wall where nothing reacts outlines every hotspot that would react there, for
// about a second, and changes nothing; presses on what reacts, short ones and wandering ones
// show nothing.
TEST_F(Answers, ALongPressOutlinesExactlyWhatReactsAndChangesNothing) {
  std::set<std::string> hotspots;
  for (int n = 1; n <= 9; ++n) hotspots.insert(path("Clip1.m" + std::to_string(n)));
  auto flagsBefore = lvl()->room().flagTable();
  auto takenBefore = lvl()->room().takenTable();
  // The wall's rail, between the cabinet and the chest.
  auto down = cmd("down 500 275");
  EXPECT_EQ(down["hit"].get<std::string>().find(".m"), std::string::npos) << down.dump();
  cmd("wait 590");
  EXPECT_FALSE(lvl()->room().outlinesShowing()) << "a press shorter than 0.6 s is no look";
  cmd("wait 20");
  EXPECT_EQ(revealed(false), hotspots);
  EXPECT_TRUE(revealed(true).empty()) << "no item in the panel, no drop target";
  EXPECT_FALSE(session->stage().highlights().empty());
  cmd("up 500 275");
  // Full for 0.7 s, then fading out for 0.5 s.
  cmd("wait 680");
  double full = session->stage().highlights().back().alpha;
  cmd("wait 250");
  ASSERT_FALSE(session->stage().highlights().empty());
  double fading = session->stage().highlights().back().alpha;
  EXPECT_EQ(full, 1.0);
  EXPECT_GT(fading, 0.0);
  EXPECT_LT(fading, 1.0);
  cmd("wait 300");
  EXPECT_TRUE(session->stage().highlights().empty()) << "still outlined after 1.2 s";
  EXPECT_FALSE(lvl()->room().outlinesShowing());
  // Nothing changed: no flag, no pickup, no view opened, input on, not a sound.
  EXPECT_EQ(lvl()->room().flagTable(), flagsBefore);
  EXPECT_EQ(lvl()->room().takenTable(), takenBefore);
  EXPECT_EQ(lvl()->room().openZoom(), 0);
  EXPECT_EQ(lvl()->room().sceneFrame(), 2);
  EXPECT_TRUE(session->stage().root().inputEnabled());
  EXPECT_TRUE(heard().empty());

  struct NoLook {
    const char* what;
    std::function<void(Answers&)> press;
  } noLooks[] = {
      {"a press on a hotspot is its tap", [](Answers& t) { t.hold(145, 140, 1000); }},
      {"a press on the panel", [](Answers& t) { t.hold(735, 228, 1000); }},
      {"a press that wanders off its place",
       [](Answers& t) {
         t.cmd("down 500 275");
         t.cmd("wait 300");
         t.cmd("move 530 275");
         t.cmd("wait 700");
         t.cmd("up 530 275");
       }},
      {"a press let go before its time, then another",
       [](Answers& t) {
         t.cmd("down 500 275");
         t.cmd("wait 400");
         t.cmd("up 500 275");
         t.cmd("down 500 275");
         t.cmd("wait 300");
         t.cmd("up 500 275");
         t.cmd("wait 500");  // each was a tap on nothing: its ring is gone in 0.4 s
       }},
  };
  for (auto& n : noLooks) {
    SCOPED_TRACE(n.what);
    cmd("wait 1500");
    n.press(*this);
    EXPECT_FALSE(lvl()->room().outlinesShowing());
    if (lvl()->room().openZoom() != 0) close();
  }
}

// In a close-up the look outlines what reacts there, not the wall behind; a drop target only
// for an item in the panel that it takes now; the reveal key does the same as the long press.
TEST_F(Answers, TheLookInACloseUpAndByTheRevealKey) {
  open(13);
  cmd("key reveal");
  EXPECT_TRUE(revealed(false).empty()) << "the walls' hotspots lie under the close-up";
  EXPECT_TRUE(revealed(true).empty()) << "no item to drop yet";
  close();
  lvl()->give(1);
  open(13);
  auto level = cmd("dump")["level"];
  cmd("key reveal");
  EXPECT_EQ(revealed(true), std::set<std::string>{path("Clip2.m13.m13_1.hitMc")});
  EXPECT_EQ(cmd("dump")["level"].dump(), level.dump()) << "the look changed the level's state";

  open(23);
  cmd("key reveal");
  EXPECT_EQ(revealed(false), std::set<std::string>{path("Clip3.m23.m23_1.clickmc")});
  tapIn(23, "clickmc");
  cmd("wait 100");
  hold(100, 400, 700);  // the safe's front, below the plate of wheels
  std::set<std::string> wheels;
  for (int i = 1; i <= 6; ++i) wheels.insert(path("Clip3.m23.m23_1.c" + std::to_string(i)));
  EXPECT_EQ(revealed(false), wheels);
  // A press anywhere takes the look away at once.
  cmd("tap " + path("Clip3.m23.m23_1.c1"));
  EXPECT_FALSE(lvl()->room().outlinesShowing());
}

// Every press on a sequence piece shows, right or wrong, before its clue is seen too: a ring
// around the piece and, while the gate is closed, a neutral press mark.
TEST_F(Answers, ASequencePressAlwaysShowsWithoutJudgingBeforeTheClue) {
  open(8);
  platform::Clip* mark = lvl()->levelClip().descendant("Clip1.m8.m8_1.p1");
  ASSERT_NE(mark, nullptr);
  tapIn(8, "c1");
  EXPECT_EQ(heard(), Sounds{"Press"});
  EXPECT_TRUE(lvl()->room().outlinesShowing()) << "the knock shows nothing";
  EXPECT_EQ(mark->currentFrame(), 4) << "taken, neither right nor wrong";
  cmd("wait 450");
  EXPECT_FALSE(lvl()->room().outlinesShowing()) << "the ring stays";
  close();
  lvl()->setFlag(8);  // the clue read
  open(8);
  mark = lvl()->levelClip().descendant("Clip1.m8.m8_1.p1");
  EXPECT_EQ(mark->currentFrame(), 1);
  tapIn(8, "c1");
  EXPECT_EQ(mark->currentFrame(), 2) << "right so far, once the clue is seen";
  EXPECT_TRUE(lvl()->room().outlinesShowing());
}

}  // namespace
