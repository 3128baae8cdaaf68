// The soak's own rules, fed broken states: the save of level 2 whose panel holds an item never
// taken (tests/fixtures/saves/damaged), a flag fallen back, a saved game written over. Each
// must be caught, or the soak's "no rule broken" says nothing.
#include <fstream>

#include "tests/game_fixture.h"
#include "tools/soak_rules.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json keysOf(const fs::path& file) {
  std::string text;
  EXPECT_EQ(platform::reader::readFile(file, 1 << 20, text), "") << file;
  return json::parse(text)["keys"];
}
const fs::path kGood = fs::path(ER_TEST_FIXTURES) / "saves" / "survival_02.json";
const fs::path kHeldNotTaken = fs::path(ER_TEST_FIXTURES) / "saves" / "damaged" / "survival_02-held-not-taken.json";

TEST(SoakRules, ThePanelRuleCatchesAnItemHeldButNeverTaken) {
  EXPECT_EQ(soak::panelFault(soak::tablesOf(keysOf(kGood))), std::nullopt);
  auto fault = soak::panelFault(soak::tablesOf(keysOf(kHeldNotTaken)));
  ASSERT_TRUE(fault);
  EXPECT_NE(fault->find("item 6"), std::string::npos) << *fault;
  soak::Tables twice = soak::tablesOf(keysOf(kGood));
  twice.panel = {6, 6};
  EXPECT_TRUE(soak::panelFault(twice));
}

TEST(SoakRules, TheFlagRuleCatchesAFlagFallenBackButNotANewGame) {
  const std::vector<int> flags = soak::tablesOf(keysOf(kHeldNotTaken)).flags;  // 1..6 set
  std::vector<int> fallen = flags, more = flags, none(flags.size(), 0);
  fallen[6] = 0;
  more[7] = 1;
  auto fault = soak::flagFell(flags, fallen);
  ASSERT_TRUE(fault);
  EXPECT_NE(fault->find("flag 6 "), std::string::npos) << *fault;
  EXPECT_EQ(soak::flagFell(flags, more), std::nullopt);
  EXPECT_EQ(soak::flagFell(flags, none), std::nullopt) << "a new game starts from all zero";
}

TEST(SoakRules, TheSavedGameRuleCatchesAGameEmptiedOrWrittenOverUnlessThePlayerThrewItAway) {
  const soak::Tables saved = soak::tablesOf(keysOf(kGood));
  soak::Tables blank = saved, further = saved;
  std::fill(blank.flags.begin(), blank.flags.end(), 0);
  std::fill(blank.taken.begin(), blank.taken.end(), 0);
  blank.panel.clear();
  further.flags[7] = 1;
  EXPECT_TRUE(soak::savedGameLost(saved, std::nullopt, false));
  EXPECT_TRUE(soak::savedGameLost(saved, blank, false));
  EXPECT_EQ(soak::savedGameLost(saved, further, false), std::nullopt);
  EXPECT_EQ(soak::savedGameLost(saved, saved, false), std::nullopt);
  EXPECT_EQ(soak::savedGameLost(saved, blank, true), std::nullopt) << "a new game, the level's end";
  EXPECT_EQ(soak::savedGameLost(std::nullopt, blank, false), std::nullopt);
}

// The reload rule on the game itself: the file the soak saved, against what the game gives back
// after a relaunch. The save it cannot load comes back as a new game, which the rule tells.
struct SoakReload : GameFixture {
  json reloaded(const fs::path& fixture) {
    fs::remove_all(stores);
    fs::create_directories(stores);
    fs::copy_file(fixture, stores / "survival_02.json");
    start();
    session->stores().setErrorSink([](const std::string&) {});
    toLevelSelect();
    toStartPageOf(2);
    json out;
    if (level(2)) level(2)->dumpSaved(out);
    return out;
  }
};

TEST_F(SoakReload, TheReloadRuleCatchesASaveThatDoesNotComeBackAsWritten) {
  EXPECT_EQ(soak::reloadDiff(keysOf(kGood), reloaded(kGood)), std::nullopt);
  auto diff = soak::reloadDiff(keysOf(kHeldNotTaken), reloaded(kHeldNotTaken));
  ASSERT_TRUE(diff);
  EXPECT_NE(diff->find("saved GME_ARRAY [6] came back as []"), std::string::npos) << *diff;
  EXPECT_TRUE(soak::reloadDiff(keysOf(kGood), json::object()));
}

}  // namespace
