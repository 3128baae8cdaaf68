// The persistent key-value store: typed round trips, key order, atomic writes, damaged files
// kept aside, and store names checked before any file is touched.
#include "platform/store.h"
#include "platform/preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/temp_dir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {


// A folder whose error lines are kept for the test to check.
struct Folder {
  StoreFolder folder;
  std::vector<std::string> errors;
  explicit Folder(const fs::path& dir) : folder(dir) {
    folder.setErrorSink([this](const std::string& line) { errors.push_back(line); });
  }
  std::shared_ptr<Store> open(const std::string& name) { return folder.open(name); }
};


std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The value under key, or nullopt: a missing key fails the check instead of crashing the run.
std::optional<Value> valueAt(const Store& s, std::string_view key) {
  const Value* v = s.get(key);
  return v ? std::optional<Value>(*v) : std::nullopt;
}

bool runningAsRoot() { return ::geteuid() == 0; }

TEST(Store, EveryValueTypeComesBackWithItsTypeAfterAFlushAndAFreshOpen) {
  // Equality is exact in type; the table below relies on it to catch a changed type.
  EXPECT_NE(Value(1), Value(1.0));
  EXPECT_NE(Value(1), Value(true));
  EXPECT_NE(Value(""), Value(false));

  using L = Value::List;
  const std::vector<std::pair<std::string, Value>> cases = {
      {"int zero", 0},
      {"negative int", -7},
      {"largest int", std::numeric_limits<int64_t>::max()},  // parsed back as unsigned
      {"smallest int", std::numeric_limits<int64_t>::min()},
      {"double", 41.25},
      {"whole double", 3.0},  // must not come back as the integer 3
      {"tiny double", 5e-324},
      {"huge double", 1e300},
      {"largest double", std::numeric_limits<double>::max()},
      // Doubles whose shortest text the parser's own conversion reads a unit off: read by
      // strtod from the text, they come back exactly.
      {"hard double, small", 1.3927926388013963e-143},
      {"hard double, large", 1.7161392603081718e+277},
      {"negative zero", -0.0},
      {"true", true},
      {"false", false},  // must not come back as 0
      {"empty string", ""},
      {"unicode", "Zoë ✓ 日本語 \"quoted\"\n\ttab"},
      {"digits as text", "42"},  // must stay a string
      {"empty list", L{}},
      {"level items", L{"", 1, 0, 0, 0}},
      {"nested", L{"", L{"", 0}, L{"", 1}}},
      {"mixed", L{true, 2.5, 3.0, "x", L{}, L{L{-1}}}},
  };
  TempDir tmp{"er-store"};
  {
    Folder f(tmp.path);
    auto s = f.open("survival_01");
    for (const auto& [key, value] : cases) s->set(key, value);
    ASSERT_TRUE(s->flush());
    EXPECT_TRUE(f.errors.empty()) << f.errors[0];
  }
  Folder again(tmp.path);
  auto s = again.open("survival_01");
  EXPECT_TRUE(again.errors.empty()) << again.errors[0];
  ASSERT_EQ(s->size(), cases.size());
  for (const auto& [key, value] : cases) {
    const Value* got = s->get(key);
    ASSERT_NE(got, nullptr) << key;
    EXPECT_EQ(*got, value) << key << ": came back as " << got->typeName() << " " << *got;
  }
  ASSERT_TRUE(s->get("negative zero")->isDouble());
  EXPECT_TRUE(std::signbit(s->get("negative zero")->asDouble()));
}

TEST(Store, KeysKeepTheOrderTheyWereFirstWrittenInMemoryAndOnDisk) {
  TempDir tmp{"er-store"};
  const std::vector<std::string> order = {"zeta", "alpha", "mid", "beta"};
  {
    Folder f(tmp.path);
    auto s = f.open("survival_02");
    for (const auto& k : order) s->set(k, 1);
    s->set("alpha", "rewritten");  // a rewrite keeps its first place
    EXPECT_EQ(s->keys(), order);
    ASSERT_TRUE(s->flush());
  }
  // A human reader sees the same order in the file.
  auto root = nlohmann::ordered_json::parse(readBytes(tmp.path / "survival_02.json"));
  std::vector<std::string> onDisk;
  for (const auto& [k, v] : root["keys"].items()) onDisk.push_back(k);
  EXPECT_EQ(onDisk, order);
  EXPECT_EQ(root["format"], 1);
  EXPECT_EQ(root["store"], "survival_02");

  Folder again(tmp.path);
  EXPECT_EQ(again.open("survival_02")->keys(), order);
}

TEST(Store, OneObjectPerNameAndNothingOnDiskUntilFlush) {
  TempDir tmp{"er-store"};
  fs::path dir = tmp.path / "not" / "yet";  // created with its parents on the first write
  Folder f(dir);
  auto a = f.open("survival_01");
  EXPECT_EQ(a, f.open("survival_01"));
  EXPECT_NE(a, f.open("survival_02"));
  a->set("lives", 3);
  EXPECT_FALSE(fs::exists(dir));
  ASSERT_TRUE(a->flush());
  EXPECT_EQ(a->file(), dir / "survival_01.json");
  EXPECT_TRUE(fs::is_regular_file(a->file()));
  EXPECT_TRUE(f.errors.empty());
}

TEST(Store, ClearEmptiesMemoryAndDisk) {
  TempDir tmp{"er-store"};
  Folder f(tmp.path);
  auto s = f.open("survival_03");
  EXPECT_TRUE(s->clear());  // never written: nothing to remove, no error
  s->set("a", 1);
  s->set("b", Value::List{"", 1});
  ASSERT_TRUE(s->flush());
  EXPECT_TRUE(s->clear());
  EXPECT_EQ(s->size(), 0u);
  EXPECT_FALSE(s->has("a"));
  EXPECT_FALSE(fs::exists(s->file()));

  Folder again(tmp.path);
  EXPECT_EQ(again.open("survival_03")->size(), 0u);
  EXPECT_TRUE(f.errors.empty());
  EXPECT_TRUE(again.errors.empty());
}

TEST(Store, RewriteLeavesOnlyTheWholeNewFile) {
  TempDir tmp{"er-store"};
  Folder f(tmp.path);
  auto s = f.open("survival_01");
  s->set("level", 1);
  ASSERT_TRUE(s->flush());
  s->set("level", 2);
  ASSERT_TRUE(s->flush());
  // No temporary file left beside it.
  EXPECT_EQ(filesIn(tmp.path), std::vector<std::string>{"survival_01.json"});
  auto root = nlohmann::ordered_json::parse(readBytes(s->file()));
  EXPECT_EQ(root["keys"]["level"], 2);
}

TEST(Store, FailedWriteLeavesTheOldFileAsItWas) {
  struct Case {
    const char* what;
    bool needsPermissions;  // root ignores them
    std::function<void(Store&, const fs::path& dir)> breakIt;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"temp name held by a folder", false,
       [](Store& s, const fs::path&) { fs::create_directory(s.file().string() + ".tmp"); },
       "cannot create"},
      {"read-only folder", true,
       [](Store&, const fs::path& dir) {
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
       },
       "Permission denied"},
      // JSON would write NaN as null, which could never be read back as a number.
      {"NaN", false, [](Store& s, const fs::path&) { s.set("level", std::nan("")); },
       "key \"level\""},
      {"infinity in a list", false,
       [](Store& s, const fs::path&) {
         s.set("level", Value::List{1, std::numeric_limits<double>::infinity()});
       },
       "key \"level\""},
      // Strings are written as UTF-8 text; anything else would be altered or unreadable.
      {"invalid UTF-8", false,
       [](Store& s, const fs::path&) { s.set("name", std::string("caf\xe9")); }, "key \"name\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsPermissions && runningAsRoot()) continue;  // permissions do not stop root
    TempDir tmp{"er-store"};
    Folder f(tmp.path);
    auto s = f.open("survival_01");
    s->set("level", 1);
    ASSERT_TRUE(s->flush());
    const std::string good = readBytes(s->file());

    s->set("level", 2);
    c.breakIt(*s, tmp.path);
    EXPECT_FALSE(s->flush());
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_NE(f.errors[0].find("store \"survival_01\""), std::string::npos) << f.errors[0];
    EXPECT_NE(f.errors[0].find(c.message), std::string::npos) << f.errors[0];
    EXPECT_EQ(readBytes(s->file()), good);

    Folder again(tmp.path);
    EXPECT_EQ(valueAt(*again.open("survival_01"), "level"), Value(1));
  }
}

TEST(Store, DamagedFileIsKeptAsideByteForByteAndTheStoreOpensEmpty) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // part of the one error line
  };
  const std::string head = R"({"format": 1, "store": "survival_01", "keys": )";
  const std::vector<Case> cases = {
      {"garbage", "not a save file \x01\x02", "cannot be parsed"},
      {"truncated JSON", head + R"({"a": [1, 2)", "cannot be parsed"},
      {"0 bytes", "", "empty"},
      {"invalid UTF-8", head + "{\"a\": \"caf\xe9\"}}", "cannot be parsed"},
      {"top level not an object", "[1, 2]", "not an object"},
      {"another format", R"({"format": 2, "store": "survival_01", "keys": {}})", "\"format\""},
      {"format as text", R"({"format": "1", "store": "survival_01", "keys": {}})", "\"format\""},
      {"another store's file", R"({"format": 1, "store": "survival_02", "keys": {}})",
       "survival_02"},
      {"no keys", R"({"format": 1, "store": "survival_01"})", "\"keys\""},
      {"unknown header member", head + R"({}, "extra": 0})", "extra"},
      {"null value", head + R"({"a": 1, "b": null}})", "key \"b\": null"},
      {"object value", head + R"({"a": {"x": 1}}})", "an object"},
      {"null deep in a list", head + R"({"a": ["", [0, null]]}})", "[1][1]"},
      {"integer beyond 64 bits", head + R"({"a": 18446744073709551615}})", "integer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp{"er-store"};
    const fs::path file = tmp.path / "survival_01.json";
    const fs::path aside = tmp.path / "survival_01.damaged-1.json";
    writeBytes(file, c.bytes);

    Folder f(tmp.path);
    auto s = f.open("survival_01");
    EXPECT_EQ(s->size(), 0u);
    ASSERT_EQ(f.errors.size(), 1u);
    const std::string& line = f.errors[0];
    EXPECT_NE(line.find("store \"survival_01\""), std::string::npos) << line;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(aside.string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(readBytes(aside), c.bytes);

    // The store is usable at once and the kept file stays as it was.
    s->set("level", 1);
    EXPECT_TRUE(s->flush());
    EXPECT_EQ(readBytes(aside), c.bytes);
  }
}

// A key written twice is damage (the library alone would keep the second without a word),
// however many keys the file holds: the store reads 80,000 keys, inside its size limit, as
// quickly as any other number (bench/bench_reading.cpp).
TEST(Store, AKeyWrittenTwiceIsDamageInAStoreOfAnySize) {
  struct Row {
    int keys;
    int twice;  // the key written again at the end; -1: none
  };
  const Row rows[] = {{3, 0}, {3, 2}, {80000, 0}, {80000, 40000}, {80000, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.keys) + " keys, k" + std::to_string(r.twice) + " again");
    std::string keys;
    for (int i = 0; i < r.keys; ++i) keys += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    if (r.twice >= 0) keys += ",\"k" + std::to_string(r.twice) + "\":-1";
    TempDir tmp{"er-store"};
    writeBytes(tmp.path / "survival_01.json",
               R"({"format": 1, "store": "survival_01", "keys": {)" + keys + "}}");
    Folder f(tmp.path);
    auto s = f.open("survival_01");
    if (r.twice < 0) {
      EXPECT_TRUE(f.errors.empty());
      ASSERT_EQ(s->size(), size_t(r.keys));
      EXPECT_EQ(s->keys().back(), "k" + std::to_string(r.keys - 1));  // in the file's order
      continue;
    }
    EXPECT_EQ(s->size(), 0u);
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_NE(f.errors[0].find("duplicate key \"k" + std::to_string(r.twice) + "\""), std::string::npos)
        << f.errors[0];
    EXPECT_TRUE(fs::exists(tmp.path / "survival_01.damaged-1.json"));
  }
}

TEST(Store, KeepAsideNeverOverwritesAnEarlierAsideFile) {
  TempDir tmp{"er-store"};
  writeBytes(tmp.path / "survival_01.json", "first damage");
  Folder f(tmp.path);
  auto s = f.open("survival_01");
  ASSERT_EQ(f.errors.size(), 1u);
  s->set("level", 9);
  ASSERT_TRUE(s->flush());
  const std::string second = readBytes(s->file());

  // The game finds the contents unusable after they parsed.
  fs::path kept = s->keepAside("level 9 does not exist");
  EXPECT_EQ(kept, tmp.path / "survival_01.damaged-2.json");
  EXPECT_EQ(s->size(), 0u);
  ASSERT_EQ(f.errors.size(), 2u);
  EXPECT_NE(f.errors[1].find("level 9 does not exist"), std::string::npos) << f.errors[1];
  EXPECT_NE(f.errors[1].find(kept.string()), std::string::npos) << f.errors[1];
  EXPECT_EQ(readBytes(tmp.path / "survival_01.damaged-1.json"), "first damage");
  EXPECT_EQ(readBytes(kept), second);
  EXPECT_FALSE(fs::exists(s->file()));
}

TEST(Store, DamagedFileThatCannotBeMovedAsideIsNeverOverwritten) {
  TempDir tmp{"er-store"};
  // Every aside name is taken, so the damaged file has nowhere to go.
  for (int n = 1; n <= 100; ++n)
    writeBytes(tmp.path / ("survival_01.damaged-" + std::to_string(n) + ".json"), "old");
  writeBytes(tmp.path / "survival_01.json", "{damaged");
  Folder f(tmp.path);
  auto s = f.open("survival_01");
  EXPECT_EQ(s->size(), 0u);
  ASSERT_EQ(f.errors.size(), 1u);
  EXPECT_NE(f.errors[0].find("could not move"), std::string::npos) << f.errors[0];

  // Retried by every flush and clear, and reported only the first time.
  s->set("level", 1);
  EXPECT_FALSE(s->flush());
  EXPECT_FALSE(s->flush());
  EXPECT_FALSE(s->clear());
  ASSERT_EQ(f.errors.size(), 1u);
  EXPECT_EQ(readBytes(s->file()), "{damaged");

  // Once a name is free, the next flush moves the file aside and then writes.
  fs::remove(tmp.path / "survival_01.damaged-50.json");
  s->set("level", 1);
  EXPECT_TRUE(s->flush());
  EXPECT_EQ(readBytes(tmp.path / "survival_01.damaged-50.json"), "{damaged");
  Folder again(tmp.path);
  EXPECT_EQ(valueAt(*again.open("survival_01"), "level"), Value(1));
}

TEST(StoreFolder, BadNamesAreRejectedBeforeAnyFileIsTouched) {
  TempDir tmp{"er-store"};
  Folder f(tmp.path);
  const std::vector<std::string> bad = {
      "", "../x", "a/b", "/etc/passwd", "..", "a.b", "x y", "name\n", "caf\xc3\xa9",
      std::string(65, 'a'), std::string("a\0b", 3)};
  for (const auto& name : bad) {
    SCOPED_TRACE(::testing::PrintToString(name));
    try {
      f.open(name);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("invalid store name"), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
    }
  }
  EXPECT_FALSE(fs::exists(tmp.path));
  for (const auto& name : std::vector<std::string>{"survival_01", "A-z_09", std::string(64, 'a')})
    EXPECT_NO_THROW(f.open(name)) << name;
  EXPECT_TRUE(f.errors.empty());
}

TEST(StoreFolder, DefaultDirFollowsXdgDataHomeThenHome) {
  struct Case {
    std::optional<std::string> xdg;
    fs::path want;
  };
  const std::vector<Case> cases = {
      {"/data/xdg", "/data/xdg/escape-room"},
      {std::nullopt, "/home/player/.local/share/escape-room"},
      {"", "/home/player/.local/share/escape-room"},
      {"relative/xdg", "/home/player/.local/share/escape-room"},  // relative: to be ignored
  };
  auto saved = [](const char* var) -> std::optional<std::string> {
    const char* v = std::getenv(var);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* var, const std::optional<std::string>& v) {
    if (v)
      ::setenv(var, v->c_str(), 1);
    else
      ::unsetenv(var);
  };
  const auto oldXdg = saved("XDG_DATA_HOME");
  const auto oldHome = saved("HOME");
  ::setenv("HOME", "/home/player", 1);
  for (const auto& c : cases) {
    restore("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(StoreFolder::defaultDir("escape-room"), c.want) << c.xdg.value_or("(unset)");
  }
  restore("XDG_DATA_HOME", oldXdg);
  restore("HOME", oldHome);
}

}  // namespace

namespace {

// One save as the game makes them: the level and a note long enough that a cut between the
// writes leaves half a file.
bool writeSave(StoreFolder& f, int level) {
  auto s = f.open("survival_01");
  s->set("level", level);
  s->set("note", std::string(4000, 'n'));
  return s->flush();
}

struct Call {
  SysCall call;
  fs::path path, to;
  std::string data;
  std::string describe() const {
    return std::string(sysCallName(call)) + " " + path.filename().string() +
           (to.empty() ? "" : " -> " + to.filename().string());
  }
};

// Every system call of a save of `level` over what `dir` holds, in order.
std::vector<Call> callsOfASave(const fs::path& dir, int level) {
  std::vector<Call> calls;
  StoreFolder f(dir);
  f.setErrorSink([](const std::string& l) { ADD_FAILURE() << l; });
  f.setSystemCalls([&](const SystemCall& c) {
    calls.push_back({c.call, c.path, c.to ? *c.to : fs::path(), std::string(c.data)});
    return 0;
  });
  EXPECT_TRUE(writeSave(f, level));
  return calls;
}

// A save of `level` in a child process that ends, as on a crash, just before its system call
// number `cut` (from 1; past the last: not cut off).
void saveAndDieBefore(const fs::path& dir, size_t cut, int level) {
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    StoreFolder f(dir);
    f.setErrorSink([](const std::string&) {});
    size_t n = 0;
    f.setSystemCalls([&](const SystemCall&) {
      if (++n == cut) ::_exit(0);
      return 0;
    });
    ::_exit(writeSave(f, level) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
}

// The preferences: a choice written out at once comes back in a new process; a stored value of
// another type (a hand-edited file) reads as the default, and its file is kept aside, reported,
// never overwritten in place.
TEST(Preferences, AChoiceHoldsAcrossLaunchesAndAWrongOneIsKeptAside) {
  TempDir tmp{"er-prefs"};
  {
    Folder f(tmp.path);
    Preferences p(f.folder);
    EXPECT_FALSE(p.flag("muted", false));
    EXPECT_EQ(p.number("scale", 2), 2);
    EXPECT_EQ(p.text("look", "plain"), "plain");
    EXPECT_TRUE(p.set("muted", true));
    EXPECT_TRUE(p.set("scale", 1.5));
    EXPECT_TRUE(p.set("look", "bold"));
  }
  {
    Folder f(tmp.path);
    Preferences p(f.folder);
    EXPECT_TRUE(p.flag("muted", false)) << "not written out at once";
    EXPECT_EQ(p.number("scale", 2), 1.5);
    EXPECT_EQ(p.text("look", "plain"), "bold");
    EXPECT_TRUE(f.errors.empty());
  }
  struct Case {
    const char* stored;  // the keys object, as a hand-edited file holds it
    bool muted;
    bool keptAside;
    const char* told;  // how the line names what was wrong ("holds a int" read badly)
  } cases[] = {
      {R"({"muted": true})", true, false, ""},
      {R"({"muted": "yes"})", false, true, "key \"muted\" holds a text, not true or false"},
      {R"({"muted": 1})", false, true, "key \"muted\" holds a whole number, not true or false"},
      {R"({"muted": 0.5})", false, true, "key \"muted\" holds a number with a fraction, not true or false"},
      {R"({"muted": [true]})", false, true, "key \"muted\" holds a list, not true or false"},
      {R"({"scale": 2, "muted": false})", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    fs::remove_all(tmp.path);
    fs::create_directories(tmp.path);
    std::ofstream(tmp.path / "preferences.json")
        << R"({"format": 1, "store": "preferences", "keys": )" << c.stored << "}";
    Folder f(tmp.path);
    Preferences p(f.folder);
    EXPECT_EQ(p.flag("muted", false), c.muted);
    EXPECT_EQ(fs::exists(tmp.path / "preferences.damaged-1.json"), c.keptAside);
    EXPECT_EQ(f.errors.size(), c.keptAside ? 1u : 0u);
    if (c.keptAside) {
      EXPECT_NE(f.errors.front().find(c.told), std::string::npos) << f.errors.front();
    }
  }
}

// A disk that loses, on power loss, whatever was not synced: a file's bytes count once the
// file is fsynced, a folder's names (create, rename, unlink) once the folder is.
class PowerLossModel {
 public:
  explicit PowerLossModel(const std::map<fs::path, std::string>& onDisk) {
    for (const auto& [name, bytes] : onDisk) {
      files_.push_back({bytes, bytes});
      names_[name] = durableNames_[name] = files_.size() - 1;
    }
  }
  void apply(const Call& c) {
    switch (c.call) {
      case SysCall::Create:
        files_.push_back({});
        names_[c.path] = files_.size() - 1;
        break;
      case SysCall::Write:
        files_[names_.at(c.path)].cached += c.data;
        break;
      case SysCall::Sync:
        files_[names_.at(c.path)].durable = files_[names_.at(c.path)].cached;
        break;
      case SysCall::Rename:
      case SysCall::Link:
        names_[c.to] = names_.at(c.path);
        if (c.call == SysCall::Rename) names_.erase(c.path);
        break;
      case SysCall::Unlink:
        names_.erase(c.path);
        break;
      case SysCall::SyncFolder:
        durableNames_ = names_;
        break;
      case SysCall::MakeFolder:
      case SysCall::Close:
      case SysCall::OpenFolder:
        break;
    }
  }
  // What the name holds after a power loss now; nullopt: no such file.
  std::optional<std::string> afterPowerLoss(const fs::path& name) const {
    auto it = durableNames_.find(name);
    if (it == durableNames_.end()) return std::nullopt;
    return files_[it->second].durable;
  }

 private:
  struct File {
    std::string cached, durable;
  };
  std::vector<File> files_;
  std::map<fs::path, size_t> names_, durableNames_;  // name -> file
};

}  // namespace

TEST(Store, AWriterCutOffAtEverySystemCallLeavesTheOldSaveOrTheNewNeverABrokenOne) {
  for (bool hadSave : {true, false}) {
    SCOPED_TRACE(hadSave ? "over an earlier save" : "the first save");
    TempDir scratch;
    if (hadSave) {
      StoreFolder f(scratch.path);
      ASSERT_TRUE(writeSave(f, 1));
    }
    const std::vector<Call> calls = callsOfASave(scratch.path, 2);
    ASSERT_GE(calls.size(), 9u);  // mkdir, unlink, open, 2 writes, fsync, close, rename, folder
    for (size_t cut = 1; cut <= calls.size() + 1; ++cut) {
      SCOPED_TRACE(cut <= calls.size() ? "cut off before " + calls[cut - 1].describe()
                                       : std::string("not cut off"));
      TempDir tmp;
      if (hadSave) {
        StoreFolder f(tmp.path);
        ASSERT_TRUE(writeSave(f, 1));
      }
      saveAndDieBefore(tmp.path, cut, 2);

      Folder next(tmp.path);  // the next launch
      auto s = next.open("survival_01");
      EXPECT_TRUE(next.errors.empty()) << next.errors[0];  // never a damaged file
      std::optional<Value> level = valueAt(*s, "level");
      if (cut > calls.size()) {
        EXPECT_EQ(level, Value(2));
      } else if (hadSave) {
        EXPECT_TRUE(level == Value(1) || level == Value(2)) << "no save, or a broken one";
      } else {
        EXPECT_TRUE(!level || level == Value(2));
      }
      if (level) {
        EXPECT_EQ(valueAt(*s, "note"), Value(std::string(4000, 'n')));
      }
      EXPECT_FALSE(fs::exists(tmp.path / "survival_01.json.tmp"));  // removed at start
    }
  }
}

TEST(Store, APowerLossAtAnySystemCallOfASaveLeavesTheOldSaveOrTheNewOnDisk) {
  TempDir tmp;
  const fs::path file = tmp.path / "survival_01.json";
  StoreFolder f(tmp.path);
  ASSERT_TRUE(writeSave(f, 1));
  const std::string before = readBytes(file);
  const std::vector<Call> calls = callsOfASave(tmp.path, 2);
  const std::string after = readBytes(file);
  ASSERT_NE(before, after);
  for (size_t n = 0; n <= calls.size(); ++n) {
    SCOPED_TRACE(n < calls.size() ? "power lost before " + calls[n].describe()
                                  : std::string("power lost after the save"));
    PowerLossModel disk({{file, before}});
    for (size_t i = 0; i < n; ++i) disk.apply(calls[i]);
    std::optional<std::string> left = disk.afterPowerLoss(file);
    ASSERT_TRUE(left.has_value()) << "the save is gone";
    if (n == calls.size()) {
      EXPECT_EQ(*left, after) << "the finished save is not on disk whole";
    } else {
      EXPECT_TRUE(*left == before || *left == after) << "a broken save: " << left->substr(0, 80);
    }
  }
}

TEST(Store, ASystemCallThatFailsLeavesTheOldFileOrTheNewAndTheNextSaveTriesAgain) {
  TempDir scratch;
  {
    StoreFolder f(scratch.path);
    ASSERT_TRUE(writeSave(f, 1));
  }
  const std::vector<Call> calls = callsOfASave(scratch.path, 2);
  for (size_t failing = 1; failing <= calls.size(); ++failing) {
    const Call& c = calls[failing - 1];
    const int err = c.call == SysCall::Write ? ENOSPC : EIO;  // a full disk, a failing one
    SCOPED_TRACE(c.describe() + " fails with " + std::strerror(err));
    TempDir tmp;
    Folder f(tmp.path);
    ASSERT_TRUE(writeSave(f.folder, 1));
    size_t n = 0;
    f.folder.setSystemCalls([&](const SystemCall&) { return ++n == failing ? err : 0; });
    bool ok = writeSave(f.folder, 2);
    auto level = valueAt(*Folder(tmp.path).open("survival_01"), "level");
    if (ok) {
      EXPECT_EQ(level, Value(2));
      EXPECT_TRUE(f.errors.empty()) << f.errors[0];
    } else {
      EXPECT_TRUE(level == Value(1) || level == Value(2));
      ASSERT_EQ(f.errors.size(), 1u);
      EXPECT_NE(f.errors[0].find(std::strerror(err)), std::string::npos) << f.errors[0];
    }
    EXPECT_FALSE(fs::exists(tmp.path / "survival_01.json.tmp"));
    f.folder.setSystemCalls({});
    EXPECT_TRUE(writeSave(f.folder, 3));
    EXPECT_EQ(valueAt(*Folder(tmp.path).open("survival_01"), "level"), Value(3));
  }
}

// The seam sees only the calls made through it: a call made beside it (the old file removed
// before the rename, say) would escape every test above. On a real folder, then: at each call
// of a save up to the rename, the old file is on disk as it was; and when the rename itself
// fails for real (its temp file taken away under it), the old file is still there, whole.
TEST(Store, OnARealFolderTheOldSaveStaysWholeUntilTheRenameAndAfterARenameThatFails) {
  for (bool renameFails : {false, true}) {
    SCOPED_TRACE(renameFails ? "the rename fails" : "the save goes through");
    TempDir tmp;
    const fs::path file = tmp.path / "survival_01.json";
    Folder f(tmp.path);
    ASSERT_TRUE(writeSave(f.folder, 1));
    const std::string before = readBytes(file);
    bool renamed = false;
    std::vector<std::string> seen;
    f.folder.setSystemCalls([&](const SystemCall& c) {
      seen.push_back(sysCallName(c.call));
      if (!renamed) {
        EXPECT_EQ(readBytes(file), before) << "before " << sysCallName(c.call);
      }
      if (c.call == SysCall::Rename && c.to && *c.to == file) {
        renamed = true;
        if (renameFails) fs::remove(c.path);
      }
      return 0;
    });
    const bool ok = writeSave(f.folder, 2);
    ASSERT_TRUE(renamed) << "no rename among the calls";
    EXPECT_EQ(ok, !renameFails);
    if (renameFails) {
      EXPECT_EQ(readBytes(file), before);
      ASSERT_EQ(f.errors.size(), 1u);
      EXPECT_NE(f.errors[0].find(std::strerror(ENOENT)), std::string::npos) << f.errors[0];
    } else {
      EXPECT_NE(readBytes(file), before);
      EXPECT_EQ(valueAt(*Folder(tmp.path).open("survival_01"), "level"), Value(2));
    }
    EXPECT_EQ(filesIn(tmp.path), std::vector<std::string>{"survival_01.json"});
  }
}
