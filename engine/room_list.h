// The rooms a game offers, one row each: its level number (the level select's button L<n>,
// the level holder's frame "a<n>" holding MainGameMc<n>), its data and how it is unlocked.
// Everything that needs to know the rooms (the shell, the level controller, --validate, the
// contact sheet, the soak) reads this list; nothing else names a room.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct RoomData;

// How a level's button opens on the level select.
enum class Unlock {
  Open,           // always
  AfterReward,    // the rewarded-video prompt's Yes unlocks it 1000 ms later, input blocked
  AtRewardPrompt  // the prompt's Yes unlocks it at once
};

struct RoomEntry {
  int level = 0;
  const RoomData& (*room)() = nullptr;
  Unlock unlock = Unlock::Open;
};

class RoomList {
 public:
  // Throws std::invalid_argument when a row has no data, its data names another level, or a
  // level number is not 1, 2, ... in order.
  explicit RoomList(std::vector<RoomEntry> rows);

  const std::vector<RoomEntry>& rows() const { return rows_; }
  // The row of level n, or null.
  const RoomEntry* find(int level) const;
  int size() const { return int(rows_.size()); }

 private:
  std::vector<RoomEntry> rows_;
};

}  // namespace engine
