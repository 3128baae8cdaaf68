// Advert coordination through the driver, each flow with the ad network unsupported, filling
// and not filling: every flow must reach its screen, whatever the adverts do.
#include <algorithm>

#include "tests/game_fixture.h"

namespace {

using nlohmann::json;

class Adverts : public GameFixture, public ::testing::WithParamInterface<const char*> {
 public:
  void SetUp() override {
    adsMode = GetParam();
    fourthRoom = true;  // its short way to the exit door ends a level
    GameFixture::SetUp();
  }
  bool supported() const { return std::string(GetParam()) != "unsupported"; }
  bool fills() const { return std::string(GetParam()) == "fill"; }
  headless::SimulatedAds& net() { return session->ads().simulated(); }
  double now() { return double(session->runtime().now()) / 1000.0; }
  // From launch to the level select, past the loader's advert.
  void pastTheLoader() {
    cmd("wait 4500");
    if (fills()) cmd("ads dismiss");
    cmd("tap play_btn");
    cmd("tap next_btns");
  }
};

// The loader asks for the interstitial when it reaches its "a4" (about 2.9 s in).
TEST_P(Adverts, TheLoaderEndsOnThePlayPage) {
  cmd("wait 2900");
  EXPECT_EQ(mainLabel(), "a1");
  cmd("wait 2000");
  EXPECT_EQ(mainLabel(), "a2");
  if (fills()) {
    EXPECT_TRUE(net().showing());  // the play page comes while the advert still covers the app
    cmd("ads dismiss");
    EXPECT_FALSE(shellField("GAME_DEACTIVE"));
  }
  EXPECT_EQ(cmd("dump")["input"], true);
}

// With no fill the loader reaches the play page by itself before the follow-up's second
// 700 ms; the follow-up must not take the player back.
TEST_P(Adverts, TheLoadersLateFollowUpNeverSendsThePlayerBack) {
  cmd(fills() ? "wait 4400" : "wait 3950");  // a shown advert holds the loader until its follow-up
  ASSERT_EQ(mainLabel(), "a2");
  if (fills()) cmd("ads dismiss");
  cmd("tap play_btn");
  cmd("wait 3000");
  EXPECT_EQ(mainLabel(), "a3");
}

TEST_P(Adverts, TheBannerComesWithTheFirstLevelSelectOneAtATime) {
  cmd("wait 4500");
  if (fills()) cmd("ads dismiss");
  EXPECT_EQ(net().bannersAlive(), 0);  // not before the level select
  cmd("tap play_btn");
  cmd("tap next_btns");
  EXPECT_EQ(net().bannersAlive(), supported() ? 1 : 0);
  cmd("tap L1");
  cmd("wait 3000");
  cmd("tap Play_level");
  cmd("tap HOME_BTN");
  cmd("tap hmeYesBtn");  // back on the level select
  EXPECT_EQ(mainLabel(), "a4");
  EXPECT_EQ(net().bannersAlive(), supported() ? 1 : 0);  // no second banner
  cmd("key back");  // the key destroys it; No brings it back
  EXPECT_EQ(net().bannersAlive(), 0);
  cmd("tap exNo");
  EXPECT_EQ(net().bannersAlive(), supported() ? 1 : 0);
}

// Every wall entry checks the network; online, that leaves the banner alone. Back online after
// the offline pause, the banner is made anew.
TEST_P(Adverts, TheNetworkCheckRemakesTheBannerOnlyAfterAnOfflinePause) {
  pastTheLoader();
  cmd("tap L1");
  cmd("wait 3000");
  cmd("tap Play_level");
  cmd("frames 2");
  auto bannerCalls = [&] {
    return std::count_if(net().log().begin(), net().log().end(),
                         [](const std::string& l) { return l.find("banner") != std::string::npos; });
  };
  auto before = bannerCalls();
  for (const char* wall : {"tap RightBtn", "tap RightBtn", "tap LeftBtn"}) {
    cmd(wall);
    cmd("frames 2");
  }
  EXPECT_EQ(bannerCalls(), before) << "a wall entry online touched the banner";
  cmd("network off");
  cmd("wait 1500");
  EXPECT_TRUE(shellField("gameInterPause"));
  cmd("network on");
  EXPECT_FALSE(shellField("gameInterPause"));
  if (supported()) {
    EXPECT_GT(bannerCalls(), before);
  }
  EXPECT_EQ(net().bannersAlive(), supported() ? 1 : 0);
}

TEST_P(Adverts, UnlockingLevelTwoTakesASecondWithInputBlockedLevelThreeAtOnce) {
  pastTheLoader();
  cmd("wait 500");
  cmd("tap L2");
  cmd("tap levelYes");
  EXPECT_EQ(cmd("dump")["input"], false);
  EXPECT_EQ(cmd("find L2")["frame"], 2);
  if (fills()) cmd("ads dismiss");
  cmd("wait 1000");
  EXPECT_EQ(cmd("find L2")["frame"], 1);
  EXPECT_EQ(cmd("dump")["input"], true);
  EXPECT_TRUE(shellField("LevelAdShow2"));
  cmd("tap L3");
  cmd("tap levelYes");
  EXPECT_EQ(cmd("find L3")["frame"], 1);
  EXPECT_TRUE(shellField("LevelAdShow3"));
  if (fills()) cmd("ads dismiss");
  cmd("tap L2");  // unlocked: the level starts
  EXPECT_EQ(mainLabel(), "a5");
}

TEST_P(Adverts, ALevelsEndReachesTheLevelCompletePage) {
  toLevelSelect();
  if (fills()) cmd("ads dismiss");
  playLevel(fourth_room::number());
  openFourthRoomsDoor();
  ASSERT_TRUE(waitFor([&] { return cmd("find nMc")["label"] == "a2"; }, 2000));
  cmd("wait 1800");
  if (fills()) cmd("ads dismiss");
  cmd("wait 2000");
  EXPECT_EQ(levelClip(fourth_room::number()).currentLabel(), "FinalPage");
  EXPECT_EQ(cmd("dump")["input"], true);
  // Coming back while LevelCompletbg is set preloads no interstitial.
  cmd("background");
  size_t asked = net().log().size();
  cmd("foreground");
  for (size_t i = asked; i < net().log().size(); ++i)
    EXPECT_EQ(net().log()[i].find("interstitial load"), std::string::npos) << net().log()[i];
}

TEST_P(Adverts, TheExitFlowInALevelReachesTheDialog) {
  toLevelSelect();
  if (fills()) cmd("ads dismiss");
  playLevel(1);
  cmd("wait 500");
  cmd("key back");
  cmd("wait 1300");  // 700 ms + 500 ms after the key when a request went ahead
  EXPECT_EQ(shellField("isBackground"), true);
  EXPECT_EQ(shellField("ExitAdShow"), false);
  if (fills()) cmd("ads dismiss");  // coming back clears the flags; the dialog stays shown
  EXPECT_GT(cmd("find ext_level")["bounds"][1].get<double>(), -100);
  cmd("tap exNo");
  EXPECT_EQ(cmd("dump")["input"], true);
}

// A request that does not go ahead (the dialog already open) leaves no ExitAdShow behind to
// open the dialog unasked after the level's own end.
TEST_P(Adverts, ExitAdShowIsSetOnlyForARequestThatGoesAhead) {
  toLevelSelect();
  if (fills()) cmd("ads dismiss");
  playLevel(1);
  cmd("key back");
  cmd("wait 1300");
  cmd("key menu");  // the dialog is open: this request does not go ahead (Back would answer No)
  EXPECT_EQ(shellField("ExitAdShow"), false);
  if (fills()) cmd("ads dismiss");
  cmd("tap exNo");
}

TEST_P(Adverts, AHintInLevelOneOpensItsWalkthrough) {
  toLevelSelect();
  if (fills()) cmd("ads dismiss");
  playLevel(1);
  cmd("tap HINT_BTN");
  EXPECT_EQ(cmd("dump")["urls"], nlohmann::json::array({pageUrl("walkthrough/level1.html#step-1")}));
}

INSTANTIATE_TEST_SUITE_P(Networks, Adverts, ::testing::Values("unsupported", "fill", "nofill"));

TEST(SimulatedAds, AShownAdvertStaysOnScreenWhenDestroyedUntilDismissed) {
  platform::Clock clock;
  headless::HeadlessLifecycle life;
  int deactivated = 0, activated = 0;
  platform::Owner owner;
  life.deactivated.connect(owner, "d", [&] { ++deactivated; });
  life.activated.connect(owner, "a", [&] { ++activated; });
  headless::SimulatedAds net(clock, life, headless::SimulatedAds::Fill::Fill);
  auto ad = net.createInterstitial();
  ad->load();
  while (clock.runNext(10'000'000)) {
  }
  ASSERT_TRUE(ad->isLoaded());
  ad->show();
  EXPECT_EQ(deactivated, 1);
  ad->destroy();  // the app went to the background and disposed of it
  EXPECT_TRUE(net.showing());
  EXPECT_EQ(activated, 0);
  EXPECT_TRUE(net.dismiss());
  EXPECT_EQ(activated, 1);
  EXPECT_FALSE(net.dismiss());
}

TEST(SimulatedAds, NoFillFailsEveryLoadWithItsCode) {
  platform::Clock clock;
  headless::HeadlessLifecycle life;
  headless::SimulatedAds net(clock, life, headless::SimulatedAds::Fill::NoFill);
  auto ad = net.createRewarded();
  int code = 0;
  platform::AdListener l;
  l.error = [&](int c) { code = c; };
  ad->setListener(l);
  ad->load();
  while (clock.runNext(10'000'000)) {
  }
  EXPECT_EQ(code, headless::SimulatedAds::kNoFillCode);
  EXPECT_FALSE(ad->isLoaded());
}

}  // namespace
