/*
 * Checks a game's rooms once, at construction, so that a level number can serve as an index. Row i
 * must hold level i + 1, and its data must agree. find() relies on this: level 2 is rows_[1], and
 * a number outside 1..size() gives null. The first bad row throws, so a faulty list is never
 * built.
 */
#include "engine/room_list.h"

#include "engine/room_data.h"

#include <stdexcept>

namespace engine {

RoomList::RoomList(std::vector<RoomEntry> rows) : rows_(std::move(rows)) {
  for (size_t i = 0; i < rows_.size(); ++i) {
    const RoomEntry& r = rows_[i];
    std::string row = "room list row " + std::to_string(i + 1);
    if (r.level != int(i) + 1)
      throw std::invalid_argument(row + " is level " + std::to_string(r.level) + ", not " +
                                  std::to_string(i + 1) + ": levels are numbered 1, 2, ... in order");
    // This must come before the next test, which calls the function.
    if (!r.room) throw std::invalid_argument(row + " has no room data");
    if (r.room().level != r.level)
      throw std::invalid_argument(row + ": its room data says level " +
                                  std::to_string(r.room().level));
  }
}

const RoomEntry* RoomList::find(int level) const {
  return level >= 1 && level <= size() ? &rows_[size_t(level - 1)] : nullptr;
}

}  // namespace engine
