// The soak's hold on one running game: a session on the virtual clock driven through the
// headless driver, and what the soak reads of it (where the player is, what the open view
// looks like, whether anything moves).
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/session.h"
#include "lifecycle/level.h"
#include "platform/assets.h"
#include "platform/geometry.h"

namespace soak {

// Where the player stands and what the level shows there, as far as a play-through depends
// on it.
struct View {
  bool inLevel = false;  // the level's controller is live and a wall is shown
  int frame = 0;         // scene frame 2..4
  int zoom = 0;          // open zoom view, 0: none
  bool window = false;   // the inspection window is open
  bool sub = false;      // a sub-view of the zoom is open
  bool door = false;     // an exit door has opened (the level is ending)
  bool still = false;    // no tween, no drag, input on
  std::vector<int> flags, taken;  // HIT_ID_ARR and the taken flags, 1-based
  std::vector<int> finished;      // COMPLETE_ARR, 1-based
  // A digest of the open zoom view (or of the scene when none is open): every visible clip's
  // name, frame, place and text, without the item pictures, which a detour may have taken.
  std::string look;
  bool playing = false;  // a clip of that view plays on (a scene just entered, an opening)

  // Every flag and pickup of `than` is set here too.
  bool holdsAllOf(const View& than) const;
  bool sameTables(const View& o) const { return flags == o.flags && taken == o.taken; }
};

// What the soak plays: the rooms the game offers and the asset folder they are drawn from.
struct Setup {
  const engine::RoomList& rooms;
  std::filesystem::path assets;
};
// The shipped rooms on the source tree's assets.
Setup shipped();

// An asset folder's clips, read once for the whole run: every game the soak starts (a relaunch,
// a chain's chart) runs on the same library, as the files do not change meanwhile (read anew,
// they were most of the soak's time).
std::shared_ptr<const platform::AssetLibrary> clipsOf(const std::filesystem::path& assets);

class Game {
 public:
  Game(const Setup& setup, int level, const std::filesystem::path& storeDir);
  ~Game();

  int level() const { return level_; }
  app::Session& session() { return *session_; }
  nlohmann::json cmd(const std::string& line) { return driver_->command(line); }
  // The live controller of the soak's level, or null.
  lifecycle::LevelController* lvl();
  // The live controller of another level (the player chose it), or null.
  lifecycle::LevelController* otherLevel();
  std::string mainLabel();
  View view();
  // Centre of item k's panel icon on the stage when it can be pressed now.
  std::optional<platform::Point> iconAt(int k);
  // The driver lines that page the panel until item k's icon is in view (none when it is).
  std::vector<std::string> pageTo(int k);

 private:
  int level_;
  std::ostringstream sink_;  // the driver's answers, not needed
  std::unique_ptr<app::Session> session_;
  std::unique_ptr<app::Driver> driver_;
};

// The driver lines of a press on a stage point.
std::string at(const char* command, platform::Point p);

}  // namespace soak
