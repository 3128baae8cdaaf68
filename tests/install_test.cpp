// Where the game finds its assets: beside the binary, in the installed layout, and the source
// tree only from inside a build tree; when nowhere, an error naming every place searched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/session.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {


void touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "\n";
}

// What the output of `command` (stdout and stderr) is, and its exit status.
std::pair<std::string, int> run(const std::string& command) {
  std::string out;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return {"popen failed", -1};
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int status = ::pclose(p);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(FindAssetDir, SearchesBesideThenInstalledThenSourceOnlyInBuildTree) {
  // Paths relative to a fresh folder; "" as `found`: the search must fail.
  struct Case {
    const char* what;
    std::vector<std::string> dirs;     // folders to create (each gets clips/)
    std::vector<std::string> files;    // files to create
    std::string exe;
    std::string found;
  } cases[] = {
      {"beside the binary", {"p/bin/assets"}, {}, "p/bin/escape-room", "p/bin/assets"},
      {"installed layout", {"usr/share/escape-room/assets"}, {}, "usr/bin/escape-room",
       "usr/share/escape-room/assets"},
      {"beside wins over installed", {"usr/bin/assets", "usr/share/escape-room/assets"}, {},
       "usr/bin/escape-room", "usr/bin/assets"},
      {"installed wins over the source in a build tree",
       {"b/share/escape-room/assets", "src/assets"}, {std::string("b/") + app::kBuildTreeMarker},
       "b/bin/escape-room", "b/share/escape-room/assets"},
      {"build tree, binary in a subfolder", {"src/assets"},
       {std::string("b/") + app::kBuildTreeMarker}, "b/app/tools/escape-room", "src/assets"},
      {"copied out of the build tree", {"src/assets"}, {}, "elsewhere/escape-room", ""},
      {"installed binary, its assets gone", {"src/assets"}, {}, "usr/bin/escape-room", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir t{"er-install", true};
    for (auto& d : c.dirs) fs::create_directories(t.path / d / "clips");
    for (auto& f : c.files) touch(t.path / f);
    touch(t.path / c.exe);
    if (!c.found.empty()) {
      EXPECT_EQ(app::findAssetDir(t.path / c.exe, t.path / "src/assets"), t.path / c.found);
      continue;
    }
    try {
      auto got = app::findAssetDir(t.path / c.exe, t.path / "src/assets");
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
  touch(t.path / "b" / app::kBuildTreeMarker);
  try {
    auto got = app::findAssetDir(t.path / "b/bin/escape-room", t.path / "src/assets");
    ADD_FAILURE() << "found " << got;
  } catch (const std::runtime_error& e) {
    std::string m = e.what();
    for (auto place : {t.path / "b/bin/assets", t.path / "b/share/escape-room/assets", t.path / "src/assets"})
      EXPECT_NE(m.find(place.string()), std::string::npos) << place << " missing from: " << m;
    EXPECT_NE(m.find("--assets"), std::string::npos) << m;
  }
}

// The real binary, copied out of its build tree, must not fall back on the source assets
// compiled into it.
TEST(FindAssetDir, CopiedBinaryRefusesTheSourceTree) {
  TempDir t{"er-install", true};
  fs::copy_file(ER_ESCAPE_ROOM, t.path / "escape-room");
  auto [out, status] = run("'" + (t.path / "escape-room").string() + "' --validate");
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find((t.path / "assets").string()), std::string::npos) << out;
  EXPECT_EQ(out.find("symbols"), std::string::npos) << out;

  // Given the installed layout it finds its assets again.
  fs::create_directories(t.path / "bin");
  fs::rename(t.path / "escape-room", t.path / "bin/escape-room");
  fs::create_directories(t.path / "share/escape-room");
  fs::copy(ER_SOURCE_ASSETS, t.path / "share/escape-room/assets", fs::copy_options::recursive);
  std::tie(out, status) = run("'" + (t.path / "bin/escape-room").string() + "' --validate");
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
  auto [out, status] = run("'" + (t.path / "bin/escape-room").string() + "' --headless --store-dir '" +
                           (t.path / "stores").string() + "' --script '" + (t.path / "walk.txt").string() + "'");
  ASSERT_EQ(status, 0) << out;
  auto dump = out.substr(out.rfind("{\"ok\":true,\"cmd\":\"dump\""));
  auto urls = nlohmann::json::parse(dump.substr(0, dump.find('\n')))["urls"];
  fs::path page = fs::canonical(t.path / "share/escape-room/pages/walkthrough/level1.html");
  EXPECT_EQ(urls, nlohmann::json::array({"file://" + page.string() + "#step-1"})) << out;
}

}  // namespace
