// The room answering the player, on the shipped rooms through the driver's pointer path: a sound
// for every event, and only one (in room 1 step by step, in every room along its step list);
// the mute switch, kept across launches; a look at what reacts, which outlines exactly that and
// changes nothing; a sequence press that always shows; and drops anywhere on the thing an item
// is used on.
#include <algorithm>
#include <cstdio>
#include <optional>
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
  hotspots.insert(path("RightBtn"));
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
  EXPECT_EQ(revealed(false), std::set<std::string>{path("DownBtn")})
      << "the walls' hotspots lie under the close-up; the way back shows";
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
  EXPECT_EQ(revealed(false), (std::set<std::string>{path("Clip3.m23.m23_1.clickmc"), path("DownBtn")}));
  tapIn(23, "clickmc");
  cmd("wait 100");
  hold(100, 400, 700);  // the safe's front, below the plate of wheels
  std::set<std::string> wheels;
  for (int i = 1; i <= 6; ++i) wheels.insert(path("Clip3.m23.m23_1.c" + std::to_string(i)));
  wheels.insert(path("DownBtn"));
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

// What a clip shows now: where it stands, its frame and its glow.
std::string pose(const platform::Clip* c) {
  if (!c) return "(gone)";
  return std::to_string(c->x()) + "," + std::to_string(c->y()) + "," + std::to_string(c->rotation()) + "," +
         std::to_string(c->currentFrame()) + (c->glow() ? ",glow" : "");
}

// Every block of input lasts no longer than the movement it protects: frame by frame after it
// starts, input comes back on the frame the last thing moved, and a tap right then is taken.
struct Blocks : Answers {
  struct Watched {
    int frames = 0;        // how many frames the movement lasted
    bool onAtEnd = false;  // input was on at its last frame
  };
  // Steps one frame at a time until `look` has stood still for a second.
  Watched watch(const std::function<std::string()>& look) {
    Watched w;
    std::string last = look();
    for (int f = 1, still = 0; f <= 400 && still < 24; ++f) {
      cmd("frames 1");
      std::string now = look();
      bool on = session->stage().root().inputEnabled();
      if (now != last) {
        w.frames = f;
        w.onAtEnd = on;
        still = 0;
      } else {
        ++still;
      }
      last = now;
    }
    return w;
  }
  platform::Clip* at(const std::string& below) { return lvl()->levelClip().descendant(below); }
};

TEST_F(Blocks, EachEndsOnTheFrameItsMovementEnds) {
  struct Row {
    const char* what;
    int level;
    std::function<void(Blocks&)> setUp;  // up to the moment before the block
    std::function<void(Blocks&)> start;  // what blocks input
    std::string moving;                  // the clip that moves meanwhile
    std::string probe;                   // tapped on the movement's last frame
  } rows[] = {
      {"a tapped flap plays", 1, [](Blocks& t) { t.open(22); }, [](Blocks& t) { t.tapIn(22, "clickmc"); },
       "Clip3.m22.m22_1", "DownBtn"},
      {"a miss shakes and flies back",
       1,
       [](Blocks& t) {
         t.lvl()->give(1);
         t.open(2);
       },
       [](Blocks& t) { t.drop(1, 2); }, "called", "DownBtn"},
      {"an item used plays its close-up",
       1,
       [](Blocks& t) {
         t.lvl()->give(1);
         t.open(13);
       },
       [](Blocks& t) { t.drop(1, 13); }, "Clip2.m13.m13_1", "DownBtn"},
      {"a wheel lock solved opens",
       1,
       [](Blocks& t) {
         t.lvl()->setFlag(15);
         t.openWheels(12, {6, 4, 5, 2, 6});
       },
       [](Blocks& t) { t.tapIn(12, "c5"); }, "Clip2.m12.m12_1", "DownBtn"},
      {"a knock glows",
       1,
       [](Blocks& t) {
         t.lvl()->setFlag(8);
         t.open(8);
       },
       [](Blocks& t) { t.tapIn(8, "c1"); }, "Clip1.m8.m8_1.c1", "m8_1.c1"},
      {"a sequence solved opens",
       1,
       [](Blocks& t) {
         t.lvl()->setFlag(8);
         t.open(8);
         t.sequence(8, {1, 1, 1, 1}, 400);
       },
       [](Blocks& t) { t.tapIn(8, "c1"); }, "Clip1.m8.m8_1", "DownBtn"},
      {"the dial turns",
       1,
       [](Blocks& t) {
         t.lvl()->setFlag(4);
         t.open(2);
       },
       [](Blocks& t) { t.tapIn(2, "c1"); }, "Clip1.m2.m2_1.wheel", "m2_1.c1"},
      {"a wrong press lights, and the lock starts over",
       1,
       [](Blocks& t) {
         t.lvl()->setFlag(19);
         t.lvl()->setFlag(20);
         t.open(6);
       },
       [](Blocks& t) { t.tapIn(6, "c2"); }, "Clip1.m6.m6_1.c2", "m6_1.c1"},
      {"the panel turns a page",
       1,
       [](Blocks& t) {
         for (int k : {2, 3, 4}) t.lvl()->give(k);
       },
       [](Blocks& t) { t.cmd("tap Up_Arr"); }, "PAN_MC.CONT_MC", "Down_Arr"},
      {"two tiles swap places",
       3,
       [](Blocks& t) {
         t.lvl()->setFlag(12);
         t.lvl()->setFlag(13);
         t.open(14);
         t.tapIn(14, "m1");
       },
       [](Blocks& t) { t.tapIn(14, "m2"); }, "Clip2.m14.m14_1.m1", "m14_1.m3"},
      {"a switch grid solved opens",
       3,
       [](Blocks& t) {
         t.lvl()->setFlag(2);
         t.open(1);
         t.tapIn(1, "clickmc");
         t.cmd("frames 2");
         for (int c : {2, 3, 4, 6, 8}) t.tapIn(1, "c" + std::to_string(c));
       },
       [](Blocks& t) { t.tapIn(1, "c10"); }, "Clip1.m1.m1_1", "DownBtn"},
      {"a spot is found", 3, [](Blocks& t) { t.open(20); }, [](Blocks& t) { t.tapIn(20, "a1"); },
       "Clip3.m20.m20_1.a1", "m20_1.a2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Once to see how long it moves, then again from a new game to tap on its last frame.
    Watched w;
    for (int pass : {1, 2}) {
      start();
      playRoom(row.level);
      row.setUp(*this);
      cmd("wait 3000");
      platform::Clip* moving = at(row.moving);
      ASSERT_NE(moving, nullptr) << row.moving;
      std::weak_ptr<platform::Clip> held = moving->shared_from_this();
      row.start(*this);
      if (pass == 1) {
        EXPECT_FALSE(session->stage().root().inputEnabled()) << "no block";
        w = watch([&] { return pose(held.lock().get()); });
        EXPECT_GT(w.frames, 0) << "nothing moved";
        EXPECT_TRUE(w.onAtEnd) << "input still off on the last frame it moved (frame " << w.frames << ")";
      } else {
        for (int f = 1; f <= w.frames; ++f) cmd("frames 1");
        EXPECT_EQ(cmd("tap " + row.probe)["reached"], true)
            << row.probe << " tapped on the last frame of the movement (frame " << w.frames << ")";
      }
    }
  }
}

// Every room of the list, played from a new game.
struct EveryRoom : Answers, ::testing::WithParamInterface<int> {
  void SetUp() override {
    GameFixture::SetUp();
    playRoom(GetParam());
  }
  void closeAll() {
    for (int i = 0; i < 3 && lvl()->room().openZoom() != 0; ++i) close();
  }
  static bool reacts(const platform::Clip& c) {
    return c.hasAnyHandler(platform::PointerKind::Click) || c.hasAnyHandler(platform::PointerKind::Down);
  }
  // A point of the view shown where a press reaches nothing that reacts: on the open close-up
  // (or, with none open, the wall), or on no drawing at all. Searched on a grid of the view.
  std::optional<platform::Point> quietPoint() {
    std::string view = "Clip" + std::to_string(lvl()->room().sceneFrame() - 1);
    if (int n = lvl()->room().openZoom()) view += ".m" + std::to_string(n);
    const platform::Clip* shown = lvl()->levelClip().descendant(view);
    for (double y = 80; y <= 380; y += 20)
      for (double x = 20; x <= 660; x += 20) {
        const platform::Clip* hit = session->stage().hitTest(x, y);
        bool onView = hit == nullptr, quiet = true;
        for (const platform::Clip* c = hit; c && c != &lvl()->levelClip(); c = c->parent()) {
          if (reacts(*c)) quiet = false;
          if (c == shown) onView = true;
        }
        if (onView && quiet) return platform::Point{x, y};
      }
    return std::nullopt;
  }
  // A long press at a quiet point of the view outlines what the reveal key outlines there, and
  // something (at least the way on or back).
  void longPressShowsWhatTheKeyShows(const std::string& where) {
    SCOPED_TRACE(where);
    auto at = quietPoint();
    ASSERT_TRUE(at) << "no quiet point on the view";
    cmd("wait 1500");
    std::string xy = std::to_string(at->x) + " " + std::to_string(at->y);
    cmd("down " + xy);
    cmd("wait 620");
    EXPECT_TRUE(lvl()->room().outlinesShowing()) << "a long press at " << xy << " shows nothing";
    auto pressed = revealed(false), drops = revealed(true);
    cmd("up " + xy);
    cmd("wait 1500");
    cmd("key reveal");
    EXPECT_FALSE(revealed(false).empty());
    EXPECT_EQ(pressed, revealed(false)) << "a long press at " << xy;
    EXPECT_EQ(drops, revealed(true)) << "a long press at " << xy;
  }
};

// The look at what reacts works on every wall and in every close-up, by a long press as by the
// reveal key: on a wall whose paper lets presses through as on one that takes them.
TEST_P(EveryRoom, TheLookWorksOnEveryWallAndInEveryCloseUp) {
  const engine::RoomData& data = lvl()->room().data();
  for (int s = 1; s <= 3; ++s) {
    scene(s);
    longPressShowsWhatTheKeyShows("wall " + std::to_string(s));
  }
  for (int n = 1; n < int(data.zoomViews.size()); ++n) {
    if (data.zoomViews[size_t(n)].n == 0) continue;
    open(n);
    longPressShowsWhatTheKeyShows("close-up " + std::to_string(n));
    close();
  }
}

// Every lock that a tap opens as a sub-view (found from the room's data) is back on its closed
// view after the first Down, its zoom view still open, and shows it again when the view is
// opened again: a tap meant to open the lock never lands on its pieces.
TEST_P(EveryRoom, EveryLocksSubViewClosesOnTheFirstDown) {
  const engine::RoomData& data = lvl()->room().data();
  auto interiorLabel = [&](int n) {
    platform::Clip* in = lvl()->levelClip().descendant("Clip" + std::to_string(sceneOf(n)) + ".m" +
                                                       std::to_string(n) + "." + interior(n));
    return in ? in->currentLabel() : std::string("(no interior)");
  };
  int locks = 0;
  for (int n = 1; n < int(data.zoomViews.size()); ++n) {
    const engine::ZoomView& z = data.zoomViews[size_t(n)];
    if (!z.puzzle || !z.tap || !z.tap->setDown) continue;
    SCOPED_TRACE("zoom " + std::to_string(n));
    ++locks;
    open(n);
    ASSERT_EQ(interiorLabel(n), "a1");
    tapIn(n, "clickmc");
    cmd("frames 2");
    ASSERT_TRUE(lvl()->room().subViewOpen());
    close();
    EXPECT_EQ(lvl()->room().openZoom(), n);
    EXPECT_FALSE(lvl()->room().subViewOpen());
    EXPECT_EQ(interiorLabel(n), "a1") << "the lock stays open after Down";
    close();
    EXPECT_EQ(lvl()->room().openZoom(), 0) << "the second Down closes the view";
    open(n);
    EXPECT_EQ(interiorLabel(n), "a1") << "opened again, the view shows the lock open";
    close();
  }
  EXPECT_GT(locks, 0) << "no lock in a sub-view";
}

// A tap made at once after a view changed, before the next frame, lands on the view as that
// frame shows it: the wall's hotspot just left by Down, a close-up's flap just opened, the
// inspected item just shown.
TEST_P(EveryRoom, ATapAtOnceAfterAViewChangesIsTaken) {
  const engine::RoomData& data = lvl()->room().data();
  auto label = [&](const std::string& below) {
    platform::Clip* c = lvl()->levelClip().descendant(below);
    return c ? c->currentLabel() : std::string("(none)");
  };
  auto reacts = [&](const std::string& below) {
    platform::Clip* c = lvl()->levelClip().descendant(below);
    return c && EveryRoom::reacts(*c);
  };
  for (int n = 1; n < int(data.zoomViews.size()); ++n) {
    if (data.zoomViews[size_t(n)].n == 0) continue;
    SCOPED_TRACE("zoom " + std::to_string(n));
    std::string inside = "Clip" + std::to_string(sceneOf(n)) + ".m" + std::to_string(n) + "." + interior(n);
    open(n);
    bool flap = reacts(inside + ".clickmc");
    // Closed and tapped again at once: the hotspot left by Down opens again.
    cmd("tap DownBtn");
    cmd("tap m" + std::to_string(n));
    ASSERT_EQ(lvl()->room().openZoom(), n) << "the tap right after Down did nothing";
    if (flap) {
      cmd("tap DownBtn");
      cmd("frames 3");
      cmd("tap m" + std::to_string(n));
      ASSERT_EQ(label(inside), "a1");
      tapIn(n, "clickmc");
      EXPECT_NE(label(inside), "a1") << "the flap tapped right after the view opened did nothing";
      cmd("wait 3000");
    }
    closeAll();
  }
  // Each inspected item that a tap opens: tapped at once after the window shows it.
  for (int i = 1; i < int(data.inspectionViews.size()); ++i) {
    if (!data.inspectionViews[size_t(i)].tap) continue;
    int k = data.inWinItems[size_t(i)];
    SCOPED_TRACE("inspected item " + std::to_string(k));
    lvl()->give(k);
    showIcon(k);
    cmd("tap md" + std::to_string(k));
    std::string view = "IN_WIN_PAN.in_" + std::to_string(i);
    cmd("tap " + view + ".clickmc");
    EXPECT_NE(label(view), "a1") << "the tap right after the window opened did nothing";
    cmd("wait 3000");
    closeWindow();
  }
}

INSTANTIATE_TEST_SUITE_P(Rooms, EveryRoom, ::testing::ValuesIn(shippedLevels()),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
