// The shell's screen flow, the level controller's start and set-up, timer and score, and the
// level end, played through the driver on the shipped assets.
#include <fstream>

#include "tests/game_fixture.h"
#include "tests/temp_dir.h"

namespace {

using ShellFlow = GameFixture;

TEST_F(ShellFlow, LoaderStandsOneSecondOnItsFirstLabelThenPlaysToThePlayPage) {
  EXPECT_EQ(mainLabel(), "a1");
  cmd("wait 990");
  EXPECT_EQ(cmd("find mainloadmc")["frame"], 1);
  cmd("wait 100");
  EXPECT_GT(cmd("find mainloadmc")["frame"].get<int>(), 1);
  EXPECT_EQ(cmd("dump")["input"], false);  // blocked while the loader plays
  cmd("wait 4000");
  EXPECT_EQ(mainLabel(), "a2");
  auto d = cmd("dump");
  EXPECT_EQ(d["input"], true);
  EXPECT_EQ(d["shell"]["onLoaderStart"], true);
}

TEST_F(ShellFlow, PlayNextAndTheLevelSelectWithItsLocks) {
  toLevelSelect();
  EXPECT_EQ(cmd("find L1")["frame"], 1);
  EXPECT_EQ(cmd("find L2")["frame"], 2);
  EXPECT_EQ(cmd("find L3")["frame"], 2);
  auto d = cmd("dump");
  EXPECT_EQ(d["sounds"], nlohmann::json::parse(R"(["Button","Button"])"));
  EXPECT_EQ(d["shell"]["GAME_ONCE"], true);

  // A locked level clicks like every button, shows the unlock prompt and says what it asks,
  // and stays on the level select; the prompt's buttons click too.
  cmd("tap L2");
  EXPECT_EQ(mainLabel(), "a4");
  EXPECT_EQ(cmd("find level_ad")["bounds"][1].get<double>() > -100, true);
  d = cmd("dump");
  EXPECT_EQ(d["sounds"].size(), 3u);
  EXPECT_EQ(d["sounds"].back(), "Button");
  ASSERT_FALSE(d["spoken"].empty());
  EXPECT_EQ(d["spoken"].back(), "This level is locked. Watch a short video to unlock it?");
  cmd("tap levelNo");
  EXPECT_LT(cmd("find level_ad")["bounds"][1].get<double>(), -300);
  EXPECT_EQ(mainLabel(), "a4");
  EXPECT_EQ(cmd("dump")["sounds"].size(), 4u);
  cmd("tap L2");
  cmd("tap levelYes");
  EXPECT_EQ(cmd("dump")["sounds"].size(), 6u) << "the tile and Yes";
  cmd("wait 1000");
  // An unlocked level clicks as it starts.
  cmd("tap L2");
  EXPECT_EQ(mainLabel(), "a5");
  EXPECT_EQ(cmd("dump")["sounds"].size(), 7u);
}

TEST_F(ShellFlow, PrivacyButtonOpensTheAddressFromTheSettings) {
  cmd("wait 4500");
  cmd("tap play_btn");
  cmd("tap PrivacyClip");
  auto d = cmd("dump");
  EXPECT_EQ(d["urls"], nlohmann::json::array({pageUrl("privacy.html")}));
  EXPECT_EQ(d["sounds"].size(), 2u);
}

// A link the browser does not open (here: a page the page folder lacks) is kept in `dump`
// and told on stderr, as the desktop tells it; nothing reaches the browser.
TEST_F(ShellFlow, ALinkNotOpenedIsToldInTheDumpAndOnStderr) {
  TempDir none{"er-no-pages", true};
  session->browser.setPageFolder(none.path);
  cmd("wait 4500");
  cmd("tap play_btn");
  testing::internal::CaptureStderr();
  cmd("tap PrivacyClip");
  std::string err = testing::internal::GetCapturedStderr();
  auto d = cmd("dump");
  EXPECT_EQ(d["urls"], nlohmann::json::array());
  ASSERT_EQ(d["refused"].size(), 1u) << d["refused"];
  std::string why = d["refused"][0];
  EXPECT_NE(why.find("not opening the game's page \"privacy.html\": no page "), std::string::npos) << why;
  EXPECT_EQ(err, "escape-room: " + why + "\n");
  EXPECT_EQ(d["sounds"].size(), 2u);  // the press itself goes on as ever
}

TEST_F(ShellFlow, LevelStartPageThenPlayRunsTimeAndScore) {
  toLevelSelect();
  cmd("tap L1");
  EXPECT_EQ(mainLabel(), "a5");
  cmd("wait 3000");
  EXPECT_EQ(levelClip().currentLabel(), "PLAYPAGE");
  EXPECT_EQ(cmd("find LOADBTN")["frame"], 1);  // nothing saved
  auto lvl = cmd("dump")["level"];
  ASSERT_FALSE(lvl.is_null());
  EXPECT_EQ(lvl["TIMECNT"], 480);
  cmd("tap Play_level");
  EXPECT_EQ(levelClip().currentFrame(), 2);
  EXPECT_EQ(cmd("dump")["shell"]["GAME_STARTED"], true);
  cmd("wait 3000");
  lvl = cmd("dump")["level"];
  EXPECT_EQ(lvl["TIMECNT"], 477);
  EXPECT_EQ(lvl["Score"], 21);
  EXPECT_EQ(cmd("find TimeTxt")["text"], "477");
  EXPECT_EQ(cmd("find Scoretxt")["text"], "21");
}

// A saved game whose countdown is at 2: the countdown passes 1 and starts again at 480.
TEST_F(ShellFlow, CountdownGoesFromOneTo480AndNeverShowsZero) {
  toLevelSelect();
  playLevel(1);
  cmd("background");  // saves the level
  std::string file = (stores / "survival_01.json").string();
  std::string text;
  ASSERT_TRUE(platform::reader::readFile(file, 1 << 20, text).empty());
  nlohmann::json saved = nlohmann::json::parse(text);
  saved["keys"]["TIMECNT"] = 2;
  std::ofstream(file) << saved.dump();
  start();
  toLevelSelect();
  cmd("tap L1");
  cmd("wait 3000");
  cmd("tap LOADBTN");
  ASSERT_EQ(level(1)->timeLeft(), 2);
  cmd("wait 1000");
  EXPECT_EQ(level(1)->timeLeft(), 1);
  cmd("wait 1000");
  EXPECT_EQ(level(1)->timeLeft(), 480);
  EXPECT_EQ(cmd("find TimeTxt")["text"], "480");
  cmd("wait 1000");
  EXPECT_EQ(level(1)->timeLeft(), 479);
}

// Each way the player pauses a level in play: time and score stand still, and go on from where
// they stood once it is over. (The hint's pause lasts one press: the level tests hold it.)
TEST_F(ShellFlow, TicksPassWithoutEffectWhilePaused) {
  toLevelSelect();
  playLevel(1);
  struct Pause {
    const char* by;
    std::vector<std::string> begin, end;
  } pauses[] = {{"the home prompt", {"tap HOME_BTN"}, {"tap hmeNoBtn"}},
                {"the background", {"background"}, {"foreground"}},
                {"no network", {"network off"}, {"network on"}}};
  auto* lvl = level(1);
  for (auto& p : pauses) {
    int time = lvl->timeLeft(), score = lvl->score();
    for (auto& c : p.begin) cmd(c);
    cmd("wait 3000");
    EXPECT_EQ(lvl->timeLeft(), time) << p.by;
    EXPECT_EQ(lvl->score(), score) << p.by;
    for (auto& c : p.end) cmd(c);
    cmd("wait 1000");
    EXPECT_EQ(lvl->timeLeft(), time - 1) << p.by;  // not made up later
  }
}

TEST_F(ShellFlow, SameLevelTwiceMakesANewControllerAndTheOldOneFallsSilent) {
  toLevelSelect();
  playLevel(1);
  cmd("wait 2000");
  ASSERT_EQ(level(1)->score(), 14);
  // Back to the level select as the shell's Level_next goes, the level still in play.
  session->stage().root().gotoAndStop("a4");
  EXPECT_EQ(mainLabel(), "a4");
  EXPECT_EQ(cmd("dump")["shell"]["GAME_STARTED"], false);
  cmd("tap L1");
  cmd("frames 1");  // the level holder's script creates the controller
  ASSERT_NE(level(1), nullptr);
  EXPECT_EQ(level(1)->score(), 0);  // a fresh controller
  cmd("wait 3000");  // the old controller's timers are gone with it
  EXPECT_EQ(session->runtime().clock().pending(), 0u);
  cmd("tap Play_level");
  cmd("wait 2000");
  EXPECT_EQ(level(1)->score(), 14);
  EXPECT_EQ(session->runtime().clock().pending(), 2u);  // only the new gid and tInt
}

// The level's end, on the fourth room: its key opens its exit door.
struct LevelEnd : GameFixture {
  lifecycle::LevelController* lvl = nullptr;
  void SetUp() override {
    fourthRoom = true;
    GameFixture::SetUp();
    toLevelSelect();
    playLevel(fourth_room::number());
    lvl = level(fourth_room::number());
  }
  platform::Clip& levelClip() { return GameFixture::levelClip(fourth_room::number()); }
  // The door starts to open (the level is over: input off), then stands open (the pause).
  void openDoor() {
    openFourthRoomsDoor();
    ASSERT_TRUE(waitFor([&] { return shellField("LevelCompletbg") == true; }, 2000));
    EXPECT_EQ(cmd("dump")["input"], false);
    for (int i = 0; i < 48 && cmd("find nMc")["label"] != "a2"; ++i) cmd("frames 1");
    ASSERT_EQ(cmd("find nMc")["label"], "a2");
  }
};

TEST_F(LevelEnd, TheAdvertPauseEndsOnTheLevelCompletePage) {
  openDoor();
  cmd("wait 3000");
  EXPECT_EQ(levelClip().currentLabel(), "FinalPage");
  auto d = cmd("dump");
  EXPECT_EQ(d["input"], true);
  EXPECT_EQ(d["shell"]["GAME_STARTED"], false);
  EXPECT_EQ(d["level"]["TIMECNT"], 480);
  EXPECT_EQ(d["level"]["HIT_ID_ARR"][3], 0);  // the page's reset cleared the flags
  EXPECT_EQ(cmd("find total_txt")["text"], std::to_string(lvl->score()));
  EXPECT_EQ(cmd("find nMc")["label"], "a1");
  int score = lvl->score();
  cmd("wait 3000");
  EXPECT_EQ(lvl->score(), score);  // the timers stopped with the level
}

TEST_F(LevelEnd, AgainReturnsToTheStartPageAndKeepsTheScore) {
  openDoor();
  cmd("wait 3000");
  int score = lvl->score();
  cmd("tap again_btn");
  EXPECT_EQ(levelClip().currentLabel(), "PLAYPAGE");
  cmd("wait 100");
  EXPECT_EQ(cmd("find LOADBTN")["frame"], 1);
  cmd("tap Play_level");
  cmd("wait 1000");
  EXPECT_EQ(lvl->timeLeft(), 479);
  EXPECT_EQ(lvl->score(), score + 7);
  EXPECT_EQ(shellField("LevelCompletbg"), false);
}

TEST_F(LevelEnd, NextGoesToTheLevelSelectAndDropsTheController) {
  openDoor();
  cmd("wait 3000");
  cmd("tap NextLevel");
  EXPECT_EQ(mainLabel(), "a4");
  EXPECT_EQ(level(fourth_room::number()), nullptr);
  cmd("wait 100");
  EXPECT_EQ(cmd("find L2")["frame"], 2);  // finishing a level unlocks nothing
}

// A game saved once the door had opened: continued, the door is built open and the level goes
// straight to its level-complete page.
TEST_F(LevelEnd, DoorBuiltAlreadyOpenGoesStraightToThePage) {
  openDoor();
  cmd("background");  // saved with the door's open flag set
  start();
  toLevelSelect();
  cmd("tap " + fourth_room::named("L"));
  cmd("wait 3000");
  cmd("tap LOADBTN");
  cmd("frames 3");
  EXPECT_EQ(levelClip().currentLabel(), "FinalPage");
  EXPECT_EQ(cmd("dump")["shell"]["GAME_STARTED"], false);
}

// The two ends of the pause: `ins` reaching its end, and the interstitial's follow-up 700 ms
// after it checked. Whichever comes second must not undo the player's Again.
TEST_F(LevelEnd, FollowUpAfterTheEndLeavesAgainAlone) {
  openDoor();
  cmd("wait 1500");
  shell().advertPauseFollowUp();  // as if an advert had been asked for at ins "a3"
  cmd("wait 600");           // ins reaches "a4": the page shows
  ASSERT_EQ(levelClip().currentLabel(), "FinalPage");
  cmd("tap again_btn");
  cmd("wait 1500");  // the follow-up's second 700 ms passes
  EXPECT_EQ(levelClip().currentLabel(), "PLAYPAGE");
  EXPECT_EQ(shellField("FinalAdShow"), false);
  EXPECT_EQ(shellField("adIsshowed"), true);
}

TEST_F(LevelEnd, FollowUpBeforeTheEndEndsThePauseOnce) {
  openDoor();
  cmd("wait 100");
  shell().advertPauseFollowUp();
  cmd("wait 700");
  ASSERT_EQ(levelClip().currentLabel(), "FinalPage");
  cmd("tap again_btn");
  cmd("wait 3000");  // ins was removed with the pause: it never reaches its end
  EXPECT_EQ(levelClip().currentLabel(), "PLAYPAGE");
}

}  // namespace
