// escape-room-soak: seeded play of one level through the headless driver, that is through the
// real pointer path (hit-testing, the input switch, handlers), checking after every line what
// must always hold:
//   - within a game, a flag of HIT_ID_ARR only goes from 0 to 1 (a new game clears them all);
//   - GME_ARRAY holds distinct items, each taken (OBJECTTAKE_ARR) and therefore not used up;
//   - the panel shows GME_ARRAY: icon md<k> of the p-th entry stands on slot nn<p>;
//   - once nothing moves (no tween, after a settling wait), the input switch is on;
//   - a save written at any moment loads back, after a relaunch and Continue, into what the
//     file holds;
//   - the level's saved game is never lost: emptied or written over by one that holds less,
//     but where the player threw it away (a new game, the level's end).
// The rules themselves are soak_rules.h.
//
// Deep play (the default) follows the room's chains (soak_chain.h) from Play to the
// level-complete page, leaving them between steps for detours (other views, wrong items,
// wrong codes, the inspection window, Home, the background, the back key and the exit dialog,
// saves, relaunches) and coming back to where it left; random play presses anything. A failing
// run writes the lines that reproduce it (the store folder as the last relaunch found it and
// every line since) for --replay; in such a list, "print COMMAND" prints the driver's answer.
#include "soak_play.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/stage.h"
#include "soak_chain.h"
#include "soak_game.h"
#include "soak_rules.h"

namespace fs = std::filesystem;
using nlohmann::json;
using platform::Clip;
using soak::Chart;
using soak::Game;
using soak::Step;
using soak::View;

namespace {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Soak {
 public:
  Soak(const soak::Setup& setup, int level, fs::path dir, size_t keepLines, uint64_t seed)
      : setup_(setup), level_(level), dir_(std::move(dir)), keep_(keepLines), rng_(seed) {}

  // --- lines ---------------------------------------------------------------------------

  // Runs one line: a driver command, or the soak's own "relaunch", "savecheck" and
  // "store FILE TEXT" (the store folder as a checkpoint found it). Throws Failure when a rule
  // breaks.
  void run(const std::string& line) {
    if (line == "relaunch") return relaunch();
    if (line.rfind("store ", 0) == 0) return storeFile(line);
    // For a replay looked at by hand: the driver's answer, printed.
    if (line.rfind("print ", 0) == 0) return void(std::cout << game_->cmd(line.substr(6)).dump() << "\n");
    log_.push_back(line);
    ++stats.lines;
    if (line == "savecheck") {
      saveCheck();
    } else {
      game_->cmd(line);
      // The game quit: the player starts it again, which the log shows as a relaunch.
      if (game_->session().lifecycle.quitRequested()) {
        ++stats.quits;
        check(line);
        return relaunch();
      }
    }
    check(line);
  }

  void launch() {
    relaunch();
    soak::launchToStartPage(*game_, runner());
    run("tap Play_level");
    if (!lvl()) fail("the launch did not reach level " + std::to_string(level_));
  }

  // The lines that reproduce the run from its last relaunch: the store folder as it found it,
  // then every line since.
  void writeReplay(const fs::path& file) const {
    std::ofstream out(file);
    out << "# escape-room-soak --level " << level_ << " --replay " << file.string() << "\n";
    out << "# the store folder as the last relaunch found it, then every line since\n";
    for (const auto& [name, text] : checkpoint_) out << "store " << name << " " << json(text).dump() << "\n";
    out << "relaunch\n";
    for (const std::string& l : log_) out << l << "\n";
  }
  const std::vector<std::string>& log() const { return log_; }

  // --- random play -----------------------------------------------------------------------

  std::vector<std::string> randomAction() {
    // Most of the time the player heads back into the level when play has left it.
    if (!lvl() || game_->mainLabel() != "a5") {
      if (pick(10) < 7) {
        const std::string label = game_->mainLabel();
        if (label == "a2") return {"tap play_btn"};
        if (label == "a3") return {"tap next_btns"};
        if (label == "a4") {
          const std::string tap = "tap L" + std::to_string(level_);
          if (pick(6) > 0) return {tap, "wait 3000"};
          // Now and then the app leaves or the back key comes while the level is being
          // entered, before its start page has read the store.
          std::vector<std::string> lines = {tap};
          if (int f = pick(3) ? pick(32) : 0) lines.push_back("frames " + std::to_string(f));
          for (const char* l : pick(2) ? std::vector<const char*>{"background", "foreground"}
                                       : std::vector<const char*>{"key back"})
            lines.push_back(l);
          lines.push_back("wait 3000");
          return lines;
        }
        if (label == "a5") return {pick(2) ? "tap LOADBTN" : "tap Play_level", "wait 500"};
        return {"wait 1000"};
      }
    }
    int r = pick(100);
    if (r < 40) {  // a tap on a visible clip that reacts to the pointer, often an item
      auto targets = pick(3) == 0 ? pressable("obj") : std::vector<platform::Point>{};
      if (targets.empty()) targets = pressable();
      if (!targets.empty()) return {soak::at("tapxy", oneOf(targets))};
      return {"wait 500"};
    }
    if (r < 55) {  // a drag from the panel to a visible clip
      auto icons = panelIcons();
      auto targets = pressable();
      if (icons.empty() || targets.empty()) return {"wait 200"};
      return dragLines(oneOf(icons), oneOf(targets));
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

  void randomStep() {
    if (log_.size() > keep_) return checkpoint();
    for (const std::string& l : randomAction()) run(l);
  }

  // --- deep play -------------------------------------------------------------------------

  void chart(const std::vector<soak::Chain>& chains) {
    for (const soak::Chain& c : chains) {
      charts_.push_back(soak::chartOf(c, setup_, level_, dir_.string() + "-chart"));
      const Chart& ch = charts_.back();
      std::cout << "chain " << ch.name << ": " << ch.steps.size() << " steps, " << ch.effects
                << " stages" << (ch.reachesEnd ? ", to the level-complete page" : ", NOT to the level-complete page")
                << "\n";
    }
    fs::remove_all(dir_.string() + "-chart");
  }
  bool hasCharts() const { return !charts_.empty(); }

  // One action of deep play: a step of the chain, a detour from it, or the way back.
  void deepStep() {
    if (log_.size() > keep_) {
      checkpoint();
      restoreNeeded_ = episode_.has_value();
      return;
    }
    if (free_ > 0) {
      --free_;
      for (const std::string& l : randomAction()) run(l);
      return;
    }
    if (!episode_) return startEpisode();
    if (detoursLeft_ > 0) {
      --detoursLeft_;
      detour();
      if (detoursLeft_ == 0) restoreNeeded_ = true;
      return;
    }
    if (restoreNeeded_) return restore();
    Episode& e = *episode_;
    const Chart& c = charts_[e.chart];
    if (e.step >= c.steps.size()) return endEpisode();
    const Step& s = c.steps[e.step];
    bool mayLeave = s.leavable && !unsafe_.count({e.chart, e.step});
    if (mayLeave && pick(100) < 22) {
      detoursLeft_ = 1 + pick(3);
      e.leftAt = e.step;
      e.endsBefore = stats.levelEnds;
      return;
    }
    soak::playStep(s, *game_, runner());
    View v = game_->view();
    if (!v.inLevel && !(e.step + 1 == c.steps.size() && c.reachesEnd))
      return lose("step " + std::to_string(e.step) + " left the level");
    if (!v.holdsAllOf(s.after))
      return lose(stepsSinceBack_ < 4 ? "the way back led to a step that did not do what it did in the chart"
                                      : "a step did not do what it did in the chart");
    e.stage += s.effect;
    ++e.step;
    ++stepsSinceBack_;
  }

  // --- what the run reached ------------------------------------------------------------------

  struct {
    long lines = 0;
    int flagsRaised = 0;
    size_t mostItems = 0;
    int savesChecked = 0;
    int levelEnds = 0;
    int episodes = 0, chainsToTheEnd = 0, endsByDetour = 0, freeRuns = 0;
    std::map<std::string, int> lost;
    int detours = 0, restores = 0, restoresCompared = 0;
    int relaunches = 0, checkpoints = 0, quits = 0;
    int windowsWithAnItem = 0, exitDialogs = 0;
    std::map<int, std::set<int>> zoomStages;  // zoom -> chain stages it was open at (-1: random)
  } stats;

  void report(std::ostream& out, long actions, double seconds) const {
    int zooms = lvlZooms();
    out << "level " << level_ << ": " << actions << " actions (" << stats.lines << " lines) clean in "
        << seconds << " s, " << long(actions / std::max(seconds, 1e-9)) << " actions/s\n";
    if (!charts_.empty()) {
      int lost = 0;
      std::string why;
      for (const auto& [reason, n] : stats.lost) {
        lost += n;
        why += (why.empty() ? "" : "; ") + std::to_string(n) + " " + reason;
      }
      out << "  chains: " << stats.episodes << " started, " << stats.chainsToTheEnd
          << " followed to the end (" << stats.endsByDetour << " of them finished by a detour), " << lost << " lost" << (why.empty() ? "" : " (" + why + ")")
          << "; " << stats.freeRuns << " runs of random play between them\n";
      out << "  detours: " << stats.detours << ", came back " << stats.restores << " times ("
          << stats.restoresCompared << " checked against the chart), " << unsafe_.size()
          << " steps found not to be left\n";
    }
    std::vector<std::pair<size_t, int>> perZoom;  // (stages, zoom)
    std::string missing;
    for (int n = 1; n <= zooms; ++n) {
      auto it = stats.zoomStages.find(n);
      if (it == stats.zoomStages.end()) {
        missing += " " + std::to_string(n);
        continue;
      }
      size_t stages = std::count_if(it->second.begin(), it->second.end(), [](int s) { return s >= 0; });
      perZoom.push_back({stages, n});
    }
    std::sort(perZoom.begin(), perZoom.end());
    out << "  zoom views reached: " << perZoom.size() << "/" << zooms
        << (missing.empty() ? "" : " (never:" + missing + ")");
    if (!charts_.empty() && !perZoom.empty())
      out << "; each at " << perZoom.front().first << " (zoom " << perZoom.front().second
          << ") to " << perZoom.back().first << " chain stages, median "
          << perZoom[perZoom.size() / 2].first;
    out << "\n  level-complete page reached " << stats.levelEnds << " times; " << stats.savesChecked
        << " saves reloaded, " << stats.relaunches << " relaunches (" << stats.checkpoints
        << " to bound the log), " << stats.quits << " quits, " << stats.exitDialogs
        << " exit dialogs, " << stats.windowsWithAnItem << " inspection windows with an item; "
        << stats.flagsRaised << " flags raised, up to " << stats.mostItems << " items held\n";
  }

 private:
  struct Episode {
    size_t chart = 0;
    size_t step = 0;
    int stage = 0;      // effects done so far
    size_t leftAt = 0;  // the step before which the last detour left
    int endsBefore = 0; // level ends counted before it
  };

  soak::Run runner() {
    return [this](const std::string& l) { run(l); };
  }
  int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng_)); }
  template <class T>
  const T& oneOf(const std::vector<T>& v) {
    return v[size_t(pick(int(v.size())))];
  }
  lifecycle::LevelController* lvl() { return game_ ? game_->lvl() : nullptr; }
  int lvlZooms() const { return zooms_; }
  [[noreturn]] void fail(const std::string& what) { throw Failure(what); }

  // --- relaunches and the bounded log ----------------------------------------------------

  void relaunch() {
    // What the next game finds is all it knows: the lines from here on reproduce the run.
    checkpoint_.clear();
    std::error_code ec;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file()) {
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        checkpoint_[it->path().filename().string()] = s.str();
      }
    log_.clear();
    ++stats.relaunches;
    restartGame();
  }

  // A new game on the same store folder, as a relaunch makes it.
  void restartGame() {
    game_.reset();
    game_ = std::make_unique<Game>(setup_, level_, dir_);
    flags_.clear();
    seenGame_ = nullptr;
    wasFinal_ = false;
    if (zooms_ == 0)
      if (const engine::RoomEntry* row = setup_.rooms.find(level_))
        zooms_ = row->room().zooms;
  }

  // The app killed in the background: saved, started again, and the log starts over.
  void checkpoint() {
    ++stats.checkpoints;
    run("background");
    run("relaunch");
  }

  void storeFile(const std::string& line) {
    std::istringstream in(line.substr(6));
    std::string name;
    in >> name;
    std::string rest;
    std::getline(in, rest);
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.')
      fail("bad store line: " + line.substr(0, 80));
    fs::create_directories(dir_);
    std::ofstream(dir_ / name, std::ios::binary) << json::parse(rest).get<std::string>();
    savedBefore_.reset();  // the store as the run found it, not a change of the game's
  }

  // --- the chains --------------------------------------------------------------------------

  void startEpisode() {
    toStartPage();
    if (!lvl() || lvl()->levelClip().currentLabel() != "PLAYPAGE") return;  // tried again next time
    settle();  // the level's loading panel holds input for a moment
    run("tap Play_level");
    run("frames 2");
    if (!game_->view().inLevel) return;
    // Now and then a stretch of random play instead, from a new game.
    if (pick(100) < 12) {
      free_ = 100 + pick(300);
      ++stats.freeRuns;
      return;
    }
    if (game_->session().ads().mode() != "unsupported") run("ads unsupported");
    episode_ = Episode{size_t(pick(int(charts_.size())))};
    ++stats.episodes;
    restoreNeeded_ = false;
    detoursLeft_ = 0;
  }

  void endEpisode() {
    if (charts_[episode_->chart].reachesEnd)
      for (int i = 0; i < 12 && lvl() && lvl()->levelClip().currentLabel() != "FinalPage"; ++i) run("wait 1000");
    ++stats.chainsToTheEnd;
    episode_.reset();
    switch (pick(4)) {  // and then the player goes on from the level-complete page
      case 0: run("tap again_btn"); break;
      case 1: run("tap NextLevel"); break;
      case 2: run("key back"); run("wait 1300"); run("tap exYes"); break;
      default: run("wait " + std::to_string(pick(3000))); break;
    }
  }

  void lose(const std::string& why) {
    ++stats.lost[why];
    if (std::getenv("SOAK_DEBUG") && episode_) {
      const Step& s = charts_[episode_->chart].steps[episode_->step];
      std::cerr << "lost: " << why << " at " << charts_[episode_->chart].name << " step "
                << episode_->step << " (left at " << episode_->leftAt << ", zoom " << s.before.zoom
                << " wall " << s.before.frame << "):";
      for (const auto& l : s.lines) std::cerr << " | " << l;
      View v = game_->view();
      std::cerr << "\n  live: wall " << v.frame << " zoom " << v.zoom << " item " << s.item
                << (s.item && lvl() && lvl()->room().inPanel(s.item) ? " in the panel" : "")
                << "; missing:";
      for (size_t i = 1; i < s.after.flags.size(); ++i)
        if (s.after.flags[i] && (i >= v.flags.size() || !v.flags[i])) std::cerr << " flag " << i;
      for (size_t i = 1; i < s.after.taken.size(); ++i)
        if (s.after.taken[i] && (i >= v.taken.size() || !v.taken[i])) std::cerr << " item " << i;
      std::cerr << "; extra:";
      for (size_t i = 1; i < v.flags.size(); ++i)
        if (v.flags[i] && !s.after.flags[i]) std::cerr << " flag " << i;
      for (size_t i = 1; i < v.taken.size(); ++i)
        if (v.taken[i] && !s.after.taken[i]) std::cerr << " item " << i;
      static int n = 0;
      std::string file = "soak-lost-" + std::to_string(++n) + ".txt";
      writeReplay(file);
      std::cerr << "  (" << file << ")\n  lines since the way back:";
      for (size_t i = log_.size() > 40 ? log_.size() - 40 : 0; i < log_.size(); ++i)
        if (log_[i].rfind("move", 0) && log_[i] != "wait 40") std::cerr << " | " << log_[i];
      std::cerr << "\n";
    }
    // A point after which the way back failed is not left again.
    if (episode_ && why.rfind("the way back", 0) == 0) unsafe_.insert({episode_->chart, episode_->leftAt});
    episode_.reset();
    restoreNeeded_ = false;
    detoursLeft_ = 0;
  }

  bool clipShown(const char* name) {
    json f = game_->cmd(std::string("find ") + name);
    return f["ok"].get<bool>() && f["visible"].get<bool>() && f["bounds"][1].get<double>() > -100;
  }

  // Clears what stands between the player and the game: an advert, a dialog, a prompt, the
  // offline popup. True when it did something.
  bool clearOverlays() {
    if (game_->session().ads().simulated().showing()) return run("ads dismiss"), true;
    if (clipShown("ext_level")) return run("tap exNo"), true;
    // The offline popup first: it stands over the home prompt.
    if (lvl() && clipShown("popUp")) return run("network on"), run("wait 1100"), true;
    if (lvl() && clipShown("HomeMc")) return run("tap hmeNoBtn"), true;
    if (game_->session().network.online() == false) return run("network on"), true;
    return false;
  }

  // Out of another level the player chose, back to the level select.
  void leaveOtherLevel() {
    lifecycle::LevelController* other = game_->otherLevel();
    std::string page = other->levelClip().currentLabel();
    if (page == "FinalPage") return run("tap NextLevel");
    settle();
    if (page == "PLAYPAGE") run("tap Play_level"), run("frames 2");
    run("tap HOME_BTN");
    run("tap hmeYesBtn");
  }

  // One move toward the soak's level from wherever play stands: past an overlay, through the
  // title screens and the level select, out of another level. False when the level is live.
  bool towardLevel() {
    if (clearOverlays()) return true;
    std::string label = game_->mainLabel();
    if (label == "a1") return run("wait 1000"), true;
    if (label == "a2") return run("tap play_btn"), true;
    if (label == "a3") return run("tap next_btns"), true;
    if (label == "a4") return soak::enterLevel(*game_, runner()), true;
    if (game_->otherLevel()) return leaveOtherLevel(), true;
    if (!lvl()) return run("wait 1000"), true;
    return false;
  }

  // From wherever play stands to the level's start page (a new game follows).
  void toStartPage() {
    for (int i = 0; i < 40; ++i) {
      if (towardLevel()) continue;
      std::string page = lvl()->levelClip().currentLabel();
      if (page == "PLAYPAGE") return;
      if (page == "FinalPage") {
        run("tap again_btn");
        continue;
      }
      run("tap HOME_BTN");
      run("tap hmeYesBtn");
    }
  }

  // Back into the level in play, by Continue if play has left it. False when there is no
  // game to continue (`noGame` set), or no way back was found.
  bool toLevelInPlay(bool& noGame) {
    noGame = false;
    for (int i = 0; i < 40; ++i) {
      if (towardLevel()) continue;
      std::string page = lvl()->levelClip().currentLabel();
      if (page == "PLAYPAGE") {
        if (game_->cmd("find LOADBTN")["frame"] != 2) return noGame = true, false;
        run("tap LOADBTN");
        run("frames 2");
        continue;
      }
      if (page == "FinalPage") return false;
      return game_->view().inLevel;
    }
    return false;
  }

  // Waits (up to 4 s) until nothing moves and input is on, as a player waits for the game.
  void settle() {
    for (int i = 0; i < 40 && lvl() && !game_->view().still; ++i) run("wait 100");
  }

  void closeViews() {
    settle();
    if (lvl() && lvl()->room().windowOpen()) run("tap CloseBtn");
    for (int i = 0; i < 4 && lvl() && lvl()->room().openZoom() != 0; ++i) {
      settle();
      run("tap DownBtn");
      run("frames 3");
    }
  }

  // Back to where the chain was left: the level continued if need be, the views closed, the
  // wall and the zoom view of the chart, and the presses since that zoom opened played again,
  // as far as the view then looks as it did in the chart.
  void restore() {
    restoreNeeded_ = false;
    Episode& e = *episode_;
    const Chart& c = charts_[e.chart];
    const Step& s = c.steps[e.step];
    const View& target = s.before;
    if (endedByDetour()) return;
    // Every action and every way out of the level saves: a game to go back to that is gone is
    // a lost saved game, not a chain lost.
    if (bool noGame; !toLevelInPlay(noGame)) {
      if (endedByDetour()) return;
      if (noGame) fail("the game to go back to is gone (no save to continue)");
      return lose("the way back cannot reach the level in play");
    }
    if (!game_->view().holdsAllOf(target))
      return lose("progress since the last save is gone");
    closeViews();
    auto wall = [&] { return lvl()->room().sceneFrame(); };
    for (int i = 0; i < 3 && wall() < target.frame; ++i) settle(), run("tap RightBtn"), run("frames 2");
    for (int i = 0; i < 3 && wall() > target.frame; ++i) settle(), run("tap LeftBtn"), run("frames 2");
    run("frames 2");
    settle();
    if (game_->session().ads().mode() != "unsupported") run("ads unsupported");
    if (endedByDetour()) return;
    if (wall() != target.frame) return lose("the way back cannot reach the wall");
    if (target.zoom == 0) return arrived(target);
    // Every press since the zoom opened; or those since the last that changed a flag; or none.
    std::vector<int> variants = {0, 1, 2};
    if (auto it = worked_.find({e.chart, e.step}); it != worked_.end())
      std::rotate(variants.begin(), std::find(variants.begin(), variants.end(), it->second),
                  variants.end());
    for (int variant : variants) {
      closeViews();
      run("tap m" + std::to_string(target.zoom));
      run("frames 2");
      if (lvl()->room().openZoom() != target.zoom && s.opened >= 0) {
        closeViews();
        soak::playStep(c.steps[size_t(s.opened)], *game_, runner());
      }
      if (lvl()->room().openZoom() != target.zoom) return lose("the way back cannot open the zoom");
      std::vector<size_t> presses;
      if (variant < 2 && s.opened >= 0)
        for (size_t j = size_t(s.opened) + 1; j < e.step; ++j) {
          if (c.steps[j].effect) {
            if (variant == 1) presses.clear();
            continue;
          }
          presses.push_back(j);
        }
      for (size_t j : presses) soak::playStep(c.steps[j], *game_, runner());
      run("wait 500");
      settle();
      View v = game_->view();
      if (!v.sameTables(target) || v.look == target.look) {
        worked_[{e.chart, e.step}] = variant;
        return arrived(target);
      }
    }
    lose("the way back finds the view changed");
  }

  // A detour that used the last item itself has opened the door: the chain's end, reached.
  bool endedByDetour() {
    bool ending = stats.levelEnds > episode_->endsBefore ||
                  (lvl() && (game_->view().door || lvl()->levelClip().currentLabel() == "FinalPage"));
    if (!ending) return false;
    ++stats.endsByDetour;
    episode_->step = charts_[episode_->chart].steps.size();
    return true;
  }

  void arrived(const View& target) {
    settle();
    View v = game_->view();
    if (!v.inLevel || v.frame != target.frame || v.zoom != target.zoom)
      return lose("the way back ends elsewhere");
    if (v.sameTables(target)) {
      ++stats.restoresCompared;
      if (v.look != target.look) {
        if (std::getenv("SOAK_DEBUG")) {
          size_t i = 0;
          while (i < v.look.size() && i < target.look.size() && v.look[i] == target.look[i]) ++i;
          std::cerr << "look differs at " << i << ": chart " << target.look.substr(i > 80 ? i - 80 : 0, 200)
                    << "\n                 live  " << v.look.substr(i > 80 ? i - 80 : 0, 200) << "\n";
        }
        return lose("the way back finds the view changed");
      }
    }
    ++stats.restores;
    stepsSinceBack_ = 0;
  }

  // One detour from the chain: something a player does between two steps.
  void detour() {
    ++stats.detours;
    detouring_ = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{detouring_};
    auto* l = lvl();
    int zoom = l ? l->room().openZoom() : 0;
    int r = pick(100);
    if (r < 30 || !l) {
      // Anything, but a new game, which ends the chain: that is the chain's own end.
      for (std::string line : randomAction()) {
        if (line == "relaunch") run("background");  // killed in the background, not before
        if (line == "tap Play_level" || line == "tap again_btn") line = "tap LOADBTN";
        run(line);
      }
    } else if (r < 45) {  // another view of this wall, looked at and left
      closeViews();
      auto spots = pressable("m", true);
      if (!spots.empty()) {
        run(soak::at("tapxy", oneOf(spots)));
        run("frames 2");
        for (int i = pick(4); i > 0; --i) {
          auto inside = pressable();
          if (!inside.empty()) run(soak::at("tapxy", oneOf(inside))), run("wait " + std::to_string(200 + pick(800)));
        }
      }
      closeViews();
    } else if (r < 55) {  // a wrong item, on the open view's drop target or anywhere
      auto icons = panelIcons();
      std::optional<platform::Point> to;
      if (zoom)
        if (Clip* hit = l->levelClip().descendant("Clip" + std::to_string(l->room().sceneFrame() - 1) + ".m" +
                                                  std::to_string(zoom) + ".m" + std::to_string(zoom) + "_1.hitMc"))
          if (hit->visibleOnStage()) to = hit->stageBounds().centre();
      auto targets = pressable();
      if (!to && !targets.empty()) to = oneOf(targets);
      if (!icons.empty() && to)
        for (const std::string& line : dragLines(oneOf(icons), *to)) run(line);
      run("wait 1500");
    } else if (r < 63 && zoom) {  // a wrong code: the view's pieces pressed at random
      auto pieces = pressable("c", true);
      for (int i = 3 + pick(6); i > 0 && !pieces.empty(); --i)
        run(soak::at("tapxy", oneOf(pieces))), run("wait " + std::to_string(100 + pick(500)));
      run("wait 1500");
    } else if (r < 69) {  // an item looked at in the inspection window
      auto icons = panelIcons();
      if (!icons.empty()) {
        run(soak::at("tapxy", oneOf(icons)));
        run("frames 2");
        if (lvl() && lvl()->room().windowOpen()) {
          run("wait " + std::to_string(pick(2000)));
          run("tap CloseBtn");
        }
      }
    } else if (r < 73) {
      for (const char* line : {"tap HOME_BTN", "wait 500", "tap hmeNoBtn"}) run(line);
    } else if (r < 77) {
      for (const char* line : {"tap HOME_BTN", "tap hmeYesBtn"}) run(line);
    } else if (r < 82) {
      for (const char* line : {"background", "wait 300", "foreground"}) run(line);
    } else if (r < 85) {  // the app killed in the background
      run("background");
      run("relaunch");
    } else if (r < 89) {
      for (const char* line : {"key back", "wait 1300", "tap exNo"}) run(line);
    } else if (r < 91) {
      for (const char* line : {"key back", "wait 1300", "tap exYes"}) run(line);
    } else if (r < 95) {
      run("savecheck");
    } else if (r < 97) {
      for (const char* line : {"network off", "wait 1500", "network on", "wait 500"}) run(line);
    } else {
      run(pick(2) ? "wait " + std::to_string(pick(3000)) : "frames " + std::to_string(1 + pick(30)));
    }
  }

  // --- what can be pressed -------------------------------------------------------------------

  // The centres (on the stage) of visible clips that something would happen to when pressed;
  // only those whose name starts with `prefix` (followed by digits alone, with `digits`).
  std::vector<platform::Point> pressable(const std::string& prefix = "", bool digits = false) {
    std::vector<platform::Point> out;
    platform::Stage& stage = game_->session().stage();
    platform::Rect all{0, 0, stage.width(), stage.height()};
    std::vector<Clip*> todo = {&stage.root()};
    while (!todo.empty()) {
      Clip* c = todo.back();
      todo.pop_back();
      for (Clip* ch : c->children())
        if (ch->visible()) todo.push_back(ch);
      const std::string& n = c->name();
      bool named = n.rfind(prefix, 0) == 0 &&
                   (!digits || (n.size() > prefix.size() &&
                                std::all_of(n.begin() + long(prefix.size()), n.end(), ::isdigit)));
      // A detour presses anything but what ends the chain's game: that is the chain's own end.
      bool spared = detouring_ && (n == "Play_level" || n == "again_btn" || n == "NextLevel" ||
                                   (n.size() == 2 && n[0] == 'L' && n != "L" + std::to_string(level_)));
      if ((c->hasAnyHandler(platform::PointerKind::Click) ||
           c->hasAnyHandler(platform::PointerKind::Down)) && named && !spared) {
        platform::Rect b = c->stageBounds().intersected(all);
        if (!b.empty()) out.push_back(b.centre());
      }
    }
    return out;
  }

  std::vector<platform::Point> panelIcons() {
    std::vector<platform::Point> out;
    auto* l = lvl();
    if (!l || !l->room().panelBound()) return out;
    for (int k : l->room().panel())
      if (auto p = game_->iconAt(k)) out.push_back(*p);
    return out;
  }

  static std::vector<std::string> dragLines(platform::Point a, platform::Point b) {
    std::vector<std::string> out = {soak::at("down", a)};
    for (int i = 1; i <= 8; ++i) {
      double t = i / 8.0;
      out.push_back(soak::at("move", {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}));
      out.push_back("frames 1");
    }
    out.push_back("frames 4");
    out.push_back(soak::at("up", b));
    return out;
  }

  // --- the rules -----------------------------------------------------------------------------

  static Clip* panel(const lifecycle::LevelController& l) {
    return l.levelClip().descendant("PAN_MC.CONT_MC");
  }

  // The level's saved game as its store holds it now, or nothing when it holds none.
  std::optional<soak::Tables> savedGame() {
    const engine::RoomEntry* row = setup_.rooms.find(level_);
    if (!game_ || !row) return std::nullopt;
    auto store = game_->session().stores().open(row->room().storeName);
    if (!store || store->size() == 0) return std::nullopt;
    json keys;
    for (const std::string& k : store->keys()) keys[k] = store->get(k)->toJson();
    return soak::tablesOf(keys);
  }

  void check(const std::string& line) {
    auto* l = lvl();
    // A saved game is thrown away only by a new game (the live game then holds less than it)
    // and by the level's end.
    std::optional<soak::Tables> saved = savedGame();
    bool thrownAway = false;
    if (l && savedBefore_) {
      const std::string page = l->levelClip().currentLabel();
      soak::Tables live{l->room().flagTable(), l->room().takenTable(), l->room().panel()};
      thrownAway = page == "FinalPage" || (page != "PLAYPAGE" && !live.holdsAllOf(*savedBefore_));
    }
    if (auto lost = soak::savedGameLost(savedBefore_, saved, thrownAway)) fail(*lost + ", after " + line);
    savedBefore_ = std::move(saved);
    if (!l) return;
    if (l != seenGame_) flags_.clear(), seenGame_ = l;
    const engine::RoomView room = l->room();
    // Flags only rise within a game; a new game starts from all zero.
    const auto& f = room.flagTable();
    if (!flags_.empty())
      if (auto fell = soak::flagFell(flags_, f)) fail(*fell);
    for (size_t i = 1; i < f.size(); ++i)
      if (f[i] == 1 && (flags_.size() <= i || flags_[i] == 0)) ++stats.flagsRaised;
    flags_ = f;
    const auto& order = room.panel();
    stats.mostItems = std::max(stats.mostItems, order.size());
    // The inventory: distinct items, each taken.
    if (auto fault = soak::panelFault({f, room.takenTable(), order})) fail(*fault);
    // The level-end pause plays its banner with input blocked: it moves, though no tween does.
    Clip* pause = game_->session().stage().root().descendant("nMc.ins");
    bool pausing = pause && pause->isPlaying() && pause->parent()->currentLabel() == "a2";
    bool still = game_->session().runtime().tweens().active() == 0 && !room.dragging() && !pausing;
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
        !game_->session().stage().root().inputEnabled() &&
        !game_->session().ads().simulated().showing())
      fail("nothing moves, yet the input switch is off");
    // What the run reached.
    if (int z = room.openZoom()) stats.zoomStages[z].insert(episode_ ? episode_->stage : -1);
    bool window = room.windowOpen() && room.inspectedFrame() != 0;
    if (window && !wasWindow_) ++stats.windowsWithAnItem;
    wasWindow_ = window;
    bool final = l->levelClip().currentLabel() == "FinalPage";
    if (final && !wasFinal_) ++stats.levelEnds;
    wasFinal_ = final;
    if (line == "key back" && game_->session().game()->dumpShell()["isBackground"] == true) ++stats.exitDialogs;
  }

  // Saves now, relaunches, continues the level and compares every saved field with what the
  // file holds.
  void saveCheck() {
    auto* l = lvl();
    if (!l || !l->inPlay()) return;
    json before;
    l->save();
    for (const std::string& k : l->store().keys()) before[k] = l->store().get(k)->toJson();
    // Not a checkpoint: the reload is part of the check, and the game goes on from it.
    restartGame();
    auto quiet = [this](const std::string& c) { game_->cmd(c); };
    soak::launchToStartPage(*game_, quiet);
    json a = game_->cmd("tap LOADBTN");
    if (!a["ok"].get<bool>() || !a["reached"].get<bool>())
      fail("after a save, Continue cannot be pressed: " + a.dump());
    json after;
    if (!lvl()) fail("Continue did not start the level");
    lvl()->dumpSaved(after);
    if (auto diff = soak::reloadDiff(before, after)) {
      std::ostringstream all;
      for (const auto& [k, v] : before.items()) all << "\n  " << k << ": " << v.dump();
      fail(*diff + "\nthe saved fields:" + all.str());
    }
    ++stats.savesChecked;
  }

  soak::Setup setup_;
  int level_;
  fs::path dir_;
  size_t keep_;  // lines kept since the last relaunch before the soak makes one
  std::mt19937_64 rng_;
  int zooms_ = 0;
  std::unique_ptr<Game> game_;
  std::vector<std::string> log_;                 // every line since the last relaunch
  std::map<std::string, std::string> checkpoint_;  // the store folder it found
  std::vector<int> flags_;
  std::optional<soak::Tables> savedBefore_;  // the level's saved game after the last line
  lifecycle::LevelController* seenGame_ = nullptr;
  bool wasFinal_ = false, wasWindow_ = false;
  // Deep play.
  std::vector<Chart> charts_;
  std::optional<Episode> episode_;
  int free_ = 0;         // random actions left before the next chain
  int detoursLeft_ = 0;  // detour actions left before the way back
  bool restoreNeeded_ = false;
  bool detouring_ = false;
  int stepsSinceBack_ = 100;  // chain steps since the last way back
  std::set<std::pair<size_t, size_t>> unsafe_;         // (chart, step) not to be left
  std::map<std::pair<size_t, size_t>, int> worked_;    // (chart, step) -> way back that worked
};

}  // namespace

namespace soak {

int soakLevel(const Setup& setup, const SoakOptions& o, std::ostream& out, std::ostream& err) {
  const int level = o.level;
  const engine::RoomEntry* row = setup.rooms.find(level);
  if (!row) {
    err << "escape-room-soak: no level " << level << " among the " << setup.rooms.size() << " rooms\n";
    return 2;
  }
  fs::path dir = o.storeDir.empty() ? fs::temp_directory_path() /
                                          ("er-soak-" + std::to_string(::getpid()) + "-" + std::to_string(level))
                                    : o.storeDir;
  fs::remove_all(dir);
  Soak soak(setup, level, dir, o.keep, o.seed);
  auto t0 = std::chrono::steady_clock::now();
  long done = 0;
  const std::string replay = o.replay.string();
  try {
    if (!replay.empty()) {
      std::ifstream in(replay);
      std::vector<std::string> lines;
      for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') lines.push_back(l);
      // A list from a relaunch brings its store folder; an older one starts after Play.
      if (lines.empty() || (lines[0] != "relaunch" && lines[0].rfind("store ", 0) != 0)) soak.launch();
      for (const std::string& l : lines) soak.run(l), ++done;
    } else {
      if (o.mode == "deep") {
        std::vector<soak::Chain> found;
        if (o.chains.extension() == ".json")
          found.push_back(soak::stepListChain(o.chains, row->room()));
        else
          found = soak::walkChains(o.chains, level);
        // A room without play-throughs is followed along its step list.
        fs::path steps = setup.assets / "walkthrough" / ("level" + std::to_string(level) + ".json");
        if (found.empty() && fs::exists(steps)) found.push_back(soak::stepListChain(steps, row->room()));
        soak.chart(found);
        if (!soak.hasCharts()) out << "no chains for level " << level << ": random play\n";
      }
      soak.launch();
      for (; done < o.actions; ++done) soak.hasCharts() ? soak.deepStep() : soak.randomStep();
    }
  } catch (const Failure& e) {
    err << "escape-room-soak: level " << level << ", "
        << (replay.empty() ? "seed " + std::to_string(o.seed) : "replay of " + replay)
        << ", action " << done + 1 << ": " << e.what() << "\n";
    fs::path file = "soak-level" + std::to_string(level) + "-" +
                    (replay.empty() ? "seed" + std::to_string(o.seed) : "replay") + ".txt";
    soak.writeReplay(file);
    const auto& log = soak.log();
    err << "the " << log.size() << " lines since the last relaunch, which reproduce it, are in "
        << file.string() << "; the last ones:\n";
    for (size_t i = log.size() > 10 ? log.size() - 10 : 0; i < log.size(); ++i)
      err << "  " << log[i] << "\n";
    fs::remove_all(dir);
    return 1;
  } catch (const std::exception& e) {
    err << "escape-room-soak: " << e.what() << "\n";
    fs::remove_all(dir);
    return 2;
  }
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  out << (replay.empty() ? "seed " + std::to_string(o.seed) + ", " : "replay, ");
  soak.report(out, done, s);
  fs::remove_all(dir);
  if (soak.stats.levelEnds < o.minEnds) {
    err << "escape-room-soak: level " << level << ": the level-complete page was reached "
        << soak.stats.levelEnds << " times, fewer than " << o.minEnds << "\n";
    return 1;
  }
  return 0;
}

}  // namespace soak
