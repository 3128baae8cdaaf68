// escape-room-soak: seeded random play of one level through the headless driver, that is
// through the real pointer path (hit-testing, the input switch, handlers), checking after every
// action what must always hold:
//   - within a game, a flag of HIT_ID_ARR only goes from 0 to 1 (a new game clears them all);
//   - GME_ARRAY holds distinct items, each taken (OBJECTTAKE_ARR) and therefore not used up;
//   - the panel shows GME_ARRAY: icon md<k> of the p-th entry stands on slot nn<p>;
//   - once nothing moves (no tween, after a settling wait), the input switch is on;
//   - a save written at any moment loads back, after a relaunch, into the same fields.
// A failing seed prints the action list that reproduces it; --replay FILE runs such a list.
//
//   escape-room-soak --level 1 --seed 7 --actions 5000 [--store-dir DIR] [--replay FILE]
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/game.h"
#include "app/session.h"
#include "platform/assets.h"
#include "platform/stage.h"

namespace fs = std::filesystem;
using nlohmann::json;
using platform::Clip;

namespace {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Soak {
 public:
  // The clips are read once: a relaunch starts a new session on the same library, as the
  // files have not changed (read anew, they were most of the soak's time).
  Soak(int level, fs::path dir)
      : level_(level),
        dir_(std::move(dir)),
        clips_(platform::loadAssetFolder(fs::path(ER_SOURCE_ASSETS) / "clips")) {}

  // Runs one line of an action list: a driver command, or the soak's own "relaunch" and
  // "savecheck". Throws Failure when an invariant breaks.
  void run(const std::string& line) {
    log_.push_back(line);
    if (line == "relaunch") {
      relaunch();
    } else if (line == "savecheck") {
      saveCheck();
    } else {
      driver_->command(line);
      if (session_->lifecycle.quitRequested()) relaunch();  // the player starts it again
    }
    check(line);
  }

  void launch() {
    relaunch();
    for (const char* l : {"wait 4500", "tap play_btn", "tap next_btns"}) run(l);
    enterLevel();
    run("tap Play_level");
    launchLines_ = log_.size();
    if (!lvl()) fail("the launch did not reach level " + std::to_string(level_));
  }
  size_t launchLines() const { return launchLines_; }

  // One random action, as a list of lines.
  std::vector<std::string> randomAction(std::mt19937_64& rng) {
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    auto point = [](platform::Point p) {
      return json(p.x).dump() + " " + json(p.y).dump();
    };
    // Most of the time the player heads back into the level when play has left it.
    if (!lvl() || session_->stage().root().currentLabel() != "a5") {
      if (pick(10) < 7) {
        const std::string label = session_->stage().root().currentLabel();
        if (label == "a2") return {"tap play_btn"};
        if (label == "a3") return {"tap next_btns"};
        if (label == "a4") return {"tap L" + std::to_string(level_), "wait 3000"};
        if (label == "a5") return {pick(2) ? "tap LOADBTN" : "tap Play_level", "wait 500"};
        return {"wait 1000"};
      }
    }
    int r = pick(100);
    if (r < 40) {  // a tap on a visible clip that reacts to the pointer, often an item
      auto targets = pick(3) == 0 ? pressable("obj") : std::vector<platform::Point>{};
      if (targets.empty()) targets = pressable();
      if (!targets.empty()) return {"tapxy " + point(targets[size_t(pick(int(targets.size())))])};
      return {"wait 500"};
    }
    if (r < 55) {  // a drag from the panel to a visible clip
      auto icons = panelIcons();
      auto targets = pressable();
      if (icons.empty() || targets.empty()) return {"wait 200"};
      platform::Point a = icons[size_t(pick(int(icons.size())))];
      platform::Point b = targets[size_t(pick(int(targets.size())))];
      std::vector<std::string> out = {"down " + point(a)};
      for (int i = 1; i <= 8; ++i) {
        double t = i / 8.0;
        out.push_back("move " + point({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}));
        out.push_back("frames 1");
      }
      out.push_back("frames 4");
      out.push_back("up " + point(b));
      return out;
    }
    static const std::vector<std::vector<std::string>> named = {
        {"tap RightBtn"}, {"tap LeftBtn"}, {"tap DownBtn"}, {"tap HOME_BTN"},
        {"tap hmeYesBtn"}, {"tap hmeNoBtn"}, {"tap LOADBTN"}, {"tap Play_level"},
        {"background", "wait 300", "foreground"}, {"key back"}, {"tap exNo"},
        {"network off", "wait 1500"}, {"network on"}, {"ads unsupported"}, {"ads fill"},
        {"ads nofill"}, {"ads dismiss"}, {"tap again_btn"}, {"tap NextLevel"},
    };
    if (r < 85) return named[size_t(pick(int(named.size())))];
    if (r < 93) return {"wait " + std::to_string(pick(3000))};
    if (r < 98) return {"frames " + std::to_string(1 + pick(30))};
    if (r < 99) return {"savecheck"};
    return {"relaunch"};
  }

  const std::vector<std::string>& log() const { return log_; }

  // What the run reached, so that a clean run can be told from one that did nothing.
  struct {
    int flagsRaised = 0;
    size_t mostItems = 0;
    int savesChecked = 0;
  } stats;

 private:
  lifecycle::LevelController* lvl() {
    auto* l = static_cast<app::ShellGame*>(session_->game())->shell().liveLevel();
    return l && l->level() == level_ ? l : nullptr;
  }

  void relaunch() {
    driver_.reset();
    session_.reset();
    app::Options o;
    o.assets = ER_SOURCE_ASSETS;
    o.storeDir = dir_;
    session_ = std::make_unique<app::Session>(o, app::makeGame, platform::Services{}, clips_);
    session_->stores().setErrorSink([this](const std::string& l) { storeLines_.push_back(l); });
    // A room still being built reports the same missing art on every visit: once is enough.
    session_->stage().setErrorSink([this](const std::string& m) {
      if (assetFaults_.insert(m).second) std::cerr << "escape-room-soak: asset fault: " << m << "\n";
    });
    driver_ = std::make_unique<app::Driver>(*session_, sink_);
    flags_.clear();
    game_ = nullptr;
  }

  // From the level select to the level's start page; a locked level is unlocked through a
  // simulated video first.
  void enterLevel(bool logged = true) {
    auto go = [&](const std::string& l) {
      if (logged)
        run(l);
      else
        driver_->command(l);
    };
    go("tap L" + std::to_string(level_));
    go("wait 500");
    json dialog = driver_->command("find level_ad");
    if (dialog["ok"].get<bool>() && dialog["bounds"][1] == 0.0) {
      for (const char* l : {"ads fill", "tap levelYes", "wait 3000", "ads dismiss", "wait 3000"})
        go(l);
      go("tap L" + std::to_string(level_));
      go("ads unsupported");
    }
    go("wait 3000");
  }

  // The centres (on the stage) of visible clips that something would happen to when pressed;
  // only those whose name starts with `prefix` when one is given.
  std::vector<platform::Point> pressable(const std::string& prefix = "") {
    std::vector<platform::Point> out;
    platform::Rect stage{0, 0, session_->stage().width(), session_->stage().height()};
    std::vector<Clip*> todo = {&session_->stage().root()};
    while (!todo.empty()) {
      Clip* c = todo.back();
      todo.pop_back();
      for (Clip* ch : c->children())
        if (ch->visible()) todo.push_back(ch);
      if ((c->hasAnyHandler(platform::PointerKind::Click) ||
           c->hasAnyHandler(platform::PointerKind::Down)) &&
          c->name().rfind(prefix, 0) == 0) {
        platform::Rect b = c->stageBounds().intersected(stage);
        if (!b.empty()) out.push_back(b.centre());
      }
    }
    return out;
  }

  std::vector<platform::Point> panelIcons() {
    std::vector<platform::Point> out;
    auto* l = lvl();
    Clip* pan = l && l->room().panelBound() ? panel(*l) : nullptr;
    if (!pan) return out;
    for (int k : l->room().panel())
      if (Clip* md = pan->child("md" + std::to_string(k)))
        if (md->visibleOnStage() && !md->stageBounds().empty())
          out.push_back(md->stageBounds().centre());
    return out;
  }

  [[noreturn]] void fail(const std::string& what) { throw Failure(what); }

  static Clip* panel(const lifecycle::LevelController& l) {
    return l.levelClip().descendant("PAN_MC.CONT_MC");
  }

  void check(const std::string& line) {
    auto* l = lvl();
    if (!l) return;
    if (l != game_) flags_.clear(), game_ = l;
    // Flags only rise within a game; a new game starts from all zero.
    const engine::RoomView room = l->room();
    const auto& f = room.flagTable();
    bool allZero = std::all_of(f.begin() + 1, f.end(), [](int x) { return x == 0; });
    if (!flags_.empty() && !allZero)
      for (size_t i = 1; i < f.size() && i < flags_.size(); ++i)
        if (flags_[i] == 1 && f[i] == 0)
          fail("flag " + std::to_string(i) + " of HIT_ID_ARR went from 1 to 0");
    for (size_t i = 1; i < f.size(); ++i)
      if (f[i] == 1 && (flags_.size() <= i || flags_[i] == 0)) ++stats.flagsRaised;
    flags_ = f;
    const auto& order = room.panel();
    stats.mostItems = std::max(stats.mostItems, order.size());
    // The inventory: distinct items, each taken.
    std::set<int> seen;
    for (int k : order) {
      if (k < 1 || k >= int(room.takenTable().size()))
        fail("GME_ARRAY holds " + std::to_string(k) + ", no item of the room");
      if (!seen.insert(k).second) fail("GME_ARRAY holds item " + std::to_string(k) + " twice");
      if (!room.taken(k))
        fail("GME_ARRAY holds item " + std::to_string(k) + ", which OBJECTTAKE_ARR says is not taken");
    }
    bool still = session_->runtime().tweens().active() == 0 && !room.dragging();
    Clip* pan = panel(*l);
    if (still && pan && room.panelBound())
      for (size_t p = 0; p < order.size(); ++p) {
        Clip* md = pan->child("md" + std::to_string(order[p]));
        Clip* slot = pan->child("nn" + std::to_string(p));
        if (!md || !slot) fail("the panel has no icon or slot for entry " + std::to_string(p));
        if (md->x() != slot->x() || md->y() != slot->y())
          fail("the panel shows item " + std::to_string(order[p]) + " away from slot nn" +
               std::to_string(p));
      }
    // The player is never stuck: after a settling wait with nothing moving, input is on.
    if (still && line.rfind("wait ", 0) == 0 && std::stoi(line.substr(5)) >= 1500 &&
        !session_->stage().root().inputEnabled() && !session_->ads().simulated().showing())
      fail("nothing moves, yet the input switch is off");
  }

  // Saves now, relaunches, continues the level and compares every saved field.
  void saveCheck() {
    auto* l = lvl();
    if (!l || !l->inPlay()) return;
    json before;
    l->SAVE_FUN();
    l->dumpSaved(before);
    relaunch();
    for (const char* c : {"wait 4500", "tap play_btn", "tap next_btns"}) driver_->command(c);
    enterLevel(false);
    json a = driver_->command("tap LOADBTN");
    if (!a["ok"].get<bool>() || !a["reached"].get<bool>())
      fail("after a save, Continue cannot be pressed: " + a.dump());
    json after;
    if (!lvl()) fail("Continue did not start the level");
    lvl()->dumpSaved(after);
    std::string diff;
    for (const auto& [k, v] : before.items())
      if (v != after[k])
        diff += std::string(diff.empty() ? "" : "; ") + "saved " + k + " " + v.dump() +
                " came back as " + after[k].dump();
    if (!diff.empty()) {
      std::ostringstream all;
      for (const auto& [k, v] : before.items()) all << "\n  " << k << ": " << v.dump();
      fail(diff + "\nthe saved fields:" + all.str());
    }
    ++stats.savesChecked;
  }

  int level_;
  fs::path dir_;
  std::shared_ptr<const platform::AssetLibrary> clips_;
  std::ostringstream sink_;  // the driver's answers, not needed
  std::unique_ptr<app::Session> session_;
  std::unique_ptr<app::Driver> driver_;
  std::vector<std::string> log_;
  std::vector<std::string> storeLines_;
  std::set<std::string> assetFaults_;
  std::vector<int> flags_;
  lifecycle::LevelController* game_ = nullptr;
  size_t launchLines_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"escape-room-soak: seeded random play of one level, checking the game's rules"};
  int level = 1, actions = 1000;
  uint64_t seed = 1;
  std::string storeDir, replay;
  cli.add_option("--level", level, "the level to play, 1 to 3")->check(CLI::Range(1, 3));
  cli.add_option("--seed", seed, "seed of the random actions");
  cli.add_option("--actions", actions, "how many random actions")->check(CLI::Range(1, 100'000'000));
  cli.add_option("--store-dir", storeDir, "store folder (default: a fresh temporary one)");
  cli.add_option("--replay", replay, "run this action list instead of random actions")
      ->check(CLI::ExistingFile);
  CLI11_PARSE(cli, argc, argv);

  fs::path dir = storeDir.empty() ? fs::temp_directory_path() /
                                        ("er-soak-" + std::to_string(::getpid()))
                                  : fs::path(storeDir);
  fs::remove_all(dir);
  Soak soak(level, dir);
  auto t0 = std::chrono::steady_clock::now();
  int done = 0;
  try {
    if (!replay.empty()) {
      std::ifstream in(replay);
      soak.launch();
      for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') soak.run(l), ++done;
    } else {
      std::mt19937_64 rng(seed);
      soak.launch();
      for (; done < actions; ++done)
        for (const std::string& l : soak.randomAction(rng)) soak.run(l);
    }
  } catch (const std::exception& e) {
    std::cerr << "escape-room-soak: level " << level << ", "
              << (replay.empty() ? "seed " + std::to_string(seed) : "replay of " + replay)
              << ", action " << done + 1 << ": " << e.what() << "\n";
    fs::path file = "soak-level" + std::to_string(level) + "-" +
                    (replay.empty() ? "seed" + std::to_string(seed) : "replay") + ".txt";
    std::ofstream out(file);
    out << "# escape-room-soak --level " << level << " --replay " << file.string() << "\n";
    out << "# the launch into the level runs first\n";
    const auto& log = soak.log();
    size_t first = soak.launchLines();
    for (size_t i = first; i < log.size(); ++i) out << log[i] << "\n";
    std::cerr << "the " << log.size() - first << " lines that reproduce it are in "
              << file.string() << "; the last ones:\n";
    for (size_t i = std::max(first, log.size() > 10 ? log.size() - 10 : 0); i < log.size(); ++i)
      std::cerr << "  " << log[i] << "\n";
    fs::remove_all(dir);
    return 1;
  }
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::cout << "level " << level << ", seed " << seed << ": " << done << " actions ("
            << soak.log().size() << " lines) clean in " << s << " s, " << int(done / s)
            << " actions/s; " << soak.stats.flagsRaised << " flags raised, up to "
            << soak.stats.mostItems << " items held, " << soak.stats.savesChecked
            << " saves reloaded\n";
  fs::remove_all(dir);
  return 0;
}
