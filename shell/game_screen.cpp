/*
 * Owns the level controller and answers what a level asks of the shell. Arriving on the screen
 * moves the level holder to the chosen frame, whose label script replaces the live controller with
 * a new one. A controller may ask for its own removal, so it is silenced at once, parked in a list
 * and destroyed on a later turn of the clock. Flags set by the level and the shell together decide
 * whether the level's clocks run.
 */
#include "shell/game_screen.h"

#include "engine/tables.h"
#include "lifecycle/level.h"
#include "shell/advert_pause.h"
#include "shell/level_select.h"
#include "shell/sound.h"
#include "shell/system_keys.h"

namespace shell {

GameScreen::GameScreen(ShellContext& ctx, platform::StoreFolder& stores, const engine::RoomList& rooms,
                       std::vector<std::string> walkthroughLinks, StepLists walkthroughs,
                       const LevelSelect& select, AdvertPause& pause, ShellSound& sound, const SystemKeys& keys)
    : ctx_(ctx),
      stores_(stores),
      rooms_(rooms),
      links_(std::move(walkthroughLinks)),
      walkthroughs_(std::move(walkthroughs)),
      select_(select),
      pause_(pause),
      sound_(sound),
      keys_(keys) {}

GameScreen::~GameScreen() {
  // Controllers were given a reference to this object as their shell contract, so they are
  // destroyed here while all its members still exist.
  live_.reset();
  dropped_.clear();
}

// The level holder StartGameMc shows frame LEVEL_NUM; its label "a<n>" starts level n.
void GameScreen::enter() {
  holder_ = ctx_.main().childPtr("StartGameMc");
  if (!holder_) {
    ctx_.trace("main timeline has no StartGameMc on a5");
    return;
  }
  // The scripts must be set before the holder moves below, since reaching the label is what starts
  // the level.
  for (const engine::RoomEntry& row : rooms_.rows())
    holder_->setLabelScript("a" + std::to_string(row.level), ctx_.owner(), [this, n = row.level] { startLevel(n); });
  holder_->gotoAndStop(select_.chosen());
}

// A fresh controller for level n on its level clip MainGameMc<n>.
void GameScreen::startLevel(int n) {
  const engine::RoomEntry* row = rooms_.find(n);
  // A level without a room entry changes nothing: the holder stays put and the live controller is
  // kept.
  if (!row) return;
  std::string id = std::to_string(n);
  holder_->gotoAndStop("a" + id);
  // A reference into a std::map stays valid when other levels are added later.
  platform::ClipPtr& field = levelClips_[n];
  field = holder_->childPtr("MainGameMc" + id);
  // The old controller goes before the new one is made, and also when the new level's clip is
  // missing, so two are never live together.
  if (live_) drop(*live_);
  if (!field) {
    ctx_.trace("StartGameMc has no MainGameMc" + id);
    return;
  }
  live_ = std::make_unique<lifecycle::LevelController>(
      row->room(), field, lifecycle::LevelContext{*this, ctx_.runtime(), ctx_.services(), stores_});
}

void GameScreen::drop(lifecycle::LevelController& level) {
  // Only the live controller can be dropped; a repeated call from one already parked does nothing.
  if (live_.get() != &level) return;
  live_->silence();
  dropped_.push_back(std::move(live_));
  // The controller may be the caller: free it once the code now running has returned.
  ctx_.clock().after(ctx_.owner(), 0, [this] { dropped_.clear(); });
}

void GameScreen::saveLiveLevel() {
  if (live_) live_->save();
}

void GameScreen::reveal() {
  if (live_) live_->reveal();
}

void GameScreen::endLevelAfterPause() {
  // The player may have moved on while the pause ran, so a live level other than the chosen one is
  // left untouched.
  if (live_ && live_->level() == select_.chosen()) {
    live_->stop();
    live_->showCompletePage();
  }
}

bool GameScreen::clocksRun() const {
  return inPlay_ && !keys_.inBackground() && !homeOpen_ && !offline_;
}

void GameScreen::openHint() { ctx_.openLink(hintLink()); }

void GameScreen::networkBack() {
  // Without a preceding networkLost() the banner is left as it is, not rebuilt.
  if (!offline_) return;
  offline_ = false;
  ctx_.ads().destroyBanner();
  ctx_.ads().newBanner();
}

void GameScreen::levelReset() {
  ctx_.ads().loadInterstitial();
  pause_.levelReset();
}

void GameScreen::readyAdvertPause() { pause_.ready(); }
void GameScreen::startAdvertPause() { pause_.start(); }

void GameScreen::backToLevelSelect(lifecycle::LevelController& level) {
  // `level` may be the caller. It is only parked here, so its code can still return after the
  // flags and the screen have changed.
  drop(level);
  homeOpen_ = false;
  inPlay_ = false;
  ctx_.show(Screen::LevelSelect);
}

void GameScreen::playSound(const std::string& name) { sound_.playButton(name); }
void GameScreen::playRoomSound(const std::string& name) { sound_.playRoom(name); }

std::string GameScreen::hintLink() const {
  int n = select_.chosen();
  // Links are indexed by level number and entry 0 is never used: with 21 entries, levels 1 to 20
  // have a link and level 21 gets the empty string, which openLink() ignores.
  if (n < 1 || n >= int(links_.size())) return "";
  const std::string& link = links_[size_t(n)];
  // A settings file may name any page or address: only the level's own walkthrough page has
  // the level's steps on it.
  if (link != walkthroughPage(n) || !live_ || live_->level() != n) return link;
  const Walkthrough* w = walkthroughs_.find(n);
  return w ? link + w->pageState(live_->room()) : link;
}

void GameScreen::dump(nlohmann::json& o) const {
  o["GAME_MC_SUB"] = engine::clipPath(holder_);
  for (const engine::RoomEntry& row : rooms_.rows()) {
    int n = row.level;
    std::string id = std::to_string(n);
    // Looked up with find(), as operator[] would add an empty entry for each level not yet started
    // and cannot be used in a const method.
    auto it = levelClips_.find(n);
    o["GAME_MC_SUB_LEVEL" + id] = engine::clipPath(it == levelClips_.end() ? nullptr : it->second);
    o["Obj" + id] = live_ && live_->level() == n ? nlohmann::json("Level" + id) : nlohmann::json(nullptr);
  }
  o["GAME_STARTED"] = inPlay_;
  o["HOME_PRESSED"] = homeOpen_;
  o["HINT_PRESSED"] = false;  // set and cleared within one press of Hint, so never seen set
  o["gameInterPause"] = offline_;
  o["LevelCompletbg"] = doorOpened_;
  o["WalkIdArr"] = links_;
}

}  // namespace shell
