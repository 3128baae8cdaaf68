/*
 * Reduces play-throughs to driver lines, charts them on a game of their own and plays single steps
 * back. Text files and step lists both become a Chain; chartOf cuts its lines into steps, runs
 * them in order and keeps a View from before and after each, and a last pass over those views
 * decides where the chain may be left. playStep then repeats one charted step in another game,
 * where the panel may stand differently.
 */
#include "soak_chain.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "shell/walkthrough.h"

namespace soak {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string firstWord(const std::string& line) { return line.substr(0, line.find(' ')); }

// Lines the soak runs; queries and pictures are left out of a chain.
bool kept(const std::string& line) {
  if (line.empty() || line[0] == '#') return false;
  std::string w = firstWord(line);
  return w != "dump" && w != "screenshot" && w != "find" && w != "tree" && w != "quit";
}

// The panel icon a press went to, from its target name or the path of the clip it hit.
int panelItem(const std::string& target) {
  // The number counts only as a whole part of a dotted path: "PAN_MC.CONT_MC.md12" gives 12,
  // "cmd12" gives 0.
  static const std::regex icon("(^|\\.)md([0-9]+)(\\.|$)");
  std::smatch m;
  return std::regex_search(target, m, icon) ? std::stoi(m[2]) : 0;
}

bool onArrows(const std::string& target) {
  return target.find("Up_Arr") != std::string::npos || target.find("Down_Arr") != std::string::npos;
}

// The chain's lines cut into steps: each press with what follows it up to the next press.
std::vector<Step> cut(const std::vector<std::string>& lines) {
  std::vector<Step> steps;
  // Changed only after the line is placed. "down", "move", "up", "wait 500", "tap x" gives two
  // steps, the tap alone in the second; between a down and its up no line opens a step.
  bool inPress = false;  // between a down and its up
  for (const std::string& line : lines) {
    std::string w = firstWord(line);
    bool waiting = w == "wait" || w == "frames";
    bool continues = inPress || waiting || w == "move" || w == "up";
    if (steps.empty() || !continues) steps.emplace_back();
    steps.back().lines.push_back(line);
    if (w == "down") inPress = true;
    if (w == "up") inPress = false;
  }
  return steps;
}

}  // namespace

std::vector<Chain> walkChains(const fs::path& dir, int level) {
  std::vector<fs::path> files;
  std::error_code ec;
  const std::string prefix = "room" + std::to_string(level);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    // For level 1 this takes room1.txt and room1_b.txt but not room12.txt, where a digit follows
    // the prefix.
    if (n.rfind(prefix, 0) == 0 && it->path().extension() == ".txt" &&
        (n.size() == prefix.size() + 4 || !std::isdigit(static_cast<unsigned char>(n[prefix.size()]))))
      files.push_back(it->path());
  }
  // A directory is listed in no fixed order, and a seeded run picks its chain by index, so the
  // order must repeat.
  std::sort(files.begin(), files.end());
  std::vector<Chain> out;
  for (const fs::path& f : files) {
    Chain c{f.stem().string(), {}, true};
    std::ifstream in(f);
    for (std::string l; std::getline(in, l);) {
      // getline leaves the '\r' of a Windows line ending, which would hide trailing spaces from
      // the trimming below.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      // A trailing comment is part of no command.
      if (size_t hash = l.find("  #"); hash != std::string::npos) l.erase(hash);
      while (!l.empty() && l.back() == ' ') l.pop_back();
      if (kept(l)) c.lines.push_back(l);
    }
    out.push_back(std::move(c));
  }
  return out;
}

Chain stepListChain(const fs::path& file, const engine::RoomData& room) {
  // Read as the game reads a walkthrough, so that the soak takes what the game takes.
  shell::Walkthrough w;
  try {
    w = shell::Walkthrough::load(file, room);
  } catch (const shell::WalkthroughError& e) {
    throw std::runtime_error(e.what());
  }
  // The walkthrough's own step borders are dropped here; cut() makes new ones from the presses.
  Chain c{file.stem().string(), {}, false};
  for (const shell::WalkStep& step : w.steps)
    for (const std::string& a : step.actions)
      if (kept(a)) c.lines.push_back(a);
  return c;
}

void enterLevel(Game& g, const Run& run) {
  const std::string button = "L" + std::to_string(g.level());
  run("tap " + button);
  run("wait 500");
  // Asked through g.cmd and not run, which keeps the query out of the caller's log and checks.
  // Being found is not enough: the dialog counts as open only with its second bound at 0.
  json dialog = g.cmd("find level_ad");
  if (dialog["ok"].get<bool>() && dialog["bounds"][1] == 0.0) {
    for (const char* l : {"ads fill", "tap levelYes", "wait 3000", "ads dismiss", "wait 3000"})
      run(l);
    // The first press only brought up the dialog, so the unlocked level is pressed again.
    run("tap " + button);
    run("ads unsupported");
  }
  run("wait 3000");
}

void launchToStartPage(Game& g, const Run& run) {
  for (const char* l : {"wait 4500", "tap play_btn", "tap next_btns"}) run(l);
  enterLevel(g, run);
}

Chart chartOf(const Chain& chain, const Setup& setup, int level, const fs::path& scratch) {
  // A save left by an earlier chart would change what the chain meets. Everything in scratch is
  // deleted, so it must be a folder of its own.
  fs::remove_all(scratch);
  Game g(setup, level, scratch);
  Chart chart{chain.name, {}, false, 0};
  std::vector<std::string> lines = chain.lines;
  auto run = [&](const std::string& l) { g.cmd(l); };
  if (chain.fromLaunch) {
    // The lines up to the press of Play are the launch; the chain starts after them.
    size_t i = 0;
    // Stops at the first line after which a wall is shown; if none does it, all lines are used up
    // and the check below throws.
    for (; i < lines.size() && !g.view().inLevel; ++i) g.cmd(lines[i]);
    lines.erase(lines.begin(), lines.begin() + long(i));
  } else {
    launchToStartPage(g, run);
    run("tap Play_level");
  }
  if (!g.view().inLevel)
    throw std::runtime_error("chain " + chain.name + " does not enter level " + std::to_string(level));

  chart.steps = cut(lines);
  // Index of the step that opened the zoom now open. If step 5 opens zoom 3, steps 6 and on get 5,
  // until a step closes the zoom or changes to another.
  int opened = -1;
  for (size_t i = 0; i < chart.steps.size(); ++i) {
    Step& s = chart.steps[i];
    s.before = g.view();
    s.opened = s.before.zoom ? opened : -1;
    for (const std::string& l : s.lines) {
      json a = g.cmd(l);
      std::string w = firstWord(l);
      if (w == "tapxy" || w == "down") {
        // "hit" may be missing or null; both give an empty name, and so item 0.
        std::string hit = a.value("hit", json(nullptr)).is_string() ? a["hit"].get<std::string>() : "";
        if (w == "down" || s.item == 0) s.item = panelItem(hit);
        s.scroll = s.scroll || onArrows(hit);
      } else if (w == "tap" || w == "drag") {
        std::string target = l.substr(l.find(' ') + 1);
        target = target.substr(0, target.find(' '));
        s.item = panelItem(target);
        s.scroll = onArrows(target);
      }
    }
    s.after = g.view();
    // Only flags and taken items count: a step that just opens a zoom or turns to another wall has
    // no effect.
    s.effect = !s.before.sameTables(s.after);
    chart.effects += s.effect;
    if (s.after.zoom != s.before.zoom) opened = s.after.zoom ? int(i) : -1;
  }
  // A chain may end as the last item goes in: the level ends a few seconds later.
  auto* l = g.lvl();
  // Waits up to 10 s. With no live level, l is null and reachesEnd stays false.
  for (int i = 0; i < 10 && l && l->levelClip().currentLabel() != "FinalPage"; ++i)
    g.cmd("wait 1000");
  chart.reachesEnd = l && l->levelClip().currentLabel() == "FinalPage";
  for (size_t i = 1; i < chart.steps.size(); ++i) {
    Step& s = chart.steps[i];
    const View& b = s.before;
    s.leavable = b.inLevel && b.still && !b.playing && !b.window && !b.sub && !b.door;
    if (!s.leavable || b.zoom == 0) continue;
    // Looks for the first step, from this one on, that ends with another zoom or none. If the
    // chain stays in this zoom to its end, the step is not leavable.
    size_t j = i;
    while (j < chart.steps.size() && chart.steps[j].after.zoom == b.zoom) ++j;
    s.leavable = j < chart.steps.size() && !chart.steps[j].after.finished[size_t(b.zoom)];
  }
  return chart;
}

void playStep(const Step& s, Game& g, const Run& run) {
  if (s.scroll) return;
  if (s.item == 0) {
    for (const std::string& l : s.lines) run(l);
    return;
  }
  if (!g.lvl() || !g.lvl()->room().inPanel(s.item)) return;
  // Paging comes before iconAt, which gives no point for an icon off the stage.
  for (const std::string& l : g.pageTo(s.item)) run(l);
  std::optional<platform::Point> icon = g.iconAt(s.item);
  for (size_t i = 0; i < s.lines.size(); ++i) {
    const std::string& l = s.lines[i];
    std::string w = firstWord(l);
    // Only the press itself moves to the icon; the later moves and the release keep their charted
    // points. A tap or drag by name runs unchanged, as does a press when no icon point was found.
    if (i == 0 && icon && (w == "down" || w == "tapxy"))
      run(at(w.c_str(), *icon));
    else
      run(l);
  }
}

}  // namespace soak
