// Save and resume, home, the network watch, the background, the system keys and the exit
// dialog, through the driver on the shipped assets.
#include <fstream>

#include "tests/game_fixture.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Saving : GameFixture {
  lifecycle::LevelController* lvl() { return level(1); }
  void inLevel() {
    toLevelSelect();
    playLevel(1);
    cmd("frames 2");
  }
  // A good save of level 1 on wall 1, changed by `change`, then a new process on its start
  // page: the store's error lines.
  std::vector<std::string> startPageOnASave(const std::function<void(platform::Store&)>& change) {
    inLevel();
    cmd("background");
    auto so = session->stores().open("survival_01");
    change(*so);
    EXPECT_TRUE(so->flush());
    std::vector<std::string> lines;
    start();
    session->stores().setErrorSink([&lines](const std::string& l) { lines.push_back(l); });
    toLevelSelect();
    cmd("tap L1");
    cmd("wait 3000");
    session->stores().setErrorSink({});
    return lines;
  }
  // A new process on the same store folder, brought to level 1's start page.
  void restartToStartPage() {
    start();
    toLevelSelect();
    cmd("tap L1");
    cmd("wait 3000");
  }
  std::vector<std::string> storeFiles() {
    std::vector<std::string> out;
    if (fs::exists(stores))
      for (auto& e : fs::directory_iterator(stores)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(Saving, HomeSavesAndContinueRestoresSceneInventoryTimeAndScore) {
  inLevel();
  cmd("tap RightBtn");
  cmd("wait 5000");
  lvl()->give(7);
  lvl()->give(3);
  lvl()->setFlag(5);
  int time = lvl()->timeLeft(), score = lvl()->score();
  cmd("tap HOME_BTN");
  EXPECT_EQ(cmd("find HomeMc")["visible"], true);
  cmd("wait 3000");  // time and score stand still while the prompt is open
  EXPECT_EQ(lvl()->timeLeft(), time);
  cmd("tap hmeYesBtn");
  EXPECT_EQ(mainLabel(), "a4");
  EXPECT_EQ(level(1), nullptr);
  EXPECT_EQ(storeFiles(), std::vector<std::string>{"survival_01.json"});

  restartToStartPage();
  EXPECT_EQ(cmd("find LOADBTN")["frame"], 2);
  cmd("tap LOADBTN");
  EXPECT_EQ(levelClip().currentLabel(), "a2");
  EXPECT_EQ(lvl()->room().panel(), (std::vector<int>{7, 3}));
  EXPECT_EQ(lvl()->room().flag(5), 1);
  EXPECT_EQ(lvl()->timeLeft(), time);
  EXPECT_EQ(lvl()->score(), score);
  cmd("wait 1000");
  EXPECT_EQ(lvl()->timeLeft(), time - 1);  // the stored time runs on from the first tick
}

// A pickup writes the game at once; what moves after it (the wall, time and score) reaches the
// store only with the next save. Home's Yes is one: leaving by it keeps the wall and the clocks
// as they stood at Yes, not as they stood at the last pickup.
TEST_F(Saving, HomesYesSavesTheWallTimeAndScoreReachedSinceTheLastPickup) {
  inLevel();
  cmd("tap m4");
  cmd("frames 2");
  cmd("tap obj9_0");  // the hammer: written at once
  cmd("wait 700");
  auto onDisk = [&] {
    std::ifstream in(stores / "survival_01.json");
    return in ? json::parse(in)["keys"] : json();
  };
  const json atPickup = onDisk();
  ASSERT_EQ(atPickup["GME_ARRAY"], json::array({9}));
  cmd("tap DownBtn");
  cmd("frames 2");
  cmd("tap RightBtn");
  cmd("frames 2");
  cmd("wait 6000");
  const int time = lvl()->timeLeft(), score = lvl()->score();
  ASSERT_EQ(lvl()->room().sceneFrame(), 3);
  ASSERT_NE(atPickup["GME_FRAME"], 3);
  ASSERT_NE(atPickup["Score"], score);
  cmd("tap HOME_BTN");
  cmd("tap hmeYesBtn");
  const json atYes = onDisk();
  EXPECT_EQ(atYes["GME_FRAME"], 3);
  EXPECT_EQ(atYes["Score"], score);
  EXPECT_EQ(atYes["TIMECNT"], time);
  EXPECT_EQ(atYes["GME_ARRAY"], json::array({9}));
  restartToStartPage();
  cmd("tap LOADBTN");
  EXPECT_EQ(lvl()->room().sceneFrame(), 3);
  EXPECT_EQ(lvl()->score(), score);
  EXPECT_EQ(lvl()->timeLeft(), time);
}

TEST_F(Saving, HomeThenNoGoesOnWhereItStood) {
  inLevel();
  cmd("wait 2000");
  cmd("tap HOME_BTN");
  int time = lvl()->timeLeft();
  cmd("wait 2000");
  cmd("tap hmeNoBtn");
  EXPECT_EQ(cmd("find HomeMc")["visible"], false);
  cmd("wait 1000");
  EXPECT_EQ(lvl()->timeLeft(), time - 1);
}

TEST_F(Saving, BackgroundSavesStopsSoundAndTheNextLaunchOffersContinue) {
  inLevel();
  cmd("wait 2000");
  int score = lvl()->score();
  cmd("background");
  EXPECT_EQ(shellField("GAME_DEACTIVE"), true);
  cmd("wait 3000");
  EXPECT_EQ(lvl()->score(), score);
  EXPECT_GT(session->sound.stops, 0);
  restartToStartPage();
  EXPECT_EQ(cmd("find LOADBTN")["frame"], 2);
  cmd("tap LOADBTN");
  EXPECT_EQ(lvl()->score(), score);
}

TEST_F(Saving, PlayThrowsTheSaveAwayButKeepsItsTimeAndScore) {
  inLevel();
  cmd("wait 4000");
  lvl()->setFlag(2);
  int time = lvl()->timeLeft(), score = lvl()->score();
  cmd("background");
  restartToStartPage();
  cmd("tap Play_level");
  EXPECT_EQ(lvl()->room().flag(2), 0);
  EXPECT_EQ(lvl()->timeLeft(), time);
  EXPECT_EQ(lvl()->score(), score);
  EXPECT_EQ(session->stores().open("survival_01")->size(), 0u);
}

TEST_F(Saving, TheThreeStoresAreIndependent) {
  inLevel();
  cmd("background");
  for (const char* other : {"survival_02", "survival_03"})
    EXPECT_EQ(session->stores().open(other)->size(), 0u) << other;
  EXPECT_EQ(session->stores().open("survival_01")->size(), 17u);
  EXPECT_EQ(session->stores().open("survival_01")->keys().front(), "SameCount");
}

// One row per kind of damage; each gives the start page of an empty store, keeps the file
// aside and says once which store and key were wrong.
TEST_F(Saving, ADamagedSaveIsKeptAsideAndTheLevelStartsNew) {
  struct Row {
    const char* damage;
    const char* key;
    platform::Value value;
  } rows[] = {
      {"a scene frame outside 2..4", "GME_FRAME", 7},
      {"an open zoom of another scene", "GME_TOPCOUNT", 15},
      {"an open zoom beyond the room", "GME_TOPCOUNT", 99},
      {"an inventory entry that is no item", "GME_ARRAY", platform::Value::List{3, 25}},
      {"an item twice in the inventory", "GME_ARRAY", platform::Value::List{3, 3}},
      {"a time of 0", "TIMECNT", 0},
      {"a flag of 2", "HIT_ID_ARR", platform::Value::List{"", 2}},
      {"a flag table of the wrong length", "COMPLETE_ARR", platform::Value::List{"", 0, 1}},
      {"a negative score", "Score", -7},
      {"a text where a number goes", "TIMECNT", "480"},
      {"a number where a flag goes", "GameComplete", 1},
      {"a taken row without its placeholder", "OBJECTTAKE_ARR", platform::Value::List{"", 1}},
      {"an item in the panel that was never taken", "GME_ARRAY", platform::Value::List{3}},
  };
  for (auto& row : rows) {
    TearDown();
    SetUp();
    auto lines = startPageOnASave([&](platform::Store& so) { so.set(row.key, row.value); });
    EXPECT_EQ(cmd("find LOADBTN")["frame"], 1) << row.damage;
    ASSERT_EQ(lines.size(), 1u) << row.damage;
    EXPECT_NE(lines[0].find("survival_01"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(row.key), std::string::npos) << row.damage << ": " << lines[0];
    auto files = storeFiles();
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](auto& f) { return f.find("damaged") != std::string::npos; }),
              1)
        << row.damage;
    cmd("tap Play_level");  // a new game, with the damaged file still kept
    EXPECT_EQ(lvl()->room().flag(1), 0);
  }
}

// Each range of the check at its edges: the last value in is loaded, the first one out is
// refused (the file kept aside, Continue greyed).
TEST_F(Saving, TheSaveCheckAcceptsTheEdgesOfEachRangeAndRefusesTheValuesJustOutside) {
  using L = platform::Value::List;
  auto table = [](size_t entries) {
    L t(entries + 1, platform::Value(0));
    t[0] = platform::Value(std::string());
    return t;
  };
  struct Row {
    const char* what;
    int frame;  // the saved scene frame
    const char* key;
    platform::Value value;
    bool loads;
  } rows[] = {
      {"scene frame 1", 1, "GME_TOPCOUNT", 0, false},
      {"scene frame 2, the first", 2, "GME_TOPCOUNT", 0, true},
      {"scene frame 4, the last", 4, "GME_TOPCOUNT", 0, true},
      {"scene frame 5", 5, "GME_TOPCOUNT", 0, false},
      {"wall 2 with its first zoom open", 3, "GME_TOPCOUNT", 10, true},
      {"wall 2 with its last zoom open", 3, "GME_TOPCOUNT", 20, true},
      {"wall 2 with the last zoom of wall 1 open", 3, "GME_TOPCOUNT", 9, false},
      {"wall 2 with an open zoom of wall 1", 3, "GME_TOPCOUNT", 5, false},
      {"wall 2 with the first zoom of wall 3 open", 3, "GME_TOPCOUNT", 21, false},
      {"a zoom table of its 28 entries", 2, "COMPLETE_ARR", table(28), true},
      {"a zoom table one longer than its count", 2, "COMPLETE_ARR", table(29), false},
      {"a flag table one longer than its count", 2, "HIT_ID_ARR", table(42), false},
      {"time 1, the least", 2, "TIMECNT", 1, true},
      {"time 480, the most", 2, "TIMECNT", 480, true},
      {"time 481", 2, "TIMECNT", 481, false},
      {"SameCount 100000, the most", 2, "SameCount", 100000.0, true},
      {"SameCount just above 100000", 2, "SameCount", 100000.5, false},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.what);
    TearDown();
    SetUp();
    auto lines = startPageOnASave([&](platform::Store& so) {
      so.set("GME_FRAME", row.frame);
      so.set(row.key, row.value);
    });
    EXPECT_EQ(cmd("find LOADBTN")["frame"], row.loads ? 2 : 1);
    EXPECT_EQ(lines.size(), row.loads ? 0u : 1u) << (lines.empty() ? "" : lines[0]);
    auto files = storeFiles();
    EXPECT_EQ(files, std::vector<std::string>{row.loads ? "survival_01.json"
                                                        : "survival_01.damaged-1.json"});
    if (!row.loads) continue;
    cmd("tap LOADBTN");
    json level = cmd("dump")["level"];
    EXPECT_EQ(level["GME_FRAME"], row.frame);
    if (std::string(row.key) != "SameCount") {
      EXPECT_EQ(level[row.key], row.value.toJson());
    }
  }
}

TEST_F(Saving, AValidSaveLoadsExactlyAsWritten) {
  inLevel();
  for (int k : {24, 1, 12}) lvl()->give(k);
  lvl()->setFlag(1);
  cmd("tap RightBtn");
  cmd("tap RightBtn");  // wall 3: zoom 22 is finished, item 1 being taken
  ASSERT_TRUE(lvl()->room().finished(22));
  lvl()->save();
  json before = cmd("dump")["level"];
  restartToStartPage();
  json after = cmd("dump")["level"];
  for (const char* k : {"GME_ARRAY", "OBJECTTAKE_ARR", "COMPLETE_ARR", "HIT_ID_ARR",
                        "ZOOM_COMPLETE_ARR", "GME_BTNARR", "TIMECNT", "Score", "GME_FRAME",
                        "GME_TOPCOUNT", "GME_STARTED"})
    EXPECT_EQ(after[k], before[k]) << k;
}

// Closing zoom 4 once its hammer is taken makes it finished at the scene entry of the next
// frame, with input on. A save in that frame writes what the game shows once it settles, so
// that the game continued from it, the file and the live game agree.
// Saves the game wrote before its state was one value with one key table
// (tests/fixtures/saves, one a level, each with a zoom view open or an item held): each loads
// as it stands, Continue brings the player back to it, and a save taken at once writes the
// same file again, byte for byte.
TEST_F(Saving, SavesWrittenByEarlierVersionsLoadAndAreWrittenAgainAsTheyWere) {
  int saves = 0;
  for (const auto& row : app::shippedRooms().rows()) {
    const std::string name = row.room().storeName;
    SCOPED_TRACE(name);
    fs::path fixture = fs::path(ER_TEST_FIXTURES) / "saves" / (name + ".json");
    if (!fs::exists(fixture)) continue;  // a room added since
    ++saves;
    std::string text;
    ASSERT_EQ(platform::reader::readFile(fixture, 1 << 20, text), "");
    const json keys = json::parse(text)["keys"];
    fs::remove_all(stores);
    fs::create_directories(stores);
    fs::copy_file(fixture, stores / (name + ".json"));
    start();
    toLevelSelect();
    const std::string button = "L" + std::to_string(row.level);
    if (row.unlock != engine::Unlock::Open) {
      cmd("tap " + button);
      cmd("tap levelYes");
      cmd("wait 1000");
    }
    cmd("tap " + button);
    cmd("wait 3000");
    lifecycle::LevelController* l = level(row.level);
    ASSERT_NE(l, nullptr);
    json loaded;
    l->dumpSaved(loaded);
    EXPECT_EQ(loaded, keys);
    cmd("tap LOADBTN");
    cmd("frames 2");
    EXPECT_EQ(l->room().sceneFrame(), keys["GME_FRAME"]);
    EXPECT_EQ(l->room().openZoom(), keys["GME_TOPCOUNT"]);
    EXPECT_EQ(l->room().panel(), keys["GME_ARRAY"].get<std::vector<int>>());
    l->save();
    std::string again;
    platform::reader::readFile(stores / (name + ".json"), 1 << 20, again);
    EXPECT_EQ(again, text);
  }
  EXPECT_EQ(saves, 3);
}

// A save whose panel holds an item that its taken flags say was never taken (item 6 of
// level 2, tests/fixtures/saves/damaged): each key reads, but together they make no game the
// player could have played to. It is damaged like any other: kept aside as it is, told on the
// start page and on stderr, and the level starts anew.
TEST_F(Saving, ASaveHoldingAnItemNeverTakenIsKeptAsideAndTold) {
  const fs::path fixture = fs::path(ER_TEST_FIXTURES) / "saves" / "damaged" / "survival_02-held-not-taken.json";
  std::string text;
  ASSERT_EQ(platform::reader::readFile(fixture, 1 << 20, text), "");
  fs::create_directories(stores);
  fs::copy_file(fixture, stores / "survival_02.json");
  start();
  std::vector<std::string> lines;
  session->stores().setErrorSink([&lines](const std::string& l) { lines.push_back(l); });
  toLevelSelect();
  toStartPageOf(2);
  EXPECT_EQ(cmd("find LOADBTN")["frame"], 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("GME_ARRAY holds item 6, which OBJECTTAKE_ARR marks as not taken"), std::string::npos)
      << lines[0];
  EXPECT_EQ(storeFiles(), std::vector<std::string>{"survival_02.damaged-1.json"});
  std::string aside;
  platform::reader::readFile(stores / "survival_02.damaged-1.json", 1 << 20, aside);
  EXPECT_EQ(aside, text);
  json notice = cmd("dump")["shell"]["storeNotice"];
  ASSERT_TRUE(notice.is_string()) << notice;
  EXPECT_NE(notice.get<std::string>().find("survival_02.damaged-1.json"), std::string::npos) << notice;
  cmd("tap Play_level");
  EXPECT_TRUE(level(2)->room().panel().empty());
}

TEST_F(Saving, ASaveBeforeTheSceneEntryThatFinishesAZoomAgreesWithTheGameContinuedFromIt) {
  inLevel();
  cmd("tap m4");
  cmd("frames 2");
  cmd("tap obj9_0");
  cmd("wait 700");
  cmd("tap DownBtn");
  ASSERT_EQ(cmd("dump")["input"], true);
  lvl()->save();
  json file;
  auto so = session->stores().open("survival_01");
  for (const std::string& k : so->keys()) file[k] = so->get(k)->toJson();
  EXPECT_EQ(file["COMPLETE_ARR"][4], 1);
  cmd("frames 2");
  json live;
  lvl()->dumpSaved(live);
  EXPECT_EQ(live["COMPLETE_ARR"], file["COMPLETE_ARR"]) << "the live game, settled";
  restartToStartPage();
  cmd("tap LOADBTN");
  json continued;
  lvl()->dumpSaved(continued);
  for (const auto& [k, v] : file.items()) EXPECT_EQ(continued[k], v) << k;
}

TEST_F(Saving, OfflineTheGamePausesBehindThePopupWhoseButtonSavesAndQuits) {
  inLevel();
  cmd("wait 1000");
  int score = lvl()->score();
  cmd("network off");
  EXPECT_EQ(shellField("gameInterPause"), true);
  EXPECT_EQ(cmd("find popUp")["visible"], false);
  cmd("wait 1000");
  EXPECT_EQ(cmd("find popUp")["visible"], true);
  EXPECT_EQ(lvl()->score(), score);
  cmd("network on");
  EXPECT_EQ(cmd("find popUp")["visible"], false);
  EXPECT_EQ(shellField("gameInterPause"), false);
  cmd("network off");
  cmd("wait 1000");
  cmd("wait 1000");
  lvl()->setFlag(3);
  cmd("tap okBtn");
  EXPECT_EQ(session->lifecycle.quitRequested(), true);
  restartToStartPage();
  cmd("tap LOADBTN");
  EXPECT_EQ(lvl()->room().flag(3), 1);  // progress since the last save was kept
}

TEST_F(Saving, HintOpensTheLevelsWalkthroughAndTimeRunsOn) {
  inLevel();
  cmd("tap HINT_BTN");
  EXPECT_EQ(cmd("dump")["urls"], json::array({pageUrl("walkthrough/level1.html#step-1")}));
  EXPECT_EQ(shellField("HINT_PRESSED"), false);
  int time = lvl()->timeLeft();
  cmd("wait 1000");
  EXPECT_EQ(lvl()->timeLeft(), time - 1);
}

struct Keys : Saving {};

TEST_F(Keys, BackDuringTheFirstPartOfTheLoaderQuits) {
  cmd("wait 500");
  cmd("key back");
  EXPECT_TRUE(session->lifecycle.quitRequested());
}

TEST_F(Keys, BackAfterTheLoaderOpensTheDialogAndNoResumes) {
  cmd("wait 4500");
  auto a = cmd("key back");
  EXPECT_EQ(a["suppressed"], true);
  EXPECT_GT(cmd("find ext_level")["bounds"][1].get<double>(), -100);
  EXPECT_EQ(shellField("isBackground"), true);
  cmd("tap exNo");
  EXPECT_LT(cmd("find ext_level")["bounds"][1].get<double>(), -300);
  EXPECT_EQ(shellField("BackPressed"), false);
  EXPECT_FALSE(session->lifecycle.quitRequested());
}

TEST_F(Keys, BackInALevelWithoutAdvertsOpensTheDialogAtOnce) {
  inLevel();
  cmd("wait 1000");
  cmd("key menu");
  EXPECT_EQ(shellField("isBackground"), true);
  EXPECT_GT(cmd("find ext_level")["bounds"][1].get<double>(), -100);
  EXPECT_EQ(session->stores().open("survival_01")->size(), 17u);  // saved as the dialog opened
  cmd("tap exNo");
  EXPECT_EQ(cmd("dump")["input"], true);
  EXPECT_EQ(shellField("BackPressed"), false);
  int time = lvl()->timeLeft();
  cmd("wait 1000");
  EXPECT_EQ(lvl()->timeLeft(), time - 1);
}

TEST_F(Keys, YesSavesAndQuitsAndTheNextLaunchOffersContinue) {
  inLevel();
  cmd("wait 1000");
  lvl()->setFlag(4);
  cmd("key back");
  cmd("tap exYes");
  EXPECT_TRUE(session->lifecycle.quitRequested());
  restartToStartPage();
  cmd("tap LOADBTN");
  EXPECT_EQ(lvl()->room().flag(4), 1);
}

// Opening the dialog saves, and the level's time and score run on behind it: Yes saves what
// they are at Yes, not what the opening wrote.
TEST_F(Keys, YesSavesTheLevelAsItStandsAtYesNotAsTheDialogOpened) {
  inLevel();
  cmd("wait 1000");
  cmd("key back");
  auto so = session->stores().open("survival_01");
  ASSERT_EQ(so->size(), 17u);
  const platform::Value opened = *so->get("Score");
  cmd("wait 3000");
  const int atYes = lvl()->score();
  ASSERT_GT(atYes, opened.asInt()) << "the score no longer runs behind the dialog";
  lvl()->setFlag(6);
  cmd("tap exYes");
  ASSERT_TRUE(session->lifecycle.quitRequested());
  EXPECT_EQ(*so->get("Score"), platform::Value(atYes));
  restartToStartPage();
  cmd("tap LOADBTN");
  EXPECT_EQ(lvl()->score(), atYes);
  EXPECT_EQ(lvl()->room().flag(6), 1);
}

}  // namespace

namespace {

// The fourth room's short play (a pickup, then the key into the door's lock), counting the
// writes of its store.
struct KeptOnEveryChange : GameFixture {
  int writes = 0;
  KeptOnEveryChange() { fourthRoom = true; }
  void SetUp() override {
    GameFixture::SetUp();
    countWrites();
  }
  void countWrites() {
    writes = 0;
    session->stores().setSystemCalls([this](const platform::SystemCall& c) {
      if (c.call == platform::SysCall::Rename) ++writes;
      return 0;
    });
  }
  // What the store's file holds now, as the next launch reads it.
  json onDisk() {
    std::ifstream in(stores / (fourth_room::data().storeName + ".json"));
    return in ? json::parse(in)["keys"] : json();
  }
};

}  // namespace

TEST_F(KeptOnEveryChange, EachPickupAndUseIsWrittenOnceAndNothingElseWrites) {
  toLevelSelect();
  playLevel(fourth_room::number());
  takeFourthRoomsKey();
  EXPECT_EQ(writes, 1) << "the pickup alone (opening its view changed nothing kept), before its answer";
  EXPECT_EQ(onDisk()["GME_ARRAY"], json::array({1}));
  cmd("wait 3000");  // time and score move every second: no write of their own
  EXPECT_EQ(writes, 1);
  cmd("tap DownBtn");
  cmd("frames 2");
  cmd("tap m2");
  cmd("frames 2");
  cmd("drag md1 m2_1.hitMc");
  // Defect: the flag went out in one write and the item's leaving the panel in another.
  EXPECT_EQ(writes, 2) << "the use: its flag and the item gone, in one write";
  EXPECT_EQ(onDisk()["GME_ARRAY"], json::array());
  EXPECT_EQ(onDisk()["HIT_ID_ARR"], cmd("dump")["level"]["HIT_ID_ARR"]);
}

TEST_F(KeptOnEveryChange, AGameEndedRightAfterAPickupContinuesWithTheItem) {
  toLevelSelect();
  playLevel(fourth_room::number());
  takeFourthRoomsKey();
  start();  // no Home, no background, no exit: the process is gone
  toLevelSelect();
  cmd("tap " + fourth_room::named("L"));
  cmd("wait 3000");
  EXPECT_EQ(cmd("find LOADBTN")["frame"], 2);
  cmd("tap LOADBTN");
  EXPECT_TRUE(level(fourth_room::number())->room().inPanel(1));
  countWrites();
  cmd("wait 2000");
  EXPECT_EQ(writes, 0) << "continuing writes nothing until something changes";
}
