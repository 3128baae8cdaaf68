// What a user and a packager meet outside the game: --version, a bad option's one line, the
// manual page against --help, and one version in every file that names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/run_command.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kGame = std::string("'") + ER_ESCAPE_ROOM + "'";
const fs::path kPackaging = ER_PACKAGING_DIR;

// Every option a text names: "--word-word" and "-h", outside longer words.
std::set<std::string> optionsIn(const std::string& text) {
  static const std::regex option(R"((^|[\s,\[(|])(--?[a-z][a-z0-9-]*))");
  std::set<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
    found.insert((*it)[2]);
  return found;
}

// The OPTIONS section of a man page, its roff escapes for hyphens undone.
std::string manOptions(const std::string& roff) {
  auto from = roff.find("\n.SH OPTIONS\n");
  auto to = roff.find("\n.SH ", from + 1);
  if (from == std::string::npos) return "";
  std::string s = roff.substr(from, to - from);
  return std::regex_replace(s, std::regex(R"(\\-)"), "-");
}

TEST(CommandLine, VersionPrintsTheProjectVersion) {
  auto [out, status] = runCommand(kGame + " --version");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, std::string("escape-room ") + ER_VERSION + "\n");
}

TEST(CommandLine, BadOptionGetsOneLineNamingItAndPointingAtHelp) {
  struct Case {
    const char* args;
    const char* named;  // what the line must name
  } cases[] = {
      {"--bogus", "--bogus"},
      {"--ads everywhere", "--ads"},
      {"--renderer", "--renderer"},
      {"--headless --network maybe", "--network"},
      {"--screenshot-after 10", "--screenshot-after"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    auto [out, status] = runCommand(kGame + " " + c.args);
    EXPECT_EQ(status, 2) << out;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "more than one line:\n" << out;
    EXPECT_NE(out.find(c.named), std::string::npos) << out;
    EXPECT_NE(out.find("--help"), std::string::npos) << out;
  }
}

// The manual lists every option --help has, and none that it lacks.
TEST(CommandLine, ManPageListsEveryOptionOfHelp) {
  auto [help, status] = runCommand(kGame + " --help");
  ASSERT_EQ(status, 0) << help;
  // Only the option column: the descriptions mention options of their own (--script).
  std::string column;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("  -")) column += line.substr(0, line.find("  ", 2)) + "\n";
  std::set<std::string> fromHelp = optionsIn(column);
  ASSERT_GT(fromHelp.size(), 10u) << help;

  std::string section = manOptions(readBytes(kPackaging / "escape-room.6"));
  ASSERT_FALSE(section.empty()) << "escape-room.6 has no OPTIONS section";
  std::set<std::string> fromMan;
  std::istringstream roff(section);
  // Each entry is the line after .TP; its text may name options of other entries.
  for (std::string line, prev; std::getline(roff, line); prev = line)
    if (prev == ".TP")
      for (const auto& o : optionsIn(line)) fromMan.insert(o);
  for (const auto& o : fromHelp) EXPECT_TRUE(fromMan.count(o)) << o << " is in --help, not in the man page";
  for (const auto& o : fromMan) EXPECT_TRUE(fromHelp.count(o)) << o << " is in the man page, not in --help";
}

// One version, set in project(): the changelog's newest entry, the manual's title and the
// metainfo's newest release name it, and the release is dated as the changelog entry.
TEST(Package, EveryFileNamesTheProjectVersion) {
  const std::string v = ER_VERSION;
  std::string changelog = readBytes(kPackaging / "changelog");
  EXPECT_TRUE(changelog.starts_with("escape-room (" + v + ") ")) << changelog.substr(0, 80);
  std::string man = readBytes(kPackaging / "escape-room.6");
  EXPECT_NE(man.substr(0, man.find('\n')).find("\"escape-room " + v + "\""), std::string::npos)
      << man.substr(0, man.find('\n'));

  // The newest entry's trailer: " -- Name <address>  Fri, 25 Dec 2026 12:00:00 +0000".
  std::smatch signed_;
  ASSERT_TRUE(std::regex_search(changelog, signed_,
                                std::regex(R"(\n -- [^\n]*>  \w{3}, (\d{1,2}) (\w{3}) (\d{4}) )")))
      << "no signed entry in the changelog";
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const auto month = months.find(signed_[2].str());
  ASSERT_NE(month, std::string::npos) << signed_[2];
  auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  const std::string iso = signed_[3].str() + "-" + two(int(month / 3 + 1)) + "-" + two(std::stoi(signed_[1]));

  std::string metainfo = readBytes(kPackaging / "escape-room.metainfo.xml.in");
  std::smatch release;
  ASSERT_TRUE(std::regex_search(metainfo, release,
                                std::regex(R"re(<release version="([^"]+)" date="([^"]+)")re")))
      << "no release in the metainfo";
  EXPECT_EQ(release[1], v);
  EXPECT_EQ(release[2], iso);
}

}  // namespace
