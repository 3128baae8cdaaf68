// The order the art is read in: the first picture waits only for the shell's art, the levels'
// art comes in while the loader plays, and no level ever starts before its art is in. First
// the folder reader's two groups on small folders, then the game on the shipped assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "platform/assets.h"
#include "temp_dir.h"

namespace {

using platform::AssetError;
using platform::AssetFolderReader;

// A folder of asset files; the files named later*.json form the later group.
struct Folder {
  TempDir dir{"er-art", true};
  explicit Folder(const std::vector<std::pair<std::string, std::string>>& files) {
    for (auto& [name, text] : files) std::ofstream(dir.path / name) << text;
  }
  AssetFolderReader reader() const {
    return AssetFolderReader(dir.path, [](const std::string& f) { return f.rfind("later", 0) == 0; });
  }
};

const std::string kMain = R"({"format": 1, "main": "Main", "colors": {"ink": "#123"}, "symbols": {
  "Main": {"frames": 2, "items": [{"clip": "Holder", "frames": 2}]},
  "Holder": {"items": [{"clip": "Room"}]}}})";

std::string stepsFault(AssetFolderReader& reader) {
  try {
    reader.finish();
  } catch (const AssetError& e) {
    return e.what();
  }
  return "";
}

TEST(ArtOrder, TheLaterGroupIsReadStepByStepAndCheckedWhenAllIsIn) {
  struct Row {
    const char* what;
    std::string later;     // later.json
    const char* fault;     // part of the message at the last step; empty: none
  };
  const Row rows[] = {
      {"a later symbol placed by the first group, using its colour",
       R"({"format": 1, "symbols": {"Room": {"items": [{"shapes": [{"rect": [0, 0, 9, 9], "fill": "ink"}]}]}}})",
       ""},
      {"a symbol that no file defines, found once all is in",
       R"({"format": 1, "symbols": {"Room": {"items": [{"clip": "Nowhere"}]}}})",
       "later.json:/symbols/Room/items/0/clip: symbol \"Room\": missing symbol \"Nowhere\""},
      {"a cycle through both groups",
       R"({"format": 1, "symbols": {"Room": {"items": [{"clip": "Holder"}]}}})",
       "contains itself (Holder > Room > Holder)"},
      {"a symbol of the first group defined again",
       R"({"format": 1, "symbols": {"Room": {}, "Holder": {}}})",
       "later.json:/symbols/Holder: symbol \"Holder\": duplicate symbol \"Holder\": already defined in main.json"},
      {"a syntax error", "{\"format\": 1,\n\"symbols\": {", "later.json:2:13: syntax error"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Folder folder({{"main.json", kMain}, {"later.json", r.later}});
    AssetFolderReader reader = folder.reader();
    // The first picture's library: the first group, nothing of the later one yet.
    auto lib = reader.library();
    EXPECT_FALSE(reader.done());
    EXPECT_EQ(lib->symbols.count("Main"), 1u);
    EXPECT_EQ(lib->symbols.count("Room"), 0u);
    std::string fault = stepsFault(reader);
    if (*r.fault == 0) {
      EXPECT_EQ(fault, "");
      EXPECT_TRUE(reader.done());
      EXPECT_EQ(lib->symbols.count("Room"), 1u);
      continue;
    }
    EXPECT_NE(fault.find(r.fault), std::string::npos) << fault;
    // Told again at every step after it, and the library never takes the group.
    EXPECT_EQ(stepsFault(reader), fault);
    EXPECT_EQ(lib->symbols.count("Room"), 0u);
  }
}

TEST(ArtOrder, TheFirstGroupUsesNoColourOfTheLaterOne) {
  Folder folder({{"main.json", R"({"format": 1, "main": "Main", "symbols": {"Main": {"items": [
                   {"shapes": [{"rect": [0, 0, 9, 9], "fill": "paper"}]}]}}})"},
                 {"later.json", R"({"format": 1, "colors": {"paper": "#fff"}})"}});
  try {
    folder.reader();
    ADD_FAILURE() << "the first group read a colour only a later file defines";
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("main.json:/symbols/Main/items/0/shapes/0/fill"), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("unknown colour name \"paper\""), std::string::npos) << e.what();
  }
  // The main symbol's file must be among those read first.
  Folder late({{"first.json", R"({"format": 1, "symbols": {"A": {}}})"},
               {"later.json", R"({"format": 1, "main": "A"})"}});
  try {
    late.reader();
    ADD_FAILURE() << "a first group without the main symbol was taken";
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("no file of those read first names the main symbol"),
              std::string::npos)
        << e.what();
  }
}

TEST(ArtOrder, ASymbolAskedForBeforeItsFileIsReadReadsTheRestAtOnce) {
  Folder folder({{"main.json", kMain},
                 {"later.json", R"({"format": 1, "symbols": {"Room": {"frames": 3}}})"}});
  AssetFolderReader reader = folder.reader();
  auto lib = reader.library();
  ASSERT_FALSE(reader.done());
  const platform::Symbol* room = lib->find("Room");
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->frames, 3);
  EXPECT_TRUE(reader.done());
  EXPECT_FALSE(reader.step());  // nothing left
  EXPECT_EQ(lib->find("Nowhere"), nullptr);
}

// The game in the window's order, on the shipped assets.
struct LevelArtLater : GameFixture {
  LevelArtLater() { levelArtLater = true; }
};

size_t symbolsOfLevelFiles(const platform::AssetLibrary& lib) {
  size_t n = 0;
  for (auto& [name, s] : lib.symbols) n += app::isLevelArt(*s->file);
  return n;
}

TEST_F(LevelArtLater, TheFirstPictureHasTheShellsArtAndTheLevelsComesWhileTheLoaderPlays) {
  const platform::AssetLibrary& lib = session->runtime().assets();
  TempDir shots{"er-art-shot", true};
  cmd("screenshot " + (shots.path / "first.png").string());  // drawing it needs nothing more
  EXPECT_FALSE(session->artIn());
  EXPECT_EQ(symbolsOfLevelFiles(lib), 0u);
  EXPECT_EQ(lib.symbols.count("Loader"), 1u);
  size_t all = platform::loadAssetFolder(std::filesystem::path(ER_SOURCE_ASSETS) / "clips")->symbols.size();
  // The loader stands still for a second, then plays to 3.9 s; the art is in by the time it
  // starts to move.
  cmd("wait 1000");
  EXPECT_EQ(mainLabel(), "a1");
  EXPECT_TRUE(session->artIn());
  EXPECT_EQ(lib.symbols.size(), all);
  EXPECT_GT(symbolsOfLevelFiles(lib), 0u);
  EXPECT_EQ(session->artFault(), "");
}

TEST_F(LevelArtLater, ALevelNeverStartsBeforeItsArtIsIn) {
  // The level select at once, before any of the levels' art is read (no player gets there so
  // soon), and level 1 chosen: its level clip is made with all its art.
  ASSERT_FALSE(session->artIn());
  session->stage().root().gotoAndStop("a4");
  cmd("tap L1");
  cmd("frames 1");
  EXPECT_TRUE(session->artIn());
  ASSERT_NE(level(1), nullptr);
  platform::Clip* room = session->stage().root().descendant("StartGameMc.MainGameMc1");
  ASSERT_NE(room, nullptr);
  EXPECT_FALSE(room->entries().empty());
  cmd("wait 1000");  // the steps still under way find nothing left to read
  EXPECT_EQ(session->artFault(), "");
}

// A broken file of the levels' art: read before the game starts, the game does not start; read
// while the loader plays, it is told when its step comes and the game quits.
TEST_F(LevelArtLater, ABrokenFileOfTheLevelsArtEndsTheGameWhenItsStepComes) {
  TempDir copy{"er-art-broken"};
  std::filesystem::copy(ER_SOURCE_ASSETS, copy.path, std::filesystem::copy_options::recursive);
  std::ofstream(copy.path / "clips" / "level2_items.json", std::ios::app) << "}";
  assets = copy.path;
  start();
  EXPECT_EQ(mainLabel(), "a1");
  cmd("wait 1000");
  EXPECT_NE(session->artFault().find("level2_items.json:"), std::string::npos) << session->artFault();
  EXPECT_TRUE(session->services().lifecycle->quitRequested());

  levelArtLater = false;
  try {
    start();
    ADD_FAILURE() << "the game started on a broken file";
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("level2_items.json:"), std::string::npos) << e.what();
  }
}

}  // namespace
