// The level select, its locks and the unlock prompt.
#include "shell/level_select.h"

#include "engine/tables.h"
#include "shell/game_screen.h"
#include "shell/layout.h"
#include "shell/sound.h"
#include "platform/catalogue.h"
#include "platform/focus.h"

namespace shell {

using platform::Clip;

// A number the room list lacks counts as locked, and an Open row never consults the map. Looking
// up with find adds no entry, so a missing entry means still locked.
bool LevelSelect::unlocked(int n) const {
  const engine::RoomEntry* row = rooms_.find(n);
  if (!row) return false;
  if (row->unlock == engine::Unlock::Open) return true;
  auto it = unlocked_.find(n);
  return it != unlocked_.end() && it->second;
}

void LevelSelect::show() {
  game_.levelInPlay(false);
  if (!bannerMade_) {
    bannerMade_ = true;
    ctx_.ads().newBanner();
  }
  ctx_.ads().reloadIfDisposed();
  ctx_.ads().loadReward();
  for (const engine::RoomEntry& row : rooms_.rows()) {
    int n = row.level;
    Clip* b = ctx_.child(("L" + std::to_string(n)).c_str());
    if (!b) continue;
    b->arm(ctx_.owner(), "SELECT_LEVEL_FUN",
           [this, n](const platform::PointerEvent& e) { choose(n, *e.current); });
    // Frame 1 is the open look and frame 2 the locked one; unlock() relies on the same numbering.
    b->gotoAndStop(unlocked(n) ? 1 : 2);
  }
}

// Every press on this page clicks, as on the pages before it: a level, and Yes or No of the
// prompt in front of a locked one.
void LevelSelect::choose(int n, Clip& button) {
  sound_.playButton("Button");
  lastButton_ = button.shared_from_this();
  // Set for a locked level too, since promptYes() reads it to know which one to unlock; after No
  // it still holds that level.
  chosen_ = n;
  if (unlocked(n))
    ctx_.show(Screen::Game);
  else
    showPrompt();
}

void LevelSelect::showPrompt() {
  Clip* prompt = ctx_.child("level_ad");
  if (!prompt) return;
  prompt->setPosition(0, 0);
  ctx_.restoreInput();
  ctx_.ads().loadReward();
  ctx_.button(prompt->child("levelYes"), "Yes_Tween", [this] {
    sound_.playButton("Button");
    promptYes();
  });
  ctx_.button(prompt->child("levelNo"), "No_Tween", [this] {
    sound_.playButton("Button");
    promptNo();
  });
  // What the prompt shows is said too, for a player who cannot see it (its words are the art's).
  const platform::Catalogue& words = ctx_.runtime().stage().catalogue();
  ctx_.runtime().focus().say(words.tr("This level is locked.") + " " + words.tr("Watch a short video to unlock it?"));
}

// The map is what counts: if the button is not there to turn, the next show() picks its frame from
// the recorded unlock.
void LevelSelect::unlock(int n) {
  unlocked_[n] = true;
  if (Clip* b = ctx_.main().child("L" + std::to_string(n))) b->gotoAndStop(1);
}

void LevelSelect::promptYes() {
  // A copy, so that the delayed unlock below acts on this level even if another is chosen
  // meanwhile.
  int n = chosen_;
  const engine::RoomEntry* row = rooms_.find(n);
  // Tested again at the press: when a condition fails nothing is unlocked, but the prompt still
  // closes below.
  if (row && ctx_.on(Screen::LevelSelect) && !unlocked(n) && !ctx_.ads().rewardShowing()) {
    switch (row->unlock) {
      case engine::Unlock::AfterReward:
        ctx_.ads().showReward();
        ctx_.blockInput();
        // Input stays blocked for these 1000 ms, and this callback is what restores it.
        ctx_.clock().after(ctx_.owner(), 1000, [this, n] {
          unlock(n);
          ctx_.restoreInput();
        });
        break;
      case engine::Unlock::AtRewardPrompt:
        // Here the level opens before the advert is asked for, and input is not blocked.
        unlock(n);
        ctx_.ads().showReward();
        break;
      case engine::Unlock::Open:
        break;
    }
  }
  if (Clip* prompt = ctx_.main().child("level_ad")) {
    prompt->setPosition(0, kHiddenY);
    ctx_.unbutton(prompt->child("levelYes"), "Yes_Tween");
  }
}

void LevelSelect::promptNo() {
  if (Clip* prompt = ctx_.main().child("level_ad")) {
    prompt->setPosition(0, kHiddenY);
    ctx_.unbutton(prompt->child("levelNo"), "No_Tween");
  }
}

// Open rows get no lock key; a room 7 behind a reward writes LevelAdShow7, false until it is
// unlocked.
void LevelSelect::dump(nlohmann::json& o) const {
  o["SELECT_CLIP"] = engine::clipPath(lastButton_);
  o["LEVEL_NUM"] = chosen_;
  o["GAME_ONCE"] = bannerMade_;
  for (const engine::RoomEntry& row : rooms_.rows())
    if (row.unlock != engine::Unlock::Open) o["LevelAdShow" + std::to_string(row.level)] = unlocked(row.level);
}

}  // namespace shell
