/*
 * Holds one headless game for the soak and turns its state into values that can be compared. Game
 * joins a session on a store folder, with clips shared between games, to a driver that takes text
 * lines; its readers look up the live level anew on each call. view() gathers position, tables and
 * a text digest of what is shown. For a press on the panel, the lines from pageTo must be run
 * before iconAt is asked.
 */
#include "soak_game.h"

#include <cmath>
#include <iostream>
#include <map>
#include <regex>
#include <set>

#include "app/game.h"
#include "platform/stage.h"
#include "soak_rules.h"

namespace soak {

using platform::Clip;

// The third table, the panel's order, is left empty on both sides, so only flags and pickups are
// compared.
bool View::holdsAllOf(const View& than) const {
  return Tables{flags, taken, {}}.holdsAllOf(Tables{than.flags, than.taken, {}});
}

Setup shipped() { return {app::shippedRooms(), ER_SOURCE_ASSETS}; }

std::shared_ptr<const platform::AssetLibrary> clipsOf(const std::filesystem::path& assets) {
  static std::map<std::filesystem::path, std::shared_ptr<const platform::AssetLibrary>> read;
  // A new folder gets a null entry, filled in place through the reference. Should loading throw,
  // the entry stays null and the next call tries again.
  auto& clips = read[assets];
  if (!clips) clips = platform::loadAssetFolder(assets / "clips");
  return clips;
}

Game::Game(const Setup& setup, int level, const std::filesystem::path& storeDir) : level_(level) {
  app::Options o;
  o.assets = setup.assets;
  o.storeDir = storeDir;
  // Only the address is passed on, so the room list must outlive the game.
  o.rooms = &setup.rooms;
  session_ = std::make_unique<app::Session>(o, app::makeGame, platform::Services{}, clipsOf(setup.assets));
  session_->stores().setErrorSink([](const std::string&) {});
  // A room still being built reports the same missing art on every visit: once is enough.
  session_->stage().setErrorSink([](const std::string& m) {
    static std::set<std::string> told;
    if (told.insert(m).second) std::cerr << "escape-room-soak: asset fault: " << m << "\n";
  });
  driver_ = std::make_unique<app::Driver>(*session_, sink_);
}

Game::~Game() {
  // The driver was built on a reference to the session and so goes first.
  driver_.reset();
  session_.reset();
}

lifecycle::LevelController* Game::lvl() {
  auto* l = static_cast<app::ShellGame*>(session_->game())->shell().liveLevel();
  return l && l->level() == level_ ? l : nullptr;
}

lifecycle::LevelController* Game::otherLevel() {
  auto* l = static_cast<app::ShellGame*>(session_->game())->shell().liveLevel();
  return l && l->level() != level_ ? l : nullptr;
}

std::string Game::mainLabel() { return session_->stage().root().currentLabel(); }

namespace {

// The digest of a subtree as the player sees it.
void digest(const Clip& c, std::string& out, bool& anyPlaying) {
  // The whole name must match: obj12_0 is left out with all that is under it, obj12_1 stays.
  static const std::regex item("obj[0-9]+_0");
  if (std::regex_match(c.name(), item)) return;
  auto r = [](double v) { return std::to_string(std::lround(v * 2)); };
  // A clip that plays on stands where the time has brought it.
  bool playing = c.isPlaying() && c.totalFrames() > 1;
  // Passed by reference through the whole subtree, so one playing clip marks the view, and chartOf
  // then does not let the chain be left there.
  anyPlaying = anyPlaying || playing;
  // A childless clip m3 stopped on frame 2 at (10, 20) gives "m3:2@20,40,0()"; while playing, "~"
  // replaces the 2. Places are rounded to half units, which hides tiny differences.
  out += c.name() + ":" + (playing ? std::string("~") : std::to_string(c.currentFrame())) + "@" +
         r(c.x()) + "," + r(c.y()) + "," + r(c.rotation());
  if (const platform::TextSpec* t = c.textSpec()) out += "'" + t->text + "'";
  out += "(";
  for (const Clip* ch : c.children())
    if (ch->visible()) digest(*ch, out, anyPlaying);
  out += ")";
}

}  // namespace

View Game::view() {
  View v;
  auto* l = lvl();
  // Outside the level the default View is returned: inLevel false, zoom 0 and empty tables.
  if (!l || mainLabel() != "a5") return v;
  const engine::RoomView room = l->room();
  int frame = l->levelClip().currentFrame();
  v.inLevel = l->inPlay() && frame >= 2 && frame <= 4;
  v.frame = room.sceneFrame();
  v.zoom = room.openZoom();
  v.window = room.windowOpen();
  v.sub = room.subViewOpen();
  v.door = static_cast<app::ShellGame*>(session_->game())->shell().dump()["LevelCompletbg"].get<bool>();
  v.still = session_->runtime().tweens().active() == 0 && !room.dragging() &&
            session_->stage().root().inputEnabled();
  v.flags = room.flagTable();
  v.taken = room.takenTable();
  // Entry 0 is a filler, so that a zoom's number is its index: 3 zooms give 4 entries.
  for (int n = 0; n <= room.data().zooms; ++n) v.finished.push_back(n > 0 && room.finished(n));
  if (v.inLevel) {
    Clip& level = l->levelClip();
    // Scene frame 2 shows Clip1. With zoom 5 open there, only Clip1's child m5 is digested.
    Clip* scene = level.child("Clip" + std::to_string(v.frame - 1));
    Clip* shown = scene && v.zoom ? scene->child("m" + std::to_string(v.zoom)) : scene;
    if (shown) digest(*shown, v.look, v.playing);
  }
  return v;
}

std::optional<platform::Point> Game::iconAt(int k) {
  auto* l = lvl();
  if (!l || !l->room().inPanel(k)) return std::nullopt;
  Clip* md = l->levelClip().descendant("PAN_MC.CONT_MC.md" + std::to_string(k));
  if (!md || !md->visibleOnStage()) return std::nullopt;
  platform::Stage& stage = session_->stage();
  // The centre is that of the part on the stage: an icon from y -40 to 60 is pressed at 30, not
  // 10. One wholly outside gives no point.
  platform::Rect b = md->stageBounds().intersected({0, 0, stage.width(), stage.height()});
  if (b.empty()) return std::nullopt;
  return b.centre();
}

std::vector<std::string> Game::pageTo(int k) {
  std::vector<std::string> out;
  auto* l = lvl();
  if (!l) return out;
  const auto& order = l->room().panel();
  auto it = std::find(order.begin(), order.end(), k);
  Clip* panel = l->levelClip().descendant("PAN_MC.CONT_MC");
  if (it == order.end() || !panel) return out;
  // Three icons a page; a page is 399 units high. Up_Arr moves the icons up, to the next page.
  int want = int(it - order.begin()) / 3;
  // The panel's offset gives the present page: y -399 is page 1. The item at index 7 is on page 2,
  // so one press of Up_Arr is returned.
  int now = int(std::lround(-panel->y() / 399));
  for (; now < want; ++now) out.insert(out.end(), {"tap Up_Arr", "wait 600"});
  for (; now > want; --now) out.insert(out.end(), {"tap Down_Arr", "wait 600"});
  return out;
}

std::string at(const char* command, platform::Point p) {
  // The JSON writer gives a number's shortest exact text, so a logged press replays on the same
  // point.
  return std::string(command) + " " + nlohmann::json(p.x).dump() + " " + nlohmann::json(p.y).dump();
}

}  // namespace soak
