// What players, disks and hand-edited files do to the game: hostile saves, settings and asset
// files, a store folder that cannot be written, and driver lines no keyboard types. Each row
// is one such input with the sound outcome: a clear message naming the file, nothing lost, the
// game going on.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "app/stage_scale.h"
#include "cairo/cairo_canvas.h"
#include "platform/assets.h"
#include "platform/render_text.h"
#include "platform/services.h"
#include "platform/store.h"
#include "shell/settings.h"
#include "tests/game_fixture.h"

#include "tests/temp_dir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {


struct Hostile : GameFixture {
  std::vector<std::string> lines;  // the store's error lines
  void sinkErrors() {
    session->stores().setErrorSink([this](const std::string& l) { lines.push_back(l); });
  }
  fs::path save() const { return stores / "survival_01.json"; }
  int damagedFiles() const {
    int n = 0;
    if (fs::exists(stores))
      for (auto& e : fs::directory_iterator(stores))
        n += e.path().filename().string().find("damaged") != std::string::npos;
    return n;
  }
  // A good save of level 1, as the game writes it.
  std::string goodSave() {
    toLevelSelect();
    playLevel(1);
    cmd("frames 2");
    cmd("background");
    std::string text = readBytes(save());
    EXPECT_NE(text.find("\"Score\""), std::string::npos);
    return text;
  }
};

std::string replaceValue(const std::string& save, const std::string& key,
                         const std::string& value) {
  return std::regex_replace(save, std::regex("\"" + key + "\": [^,\\n]+"),
                            "\"" + key + "\": " + value);
}

TEST_F(Hostile, ASaveThatCannotBeTrustedIsKeptAsideNamedOnceAndTheLevelStartsNew) {
  struct Row {
    const char* input;
    std::function<std::string(const std::string& good)> bytes;
    const char* reason;  // part of the one line
  };
  const std::string head = R"({"format": 1, "store": "survival_01", "keys": {"Score": )";
  const std::vector<Row> rows = {
      {"Score 1e400, beyond any double",
       [](const std::string& g) { return replaceValue(g, "Score", "1e400"); }, "1e400"},
      {"nested 25,000 lists deep in 50 KB",
       [&](const std::string&) {
         return head + std::string(25000, '[') + std::string(25000, ']') + "}}";
       },
       "nested deeper than the limit of 32"},
      {"a 50 MB save, one long array",
       [&](const std::string&) {
         std::string s = head + "[";
         s.reserve(50u << 20);
         while (s.size() < (50u << 20)) s += "0,";
         return s + "0]}}";
       },
       "larger than the limit of 1048576 bytes"},
      {"Score twice",
       [](const std::string& g) {
         return std::regex_replace(g, std::regex("\"Score\""), "\"Score\": 5,\n    \"Score\"");
       },
       "duplicate key \"Score\""},
      {"SameCount 1e308, no whole number an int can hold",
       [](const std::string& g) { return replaceValue(g, "SameCount", "1e308"); },
       "SameCount is 1e+308, outside 0..100000"},
      // Each type as the line names it.
      {"GME_STARTED a number", [](const std::string& g) { return replaceValue(g, "GME_STARTED", "1"); },
       "GME_STARTED is a whole number, not true or false"},
      {"SameCount a text", [](const std::string& g) { return replaceValue(g, "SameCount", "\"0\""); },
       "SameCount is a text, not a number"},
      {"GME_FRAME with a fraction", [](const std::string& g) { return replaceValue(g, "GME_FRAME", "2.5"); },
       "GME_FRAME is a number with a fraction, not a whole number"},
      {"GME_ARRAY true", [](const std::string& g) { return replaceValue(g, "GME_ARRAY", "true"); },
       "GME_ARRAY is true or false, not a list"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    TearDown();
    start();
    std::string good = goodSave();
    writeBytes(save(), row.bytes(good));
    lines.clear();
    start();
    sinkErrors();
    toLevelSelect();
    cmd("tap L1");
    cmd("wait 3000");
    EXPECT_EQ(cmd("find LOADBTN")["frame"], 1);  // Continue greyed: nothing of it is used
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(save().string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(row.reason), std::string::npos) << lines[0];
    EXPECT_LT(lines[0].size(), 1000u) << "the line quotes too much";
    EXPECT_EQ(damagedFiles(), 1);
    EXPECT_FALSE(fs::exists(save()));
    cmd("tap Play_level");  // and the game goes on
    EXPECT_EQ(levelClip(1).currentFrame(), 2);
  }
}

// The store folder cannot take the save: the player is told once on screen and once on stderr,
// plays on, and the next save tries again.
TEST_F(Hostile, ASaveThatCannotBeWrittenIsToldOnceAndTriedAgain) {
  struct Row {
    const char* input;
    std::function<void(const fs::path& dir)> block, unblock;
  };
  const std::vector<Row> rows = {
      {"a directory in the temp file's place",
       [](const fs::path& d) { fs::create_directories(d / "survival_01.json.tmp" / "x"); },
       [](const fs::path& d) { fs::remove_all(d / "survival_01.json.tmp"); }},
      {"the store folder read-only (a file in its place where permissions do not bind root)",
       [](const fs::path& d) {
         if (::geteuid() == 0) {
           fs::remove_all(d);
           writeBytes(d, "not a folder");
         } else {
           fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
         }
       },
       [](const fs::path& d) {
         if (::geteuid() == 0)
           fs::remove(d);
         else
           fs::permissions(d, fs::perms::owner_all);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    TearDown();
    start();
    sinkErrors();
    lines.clear();
    toLevelSelect();
    playLevel(1);
    fs::create_directories(stores);
    row.block(stores);
    for (int i = 0; i < 5; ++i) {  // five saves in a row, each failing
      cmd("background");
      cmd("foreground");
    }
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(cmd("dump")["shell"]["saveNoticeShown"], true);
    json bounds = cmd("find saveNotice")["bounds"];  // on the stage, at its foot
    EXPECT_GT(bounds[1], 400);
    EXPECT_LE(bounds[1].get<double>() + bounds[3].get<double>(), 480);
    cmd("wait 6000");
    EXPECT_EQ(cmd("dump")["shell"]["saveNoticeShown"], false);
    EXPECT_EQ(levelClip(1).currentFrame(), 2);  // the game goes on

    row.unblock(stores);
    cmd("background");  // tried again, and now it holds
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(save()));
    cmd("foreground");
  }
}

// --- what the player is told about the saved games ---------------------------------------

// Where the store notice stands, and that each line of it lies inside its box as the game
// draws it.
void expectNoticeFitsAtTheFoot(GameFixture& g, double rightOf = 800) {
  json bounds = g.cmd("find storeNotice")["bounds"];
  EXPECT_GE(bounds[1].get<double>(), 420);
  EXPECT_LE(bounds[1].get<double>() + bounds[3].get<double>(), 480);
  EXPECT_LE(bounds[0].get<double>() + bounds[2].get<double>(), rightOf) << bounds;
  platform::Clip* msg = g.session->stage().root().descendant("storeNotice.msg");
  ASSERT_NE(msg, nullptr);
  cairo::PixelBuffer pixels(800, 480);
  cairo::CairoCanvas canvas(pixels);
  const platform::TextSpec& t = *msg->textSpec();
  platform::Rect ink = platform::textBounds(canvas, t);
  const double pad = 1.5;  // textBounds keeps a little room around the ink
  EXPECT_GE(ink.x, t.box.x - pad) << t.text;
  EXPECT_LE(ink.right(), t.box.right() + pad) << t.text;
  EXPECT_LE(ink.bottom(), t.box.bottom() + pad) << t.text;
}

json storeNotice(GameFixture& g) { return g.cmd("dump")["shell"]["storeNotice"]; }

// The store notice on screen now, opening with `opening` and naming `file`: its text.
json expectStoreNotice(GameFixture& g, const std::string& opening, const std::string& file) {
  json text = storeNotice(g);
  EXPECT_TRUE(text.is_string()) << text;
  if (!text.is_string()) return text;
  EXPECT_NE(text.get<std::string>().find(opening), std::string::npos) << text;
  EXPECT_NE(text.get<std::string>().find(file), std::string::npos) << text;
  return text;
}

// A saved game that cannot be read is named on its level's start page, with the place it was
// kept, as long as the page stands, and only that once.
TEST_F(Hostile, ADamagedSaveIsNamedOnceOnItsLevelsStartPage) {
  struct Row {
    const char* input;
    std::function<std::string(const std::string& good)> bytes;
    bool longFolder;  // the store folder's path longer than a line of the notice
  };
  const std::vector<Row> rows = {
      {"bytes that are no save", [](const std::string&) { return std::string("{damaged"); }, false},
      {"a save whose time is 0", [](const std::string& g) { return replaceValue(g, "TIMECNT", "0"); },
       false},
      {"bytes that are no save, in a deep folder",
       [](const std::string&) { return std::string("{damaged"); }, true},
  };
  const fs::path shallow = stores;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    TearDown();
    // Wide letters: the cut path must fit in any case.
    stores = row.longFolder ? shallow / std::string(60, 'm') / std::string(60, 'w') : shallow;
    start();
    std::string good = goodSave();
    writeBytes(save(), row.bytes(good));
    start();
    sinkErrors();
    toLevelSelect();
    EXPECT_EQ(storeNotice(*this), nullptr);
    cmd("tap L1");
    cmd("wait 3000");
    json text = expectStoreNotice(*this, "Your saved game could not be read, so it was kept aside as",
                                  "survival_01.damaged-1.json");
    ASSERT_TRUE(text.is_string());
    EXPECT_EQ(cmd("find storeNotice.msg")["text"], text);
    expectNoticeFitsAtTheFoot(*this, cmd("find rateBtn")["bounds"][0].get<double>());
    cmd("wait 20000");  // read at leisure
    EXPECT_EQ(storeNotice(*this), text);
    cmd("tap Play_level");
    cmd("frames 1");
    EXPECT_EQ(storeNotice(*this), nullptr);
    EXPECT_LT(cmd("find storeNotice")["bounds"][1].get<double>(), 0);  // out of the level's way
    cmd("tap HOME_BTN");
    cmd("tap hmeYesBtn");
    cmd("tap L1");
    cmd("wait 3000");
    EXPECT_EQ(storeNotice(*this), nullptr) << "told twice";
    stores = shallow;
  }
  TearDown();
  stores = shallow;
}

// A store folder that cannot be written is found when the game starts and told then, while
// the player can still choose to quit, until a level is entered; the saves that fail later are
// not told again.
TEST_F(Hostile, AStoreFolderThatCannotBeWrittenIsToldAtStart) {
  const fs::path shallow = stores;
  for (bool longFolder : {false, true}) {
    SCOPED_TRACE(longFolder ? "a deep folder" : "a folder");
    TearDown();
    fs::path blocker = shallow / "blocker";
    stores = longFolder ? blocker / std::string(70, 'm') / std::string(70, 'W') : blocker;
    writeBytes(blocker, "a file where the folder should be");  // binds root too
    start();
    lines.clear();
    sinkErrors();
    cmd("wait 100");
    json text = storeNotice(*this);
    ASSERT_TRUE(text.is_string());
    EXPECT_NE(text.get<std::string>().find("Nothing can be saved in the game's folder"), std::string::npos) << text;
    EXPECT_NE(text.get<std::string>().find("Not a directory"), std::string::npos) << text;
    EXPECT_NE(text.get<std::string>().find("Play on without saving, or quit"), std::string::npos);
    expectNoticeFitsAtTheFoot(*this);
    toLevelSelect();
    EXPECT_EQ(storeNotice(*this), text);  // through the title screens, to the level select
    playLevel(1);
    EXPECT_EQ(storeNotice(*this), nullptr);
    cmd("background");  // a save that fails: the player knows already
    cmd("foreground");
    EXPECT_EQ(cmd("dump")["shell"]["saveNoticeShown"], false);
    EXPECT_TRUE(lines.empty()) << lines[0];
    fs::remove(blocker);
  }
  TearDown();
  stores = shallow;
}

// A preferences file that cannot be read is kept aside as a damaged save is, and told on
// screen from the start until a level is entered, as an unwritable folder is: the player meets
// it before any choice of theirs is lost again. Defect: it was told on stderr only, the notice
// being wired after the preferences were read.
TEST_F(Hostile, ADamagedPreferencesFileIsToldOnScreenFromTheStart) {
  struct Row {
    const char* input;
    const char* bytes;
    bool movable;  // a free name beside it
    const char* reason;  // on stderr
  };
  const std::vector<Row> rows = {
      {"bytes that are no store", "{damaged", true, "syntax error"},
      {"the sound switch as a number",
       R"({"format": 1, "store": "preferences", "keys": {"muted": 1}})", true,
       "key \"muted\" holds a whole number, not true or false"},
      {"bytes that are no store, every name beside it taken", "{damaged", false, "syntax error"},
  };
  const fs::path prefs = stores / "preferences.json";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    TearDown();
    writeBytes(prefs, row.bytes);
    if (!row.movable)
      for (int n = 1; n <= 100; ++n)
        writeBytes(stores / ("preferences.damaged-" + std::to_string(n) + ".json"), "old");
    testing::internal::CaptureStderr();
    start();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(row.reason), std::string::npos) << err;
    EXPECT_NE(err.find(prefs.string()), std::string::npos) << err;
    cmd("wait 100");
    json text = row.movable
                    ? expectStoreNotice(*this, "Your preferences could not be read, so they were kept aside as",
                                        "preferences.damaged-1.json")
                    : expectStoreNotice(*this, "Your preferences could not be read, nor moved out of the way",
                                        "preferences.json");
    ASSERT_TRUE(text.is_string());
    EXPECT_EQ(readBytes(row.movable ? stores / "preferences.damaged-1.json" : prefs), row.bytes);
    EXPECT_EQ(cmd("find storeNotice.msg")["text"], text);
    expectNoticeFitsAtTheFoot(*this);
    toLevelSelect();
    EXPECT_EQ(storeNotice(*this), text);  // through the title screens
    playLevel(1);
    EXPECT_EQ(storeNotice(*this), nullptr);
  }
}

// The window and the page read the stage's scale from the preferences before the game is
// made: a damaged file they kept aside is handed on and told by the game all the same.
TEST_F(Hostile, PreferencesKeptAsideBeforeTheGameStartedAreToldByIt) {
  writeBytes(stores / "preferences.json", "{damaged");
  std::ostringstream log;
  fs::path aside;
  EXPECT_EQ(app::rememberedStageScale(stores, std::nullopt, log, &aside), app::StageScale::Stretch);
  EXPECT_EQ(aside, stores / "preferences.damaged-1.json");
  app::Options o = options();
  o.preferencesKeptAside = aside;
  start(o);
  cmd("wait 100");
  expectStoreNotice(*this, "Your preferences could not be read, so they were kept aside as",
                    "preferences.damaged-1.json");
}

// The probe leaves nothing behind and never touches a saved game.
TEST_F(Hostile, TheStartsWriteProbeLeavesTheStoreFolderAsItFoundIt) {
  std::string good = goodSave();
  fs::path file = save();
  auto stamp = fs::last_write_time(file);
  start();
  cmd("wait 100");
  EXPECT_EQ(storeNotice(*this), nullptr);
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(stores)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"survival_01.json"});
  EXPECT_EQ(readBytes(file), good);
  EXPECT_EQ(fs::last_write_time(file), stamp);
}

TEST_F(Hostile, ADamagedFileThatCannotBeMovedAsideIsReportedOnce) {
  fs::create_directories(stores);
  for (int n = 1; n <= 100; ++n)
    writeBytes(stores / ("survival_01.damaged-" + std::to_string(n) + ".json"), "old");
  writeBytes(save(), "{damaged");
  start();
  sinkErrors();
  toLevelSelect();
  playLevel(1);
  for (int i = 0; i < 5; ++i) {
    cmd("background");
    cmd("foreground");
  }
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(cmd("dump")["shell"]["saveNoticeShown"], true);
  EXPECT_EQ(readBytes(save()), "{damaged");
}

TEST_F(Hostile, AStaleTempFileIsRemovedAtStart) {
  fs::create_directories(stores);
  writeBytes(stores / "survival_01.json.tmp", "left by a crash");
  writeBytes(stores / "my notes.json.tmp", "no store's name: not ours");
  start();
  EXPECT_FALSE(fs::exists(stores / "survival_01.json.tmp"));
  EXPECT_TRUE(fs::exists(stores / "my notes.json.tmp"));
}

// --- asset files ----------------------------------------------------------------------------

using Files = std::vector<std::pair<std::string, std::string>>;

std::string loadError(const Files& files) {
  try {
    platform::loadAssetTexts(files);
  } catch (const platform::AssetError& e) {
    return e.what();
  }
  return "(loaded without error)";
}

std::string roomWith(const std::string& symbols, const std::string& stage = "[800, 480]") {
  return R"({"format": 1, "main": "Main", "stage": )" + stage + R"(, "symbols": {)" + symbols +
         "}}";
}

// S0 places S1 places ... S(n-1); the last places `last` (empty: nothing).
std::string chain(int n, const std::string& last) {
  std::string s = R"("Main": {"items": [{"clip": "S0"}]})";
  for (int i = 0; i < n; ++i) {
    std::string next = i + 1 < n ? "S" + std::to_string(i + 1) : last;
    s += ", \"S" + std::to_string(i) + "\": {\"items\": [" +
         (next.empty() ? "" : "{\"clip\": \"" + next + "\"}") + "]}";
  }
  return s;
}

// F0 places F1 twice, F1 places F2 twice, ...: 2^n clips from a few hundred bytes.
std::string fanOut(int n) {
  std::string s = R"("Main": {"items": [{"clip": "F0"}]})";
  for (int i = 0; i < n; ++i) {
    std::string next = "F" + std::to_string(i + 1);
    s += ", \"F" + std::to_string(i) + "\": {\"items\": [{\"clip\": \"" + next +
         "\"}, {\"clip\": \"" + next + "\", \"x\": 1}]}";
  }
  return s + ", \"F" + std::to_string(n) + "\": {}";
}

TEST(HostileAssets, EachIsRefusedWithItsPlaceOrLoadsWithoutHarm) {
  struct Row {
    const char* input;
    std::string text;
    const char* expected;  // part of the message; empty: it loads
  };
  const std::vector<Row> rows = {
      {"a chain of 14,000 nested symbols", roomWith(chain(14000, "")),
       "nests clips more than 100 levels deep"},
      {"a chain of 90 nested symbols", roomWith(chain(90, "")), ""},
      {"a chain of 14,000 nested symbols closing on itself", roomWith(chain(14000, "S0")),
       "contains itself"},
      {"symbols fanning out to 2^30 clips", roomWith(fanOut(30)),
       "would hold more than 100000 clips"},
      {"a stage of 100000 x 100000", roomWith(R"("Main": {})", "[100000, 100000]"),
       "at most 8192"},
      {"lists nested 100,000 deep",
       roomWith(R"("Main": {"items": )" + std::string(100000, '[') + std::string(100000, ']') +
                "}"),
       "nested deeper than the limit of 64"},
      {"a number beyond any double", roomWith(R"("Main": {"frames": 1e400})"), "1e400"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    std::string error = loadError({{"room.json", row.text}});
    if (*row.expected == 0) {
      EXPECT_EQ(error, "(loaded without error)");
    } else {
      EXPECT_NE(error.find("room.json"), std::string::npos) << error;
      EXPECT_NE(error.find(row.expected), std::string::npos) << error;
    }
  }
}

TEST(HostileAssets, AFileAboveTheSizeLimitIsRefusedUnread) {
  fs::path dir = fs::temp_directory_path() / ("er-hostile-assets-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream out(dir / "big.json", std::ios::binary);
    out << R"({"format": 1, "//": ")";
    std::string chunk(1 << 20, 'x');
    for (int i = 0; i < 17; ++i) out << chunk;
    out << "\"}";
  }
  try {
    platform::loadAssetFolder(dir);
    ADD_FAILURE() << "loaded";
  } catch (const platform::AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("big.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("larger than the limit"), std::string::npos) << e.what();
  }
  fs::remove_all(dir);
}

// --- the settings file ----------------------------------------------------------------------

TEST(HostileSettings, EveryFaultOfTheFileNamesTheFile) {
  struct Row {
    const char* input;
    std::string text;
    const char* expected;
  };
  const std::vector<Row> rows = {
      {"a number beyond any double", R"({"_adUnitId": 1e400})", "1e400"},
      {"a key twice", R"({"_adUnitId": "a", "_adUnitId": "b"})", "duplicate key"},
      {"nested 10,000 deep", "{\"x\": " + std::string(10000, '[') + std::string(10000, ']') + "}",
       "nested deeper"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    try {
      shell::Settings::parse(row.text, "/tmp/my-settings.json", 3);
      ADD_FAILURE() << "accepted";
    } catch (const shell::SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find("/tmp/my-settings.json"), std::string::npos)
          << e.what();
      EXPECT_NE(std::string(e.what()).find(row.expected), std::string::npos) << e.what();
    }
  }
}

// A desktop's opener takes at most 128 KiB as one argument and fails beyond it without a word:
// a link that long is refused as the settings load, where it can be mended, naming its key
// and never quoted whole.
TEST(HostileSettings, ALinkTooLongToOpenIsRefusedAsTheSettingsLoad) {
  auto sized = [](std::string head, size_t bytes, const std::string& tail) {
    return head + std::string(bytes - head.size() - tail.size(), 'a') + tail;
  };
  auto settings = [](const std::string& privacy, const std::string& walk2) {
    return R"({"_privacyPolicyUrl": ")" + privacy + R"(", "WalkIdArr": ["", "https://a.org/1", ")" +
           walk2 + R"(", "https://a.org/3"], "_adUnitId": "b", "_interstitialUnitId": "i",
           "_rewardedVideoAdUnitId": "r"})";
  };
  const size_t most = platform::kMaxLinkBytes;
  struct Row {
    const char* input;
    std::string privacy, walk2;
    const char* key;  // empty: accepted
  } rows[] = {
      {"an address at the limit", sized("https://a.org/", most, ""), "https://a.org/2", ""},
      {"a page at the limit", "privacy.html", sized("walkthrough/", most, ".html"), ""},
      {"an address a byte longer", sized("https://a.org/", most + 1, ""), "https://a.org/2",
       "_privacyPolicyUrl"},
      {"a page a byte longer", "privacy.html", sized("walkthrough/", most + 1, ".html"), "WalkIdArr[2]"},
      {"an address of 900 KB", sized("https://a.org/", 900'000, ""), "https://a.org/2", "_privacyPolicyUrl"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    try {
      shell::Settings s = shell::Settings::parse(settings(row.privacy, row.walk2), "my-settings.json", 3);
      EXPECT_EQ(row.key, std::string()) << "accepted";
      EXPECT_EQ(s.privacyPolicyUrl, row.privacy);
    } catch (const shell::SettingsError& e) {
      std::string what = e.what();
      EXPECT_NE(row.key, std::string()) << what;
      EXPECT_NE(what.find("my-settings.json: key \"" + std::string(row.key) + "\""), std::string::npos) << what;
      EXPECT_NE(what.find("a link holds at most 8192"), std::string::npos) << what;
      EXPECT_LT(what.size(), 200u) << "the link is quoted";
    }
  }
  // Whatever opens a link checks the same: nothing that long reaches a browser.
  headless::HeadlessBrowser browser;
  std::ostringstream log;
  browser.log = &log;
  browser.open(sized("https://a.org/", most + 1, ""));
  browser.openPage(sized("walkthrough/", most + 1, ".html"));
  EXPECT_TRUE(browser.opened.empty());
  ASSERT_EQ(browser.refusals().size(), 2u);
  for (const std::string& why : browser.refusals()) {
    EXPECT_NE(why.find("the game opens links of at most 8192"), std::string::npos) << why;
    EXPECT_LT(why.size(), 200u) << "the link is quoted";
  }
  // What the game adds to a page at the limit (the steps done, the step shown) does not count:
  // that page is looked for (and here not found).
  browser.openPage(sized("walkthrough/", most, ".html") + "?done=1-4#step-5");
  ASSERT_EQ(browser.refusals().size(), 3u);
  EXPECT_NE(browser.refusals()[2].find(": no page "), std::string::npos) << browser.refusals()[2].substr(0, 100);
}

// --- the nesting limits at their edges ---------------------------------------------------------

// `lists` lists nested inside one another, innermost empty.
std::string nested(int lists) { return std::string(lists, '[') + std::string(lists, ']'); }

// Each reader takes a file nested exactly to its limit and refuses one nested a level deeper.
TEST(HostileNesting, EachReaderTakesAFileNestedToItsLimitAndRefusesOneLevelMore) {
  struct Reader {
    const char* name;
    int limit;
    int around;  // levels of the file around the nested lists
    std::function<std::string(const std::string& lists)> read;  // the fault, or ""
  };
  const std::vector<Reader> readers = {
      {"a saved game", 32, 2,
       [](const std::string& lists) {
         TempDir tmp{"er-nesting", true};
         writeBytes(tmp.path / "survival_01.json",
                    R"({"format": 1, "store": "survival_01", "keys": {"deep": )" + lists + "}}");
         std::string fault;
         platform::StoreFolder folder(tmp.path);
         folder.setErrorSink([&](const std::string& l) { fault = l; });
         auto store = folder.open("survival_01");
         if (fault.empty() && !store->has("deep")) fault = "(the value was not read)";
         return fault;
       }},
      {"an asset file", 64, 1,
       [](const std::string& lists) { return loadError({{"room.json", R"({"//": )" + lists + "}"}}); }},
      {"the settings file", 16, 1,
       [](const std::string& lists) {
         try {
           shell::Settings::parse(R"({"//": )" + lists + "}", "settings.json", 3);
         } catch (const shell::SettingsError& e) {
           return std::string(e.what());
         }
         return std::string();
       }},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    const std::string refused = "nested deeper than the limit of " + std::to_string(r.limit);
    std::string at = r.read(nested(r.limit - r.around));
    EXPECT_EQ(at.find("nested deeper"), std::string::npos) << "at the limit: " << at;
    std::string above = r.read(nested(r.limit - r.around + 1));
    EXPECT_NE(above.find(refused), std::string::npos) << "one level more: " << above;
  }
}

// --- the driver's input ---------------------------------------------------------------------

TEST_F(Hostile, TheDriverAnswersEveryLineAndOnlyAsAFingerCouldAct) {
  struct Row {
    const char* input;
    std::string line;
    const char* expected;  // part of the error
  };
  const std::vector<Row> rows = {
      {"invalid UTF-8", "tap \xff", "invalid UTF-8 at byte 5: \"tap \\xff\""},
      {"an overlong UTF-8 form", "tap \xc0\xaf", "invalid UTF-8 at byte 5"},
      {"NUL bytes", std::string("find a\0b", 8), "a NUL byte at byte 7: \"find a\\x00b\""},
      {"a line of 100 MB", "tap " + std::string(100u << 20, 'x'),
       "it is 104857604 bytes, above the limit of 4096"},
      {"a point above the stage", "tapxy 500 -493", "outside the stage"},
      {"a press off the stage's right edge", "down 801 10", "outside the stage"},
      {"the exit dialog's button, hidden above the stage", "tap exNo", "outside the stage"},
  };
  cmd("wait 4500");
  std::string script;
  for (const Row& row : rows) script += row.line + "\n";
  script += "find play_btn\n";  // and the driver still answers after them
  std::istringstream in(script);
  out.str("");
  EXPECT_EQ(driver->run(in), 1);
  std::vector<std::string> answers;
  std::istringstream got(out.str());
  for (std::string l; std::getline(got, l);) answers.push_back(l);
  ASSERT_EQ(answers.size(), rows.size() + 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].input);
    EXPECT_LT(answers[i].size(), 1000u) << "a bad line is never echoed whole";
    json a = json::parse(answers[i]);
    EXPECT_EQ(a["ok"], false);
    EXPECT_NE(a["error"].get<std::string>().find(rows[i].expected), std::string::npos)
        << a["error"];
  }
  EXPECT_EQ(json::parse(answers.back())["ok"], true);
}

}  // namespace
