/*
 * Puts a room's state back to its start from the room's data, with the tables one slot longer than
 * their counts so that numbers from 1 index them directly.
 */
#include "engine/room_state.h"

namespace engine {

void resetRoom(RoomState& s, const RoomData& d) {
  s.openZoom = s.openHotspotIndex = s.windowFrame = 0;
  s.sceneFrame = 2;
  s.flags.assign(size_t(d.flags) + 1, 0);
  // Items.
  s.itemCount = d.items;
  s.held.clear();
  s.uses = d.useRecords;
  // Where the data lists fewer records than items, the rest become default ones.
  s.uses.resize(size_t(d.items) + 1);
  s.taken.assign(size_t(d.items) + 1, 0);
  // The inspection window.
  s.windowItems = d.inWinItems;
  s.windowUses = d.inWinUses;
  // The walls.
  s.buttonsShown.assign(5, {});
  s.buttonTargets.assign(5, {});
  // Data rows 0..2 land in rows 2..4, the wall's frame number; rows 0 and 1 stay empty.
  for (int f = 2; f <= 4; ++f) {
    s.buttonsShown[size_t(f)].assign(d.buttons[size_t(f - 2)].begin(), d.buttons[size_t(f - 2)].end());
    s.buttonTargets[size_t(f)].assign(d.buttonLabels[size_t(f - 2)].begin(), d.buttonLabels[size_t(f - 2)].end());
  }
  s.finished.assign(size_t(d.zooms) + 1, 0);
  // The snapshot of the completion table, taken while every flag is 0.
  s.finishedAtReset.assign(size_t(d.zooms) + 1, 0);
  // An id of 0 or past the table's end reads as 0.
  auto value = [](const std::vector<int>& table, int id) {
    return id > 0 && id < int(table.size()) ? table[size_t(id)] : 0;
  };
  for (int n = 1; n <= d.zooms && n < int(d.completion.size()); ++n)
    for (const Condition& c : d.completion[size_t(n)])
      s.finishedAtReset[size_t(n)] = value(c.kind == Condition::Flag ? s.flags : s.taken, c.id);
}

}  // namespace engine
