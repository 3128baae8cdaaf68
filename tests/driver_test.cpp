// The headless driver's answers to good and bad commands, on a small fixture game.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/driver.h"
#include "app/session.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A play button over a background, a hidden button, two clips of the same name and a text.
constexpr const char* kClips = R"({
  "format": 1, "main": "Main", "frameRate": 24, "stage": [800, 480],
  "symbols": {
    "Button": {"frames": 2, "labels": {"up": 1, "down": 2}, "button": true, "items": [
      {"shapes": [{"rect": [0, 0, 100, 40], "fill": "#2255aa"}]}]},
    "Ring": {"frames": 1, "items": [
      {"shapes": [{"ellipse": [50, 50, 50, 50], "stroke": "#000000", "width": 6}]}]},
    "Holder": {"frames": 1, "items": [{"clip": "Button", "name": "twin"}]},
    "Main": {"frames": 2, "labels": {"a1": 1, "a2": 2}, "items": [
      {"shapes": [{"rect": [0, 0, 800, 480], "fill": "#ffffff"}]},
      {"clip": "Button", "name": "play", "x": 100, "y": 100},
      {"clip": "Button", "name": "cover", "x": 600, "y": 100},
      {"clip": "Button", "name": "hidden", "x": 300, "y": 300, "visible": false},
      {"clip": "Holder", "name": "left", "x": 0, "y": 400},
      {"clip": "Holder", "name": "right", "x": 600, "y": 400},
      {"clip": "Ring", "name": "ring", "x": 300, "y": 100},
      {"field": "status", "text": "ready", "box": [10, 10, 300, 30], "size": 18}]}
  }})";

// SetUp writes this text to assets/settings.json, beside the clips, before the session is built on
// that directory.
constexpr const char* kSettings = R"({
  "_privacyPolicyUrl": "https://example.org/privacy",
  "WalkIdArr": ["", "https://example.org/1", "https://example.org/2", "https://example.org/3"],
  "_adUnitId": "b", "_interstitialUnitId": "i", "_rewardedVideoAdUnitId": "r"})";

// The driver is given the session and the stream, so it is declared last: members are destroyed in
// reverse order, and it goes before both. Tests reach past the driver into the session to set up a
// state or to check what a command did.
struct DriverFixture : ::testing::Test {
  // The test's own name is part of the path, so tests running at the same time in separate
  // processes do not share or delete each other's files.
  fs::path dir = fs::temp_directory_path() /
                 ("er-driver-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<app::Session> session;
  std::ostringstream out;
  std::unique_ptr<app::Driver> driver;

  void SetUp() override {
    // The directories must exist first, since an ofstream does not create them and would fail
    // without an exception. Each stream below is a temporary that closes at the end of its
    // statement, so both files are complete when the session is built.
    fs::create_directories(dir / "assets" / "clips");
    std::ofstream(dir / "assets" / "clips" / "main.json") << kClips;
    std::ofstream(dir / "assets" / "settings.json") << kSettings;
    app::Options o;
    o.assets = dir / "assets";
    o.storeDir = dir / "stores";
    session = std::make_unique<app::Session>(o, nullptr);
    driver = std::make_unique<app::Driver>(*session, out);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Returns the answer as JSON for direct checks. Tests of what the driver prints go through run()
  // or line() and read out instead.
  json cmd(const std::string& c) { return driver->command(c); }
};

// The cases share one driver and session, so each one also shows that the failures before it left
// the driver answering. Some pairs mark a border: 1e300 is a finite number and fails the range
// check, while 1e999 overflows a double and is refused as no number at all. The last case has
// correct arguments and fails only because the fixture has no such symbol.
TEST_F(DriverFixture, BadCommandsAnswerWithAnErrorAndDoNotStopTheDriver) {
  struct Case {
    const char* line;
    const char* error;  // a part of the message
  } cases[] = {
      {"fly away", "unknown command \"fly\""},
      {"wait", "usage: wait MS"},
      {"wait soon", "MS must be a number, not \"soon\""},
      {"wait -5", "MS must lie from 0"},
      {"wait 1e300", "MS must lie from 0"},
      {"wait 1e999", "MS must be a number, not \"1e999\""},
      {"frames 2.5", "N must be a whole number"},
      {"tap", "usage: tap TARGET"},
      {"tap nobody", "no clip named \"nobody\""},
      {"tap twin", "\"twin\" names 2 visible clips: left.twin, right.twin"},
      {"tap play.knob", "\"play\" has no \"knob\""},
      {"tap play.", "TARGET must be an instance name or names joined by dots, not \"play.\""},
      {"tap hidden", "\"hidden\" is not visible"},
      {"tapxy 1", "usage: tapxy X Y"},
      {"tapxy 1 nan", "Y must be a number"},
      {"wheel 10 10", "usage: wheel X Y N"},
      {"wheel 10 10 0", "N must be a number of notches"},
      {"wheel 10 10 500", "N must be a number of notches"},
      {"wheel 10 10 up", "N must be a number"},
      {"key home", "usage: key back|menu|search|mute|reveal"},
      {"network maybe", "usage: network on|off"},
      {"screenshot a.png 10by10", "size must be WxH"},
      {"screenshot /no/such/dir/a.png", "/no/such/dir/a.png"},
      {"icon a.png", "usage: icon FILE SIZE"},
      {"icon a.png 0", "SIZE must be a whole number from 1 to 1024"},
      {"icon a.png 64 round", "the third word may only be \"maskable\""},
      {"icon a.png 64 maskable x", "usage: icon FILE SIZE [maskable]"},
      {"icon a.png 64", "no symbol \"AppIcon\""},
  };
  for (auto& c : cases) {
    json a = cmd(c.line);
    EXPECT_FALSE(a["ok"].get<bool>()) << c.line;
    // An answer with no error text gives an empty string here, so the case fails with its line and
    // answer printed instead of throwing.
    EXPECT_NE(a.value("error", std::string()).find(c.error), std::string::npos)
        << c.line << " -> " << a.dump();
  }
  // A bad word is quoted by its first bytes, as a bad line is.
  json a = cmd("frames " + std::string(3000, '9'));
  EXPECT_NE(a["error"].get<std::string>().find("not \"" + std::string(60, '9') + "...\""), std::string::npos)
      << a["error"].get<std::string>().substr(0, 200);
  // The limit covers the whole message, so a word of 3000 digits cannot make the answer long.
  EXPECT_LT(a["error"].get<std::string>().size(), 200u);
  EXPECT_TRUE(cmd("dump")["ok"].get<bool>());
}

TEST_F(DriverFixture, EveryLineGetsExactlyOneJsonAnswerAndTheExitCodeCountsFailures) {
  // Eight lines go in. The comment, the empty line and the line of spaces get no answer, and the
  // last wait comes after quit. Of the four that answer only fly fails, which gives the exit code
  // of 1.
  std::istringstream script("# a comment\n\nwait 100\nfly\n   \nframes 2\nquit\nwait 5\n");
  int code = driver->run(script);
  EXPECT_EQ(code, 1);
  std::istringstream lines(out.str());
  std::vector<json> answers;
  // The parser throws on a line that is not one complete JSON value, so stray output between the
  // answers also fails the test.
  for (std::string l; std::getline(lines, l);) answers.push_back(json::parse(l));
  ASSERT_EQ(answers.size(), 4u);  // wait, fly, frames, quit; nothing after quit
  EXPECT_EQ(answers[0]["cmd"], "wait");
  EXPECT_EQ(answers[1]["ok"], false);
  EXPECT_EQ(answers[3]["cmd"], "quit");
  // Checked on the raw text because parsing loses the order: a json object keeps its keys sorted,
  // which would put cmd before ok.
  EXPECT_TRUE(out.str().starts_with("{\"ok\":true"));
}

TEST_F(DriverFixture, TapGoesThroughHitTestingAndTheInputSwitch) {
  int clicks = 0;
  platform::Owner owner;
  // The handler holds a reference to the local counter, so every tap that may reach it has to
  // happen inside this test.
  session->stage().root().child("play")->on(platform::PointerKind::Click, owner, "count",
                                            [&](const platform::PointerEvent&) { ++clicks; });
  json a = cmd("tap play");
  EXPECT_EQ(a["hit"], "play");
  EXPECT_EQ(a["input"], true);
  EXPECT_EQ(a["reached"], true);
  EXPECT_EQ(clicks, 1);

  // Covered: the cover button is moved over the play button; the tap lands on the cover.
  session->stage().root().child("cover")->setPosition(100, 100);
  // Both buttons use the same symbol, so at the same position the cover hides all of play. It
  // comes later in the item list and lies on top. The command names what was hit, and reached is
  // false because that is not the target.
  a = cmd("tap play");
  EXPECT_EQ(a["hit"], "cover");
  EXPECT_EQ(a["reached"], false);
  EXPECT_EQ(clicks, 1);

  // The cover goes back first, so that the input switch alone can be what stops the next click.
  session->stage().root().child("cover")->setPosition(600, 100);
  session->stage().root().setInputEnabled(false);
  a = cmd("tap play");
  EXPECT_EQ(a["input"], false);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DriverFixture, TapOnARingPressesItsDrawingNotItsEmptyMiddle) {
  // The ring has a stroke and no fill. A press at its centre would fall through to what lies
  // beneath, and the hit would not be the ring.
  json a = cmd("tap ring");
  EXPECT_EQ(a["hit"], "ring") << a.dump();
}

TEST_F(DriverFixture, FindTreeAndDumpDescribeTheStage) {
  json a = cmd("find left.twin");
  EXPECT_EQ(a["path"], "left.twin");
  // The bounds are in stage coordinates: left stands at 0,400, twin adds no offset inside it, and
  // the button's rectangle is 100 by 40.
  EXPECT_EQ(a["bounds"], json::parse("[0,400,100,40]"));
  EXPECT_EQ(a["label"], "up");
  a = cmd("find status");
  EXPECT_EQ(a["text"], "ready");
  // A hidden clip can still be found and described, although tap refuses it and the tree below
  // leaves it out.
  a = cmd("find hidden");
  EXPECT_EQ(a["visible"], false);
  a = cmd("tree");
  EXPECT_EQ(a["tree"]["label"], "a1");
  for (auto& c : a["tree"]["children"]) EXPECT_NE(c["name"], "hidden");
  a = cmd("dump");
  EXPECT_EQ(a["main"]["label"], "a1");
  EXPECT_EQ(a["input"], true);
  EXPECT_TRUE(a["level"].is_null());
  EXPECT_EQ(a["quit"], false);
}

TEST_F(DriverFixture, WaitAndFramesMoveTheVirtualClock) {
  cmd("wait 1000");
  // The clock counts microseconds, so 1000 ms is 1,000,000, and at 24 frames a second that is 24
  // frames. The 12 frames that follow add half a second, giving 36 frames and 1,500,000.
  EXPECT_EQ(session->runtime().now(), 1'000'000);
  EXPECT_EQ(session->runtime().framesRun(), 24u);
  cmd("frames 12");
  EXPECT_EQ(session->runtime().framesRun(), 36u);
  EXPECT_EQ(session->runtime().now(), 1'500'000);
}

TEST_F(DriverFixture, GameQuitEndsTheDriverWithAQuitEvent) {
  session->lifecycle.quit();
  // The quit comes from the game, not from a command. The next line handled returns false, which
  // tells the caller to stop, and the event is in the output by then.
  EXPECT_FALSE(driver->line("dump"));
  EXPECT_NE(out.str().find("{\"event\":\"quit\"}"), std::string::npos);
}

TEST_F(DriverFixture, ScreenshotWritesAPng) {
  fs::path png = dir / "shot.png";
  json a = cmd("screenshot " + png.string() + " 400x240");
  ASSERT_TRUE(a["ok"].get<bool>()) << a.dump();
  std::ifstream f(png, std::ios::binary);
  // A PNG file starts with one non-text byte and then the letters PNG, hence the offset of 1
  // below. The zeroed buffer makes a short or failed read compare unequal.
  char sig[8] = {};
  f.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

// docs/driver.md's table of commands and the driver's own are the same list: every command
// documented, each with the words it takes (a word in brackets may be left out), and nothing
// documented that the driver does not know.
TEST(DriverCommands, AreTheOnesDocsDriverMdLists) {
  std::ifstream in(std::string(ER_DOCS_DIR) + "/driver.md");
  ASSERT_TRUE(in) << ER_DOCS_DIR << "/driver.md";
  std::map<std::string, std::vector<std::string>> documented;  // name -> usages
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    // Any other second-level heading ends the table's section. Deeper headings do not match the
    // prefix and leave the state alone.
    if (line.starts_with("## ")) inTable = line == "## Commands";
    if (!inTable || !line.starts_with("| `")) continue;
    // The row's opening bar has no space before it, so the first " | " found is the end of the
    // first cell. The length drops the two leading characters: for "| `wait MS` | ..." the match
    // is at 11 and the cell is the 9 characters from 2.
    std::string cell = line.substr(2, line.find(" | ") - 2);
    // The cell's code spans, "\|" standing for "|" inside them.
    for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
      size_t close = cell.find('`', open + 1);
      std::string usage = cell.substr(open + 1, close - open - 1);
      for (size_t bar; (bar = usage.find("\\|")) != std::string::npos;) usage.replace(bar, 2, "|");
      // A usage without a space is a command without arguments; the search then gives npos and the
      // whole text becomes the name.
      documented[usage.substr(0, usage.find(' '))].push_back(usage);
      // Steps past the closing backtick, which would otherwise be taken as the start of the next
      // span.
      open = close + 1;
    }
  }
  std::set<std::string> known;
  for (const app::Driver::CommandInfo& c : app::Driver::commands()) {
    known.insert(c.name);
    // Stops the test here, because the lookup by name below would add an empty entry for a missing
    // command.
    ASSERT_TRUE(documented.count(c.name)) << "docs/driver.md does not list `" << c.usage << "`";
    for (const std::string& usage : documented[c.name]) {
      std::istringstream words(usage);
      size_t required = 0, all = 0;
      for (std::string w; words >> w;) {
        // The first word is the command's name and is not an argument. "icon FILE SIZE [maskable]"
        // has 4 words, 2 of them required, so the driver must state at least 2 and at most 3.
        if (all++ > 0 && !w.starts_with("[")) ++required;
      }
      EXPECT_EQ(required, c.least) << "`" << usage << "` against the driver's `" << c.usage << "`";
      EXPECT_EQ(all - 1, c.most) << "`" << usage << "` against the driver's `" << c.usage << "`";
      // A command documented in several forms cannot match one usage text word for word, so those
      // are held to the argument counts only.
      if (documented[c.name].size() == 1) {
        EXPECT_EQ(usage, c.usage);
      }
    }
  }
  // The other direction: a documented name must be among those the driver listed.
  for (const auto& [name, usages] : documented) {
    EXPECT_TRUE(known.count(name)) << "docs/driver.md lists `" << usages.front() << "`, which the driver does not know";
  }
}

}  // namespace
