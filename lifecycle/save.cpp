// Saving and resuming a level: when the store is written, and what happens to a saved set
// that cannot be read. What each key holds and in what shape is the key table of the room's
// state (engine/state_keys.h), which saving, the save check, loading and the dump all walk.
#include "lifecycle/level.h"

namespace lifecycle {

void LevelController::save() {
  if (!holdsAGame_) return;
  room_.writeSaved(*store_);
  store_->flush();
}

// A tab or process killed at any moment must reopen with everything up to the last action:
// each action that changed what the store holds writes it out at once (the same atomic write);
// one that changed nothing (a flag set again, a pickup already kept) writes nothing.
void LevelController::progressMade() {
  if (inPlay() && saveIsBehind()) save();  // a silenced room never calls
}

bool LevelController::saveIsBehind() const { return room_.savedDiffers(*store_, {"Score", "TIMECNT"}); }

bool LevelController::load() {
  if (auto fault = room_.loadSaved(*store_)) {
    // Nothing of a damaged save is used: the player gets the start of a new game and keeps
    // the file.
    store_->keepAside("level " + std::to_string(level()) + ": " + *fault);
    return false;
  }
  return true;
}

}  // namespace lifecycle
