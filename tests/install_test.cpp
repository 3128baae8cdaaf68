// Where the game finds its assets: beside the binary, in the installed layout, and the source
// tree only from inside a build tree; when nowhere, an error naming every place searched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/session.h"
#include "tests/run_command.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {


void touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "\n";
}

// A build tree's marker at `dir`, naming `sourceAssets` as CMake writes it: a comment first.
void markBuildTree(const fs::path& dir, const fs::path& sourceAssets) {
  fs::create_directories(dir);
  std::ofstream(dir / app::kBuildTreeMarker) << "# a build tree\n\n  " << sourceAssets.string() << "  \n";
}

TEST(FindAssetDir, SearchesBesideThenInstalledThenSourceOnlyInBuildTree) {
  // Paths relative to a fresh folder; "" as `found`: the search must fail.
  struct Case {
    const char* what;
    std::vector<std::string> dirs;  // folders to create (each gets clips/)
    std::string buildTree;          // where to put a marker naming src/assets; "": nowhere
    std::string exe;
    std::string found;
  } cases[] = {
      {"beside the binary", {"p/bin/assets"}, "", "p/bin/escape-room", "p/bin/assets"},
      {"installed layout", {"usr/share/escape-room/assets"}, "", "usr/bin/escape-room",
       "usr/share/escape-room/assets"},
      {"the package's layout, the binary in games/", {"usr/share/escape-room/assets"}, "",
       "usr/games/escape-room", "usr/share/escape-room/assets"},
      {"beside wins over installed", {"usr/bin/assets", "usr/share/escape-room/assets"}, "",
       "usr/bin/escape-room", "usr/bin/assets"},
      {"installed wins over the source in a build tree",
       {"b/share/escape-room/assets", "src/assets"}, "b", "b/bin/escape-room",
       "b/share/escape-room/assets"},
      {"build tree, binary in a subfolder", {"src/assets"}, "b", "b/app/tools/escape-room",
       "src/assets"},
      {"copied out of the build tree", {"src/assets"}, "", "elsewhere/escape-room", ""},
      {"installed binary, its assets gone", {"src/assets"}, "", "usr/bin/escape-room", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir t{"er-install", true};
    for (auto& d : c.dirs) fs::create_directories(t.path / d / "clips");
    if (!c.buildTree.empty()) markBuildTree(t.path / c.buildTree, t.path / "src/assets");
    touch(t.path / c.exe);
    if (!c.found.empty()) {
      EXPECT_EQ(app::findAssetDir(t.path / c.exe), t.path / c.found);
      continue;
    }
    try {
      auto got = app::findAssetDir(t.path / c.exe);
      ADD_FAILURE() << "found " << got << " where nothing may be found";
    } catch (const std::runtime_error& e) {
      std::string m = e.what();
      fs::path bin = (t.path / c.exe).parent_path();
      EXPECT_NE(m.find((bin / "assets").string()), std::string::npos) << m;
      EXPECT_NE(m.find((bin.parent_path() / "share/escape-room/assets").string()), std::string::npos) << m;
      EXPECT_EQ(m.find((t.path / "src/assets").string()), std::string::npos) << m;
    }
  }
}

TEST(FindAssetDir, FolderWithoutClipsDoesNotCountAndTheErrorNamesEveryPlace) {
  TempDir t{"er-install", true};
  fs::create_directories(t.path / "b/bin/assets");  // no clips/ in it
  markBuildTree(t.path / "b", t.path / "src/assets");
  try {
    auto got = app::findAssetDir(t.path / "b/bin/escape-room");
    ADD_FAILURE() << "found " << got;
  } catch (const std::runtime_error& e) {
    std::string m = e.what();
    for (auto place : {t.path / "b/bin/assets", t.path / "b/share/escape-room/assets", t.path / "src/assets"})
      EXPECT_NE(m.find(place.string()), std::string::npos) << place << " missing from: " << m;
    EXPECT_NE(m.find("--assets"), std::string::npos) << m;
  }
}

// A marker that names no folder (emptied, or only comments) adds no place, and says so.
TEST(FindAssetDir, MarkerNamingNothingIsNamedInTheError) {
  TempDir t{"er-install", true};
  fs::create_directories(t.path / "src/assets/clips");
  touch(t.path / "b" / app::kBuildTreeMarker);
  try {
    auto got = app::findAssetDir(t.path / "b/bin/escape-room");
    ADD_FAILURE() << "found " << got;
  } catch (const std::runtime_error& e) {
    std::string m = e.what();
    EXPECT_NE(m.find((t.path / "b" / app::kBuildTreeMarker).string() + " names no source asset folder"),
              std::string::npos) << m;
  }
}

// The real binary knows no source tree of its own: copied out of its build tree it refuses the
// source assets, under a marker it reads the folder the marker names, and in the installed
// layout it finds its own.
TEST(FindAssetDir, CopiedBinaryRefusesTheSourceTreeUnlessAMarkerNamesIt) {
  TempDir t{"er-install", true};
  fs::create_directories(t.path / "bin");
  fs::copy_file(ER_ESCAPE_ROOM, t.path / "bin/escape-room");
  const std::string game = "'" + (t.path / "bin/escape-room").string() + "' --validate";
  auto [out, status] = runCommand(game);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find((t.path / "bin/assets").string()), std::string::npos) << out;
  EXPECT_EQ(out.find(ER_SOURCE_ASSETS), std::string::npos) << out;
  EXPECT_EQ(out.find("symbols"), std::string::npos) << out;

  markBuildTree(t.path, ER_SOURCE_ASSETS);
  std::tie(out, status) = runCommand(game);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find(std::string("assets in ") + ER_SOURCE_ASSETS + ":"), std::string::npos) << out;
  fs::remove(t.path / app::kBuildTreeMarker);

  fs::create_directories(t.path / "share/escape-room");
  fs::copy(ER_SOURCE_ASSETS, t.path / "share/escape-room/assets", fs::copy_options::recursive);
  std::tie(out, status) = runCommand(game);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find((t.path / "share/escape-room/assets").string()), std::string::npos) << out;
}

TEST(FindPageDir, TheBuildTreesPagesElseThoseBesideTheAssets) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // files to create
    std::string exe, assets, found;
  } cases[] = {
      {"installed", {}, "usr/bin/escape-room", "usr/share/escape-room/assets", "usr/share/escape-room/pages"},
      {"installed, the asset folder named with a slash", {}, "usr/bin/escape-room",
       "usr/share/escape-room/assets/", "usr/share/escape-room/pages"},
      {"assets beside the binary", {}, "p/bin/escape-room", "p/bin/assets", "p/bin/pages"},
      {"in a build tree, the source assets", {std::string("b/") + app::kBuildTreeMarker},
       "b/escape-room", "src/assets", "b/pages"},
      {"in a build tree, a binary in a subfolder, other assets", {std::string("b/") + app::kBuildTreeMarker},
       "b/tools/escape-room", "elsewhere/assets", "b/pages"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir t{"er-install", true};
    for (auto& f : c.files) touch(t.path / f);
    touch(t.path / c.exe);
    EXPECT_EQ(app::findPageDir(t.path / c.exe, (t.path / c.assets).string()), t.path / c.found);
  }
}

// The real binary in an installed layout, with neither tree to read: Hint opens a file of the
// installed pages, at the first step.
TEST(FindPageDir, AnInstalledGamesHintOpensAPageOfItsOwnInstalledFolder) {
  TempDir t{"er-install", true};
  fs::create_directories(t.path / "bin");
  fs::copy_file(ER_ESCAPE_ROOM, t.path / "bin/escape-room");
  fs::create_directories(t.path / "share/escape-room");
  fs::copy(ER_SOURCE_ASSETS, t.path / "share/escape-room/assets", fs::copy_options::recursive);
  fs::copy(ER_PAGES_DIR, t.path / "share/escape-room/pages", fs::copy_options::recursive);
  std::ofstream(t.path / "walk.txt") << "wait 4500\ntap play_btn\ntap next_btns\ntap L1\nwait 3000\n"
                                        "tap Play_level\nframes 2\ntap HINT_BTN\ndump\n";
  auto [out, status] = runCommand("'" + (t.path / "bin/escape-room").string() + "' --headless --store-dir '" +
                           (t.path / "stores").string() + "' --script '" + (t.path / "walk.txt").string() + "'");
  ASSERT_EQ(status, 0) << out;
  auto dump = out.substr(out.rfind("{\"ok\":true,\"cmd\":\"dump\""));
  auto urls = nlohmann::json::parse(dump.substr(0, dump.find('\n')))["urls"];
  fs::path page = fs::canonical(t.path / "share/escape-room/pages/walkthrough/level1.html");
  EXPECT_EQ(urls, nlohmann::json::array({"file://" + page.string() + "#step-1"})) << out;
}

}  // namespace
