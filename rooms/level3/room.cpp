// Room 3: 18 items, 27 zoom views, 38 event flags, three inspected items.
#include "rooms/rooms.h"

namespace rooms {

const engine::RoomData& level3() {
  static const engine::RoomData room = [] {
    engine::RoomData d;
    d.level = 3;
    d.storeName = "survival_03";
    d.items = 18;
    d.flags = 38;
    d.zooms = 27;
    d.scenes = {{{1, 9}, {10, 18}, {19, 27}}};
    engine::standardNavigation(d);
    d.inWinItems = {0, 2, 8, 17};
    d.inWinUses = {{}, {{1}, {0}}, {{1}, {0}}, {{1}, {0}}};
    return d;
  }();
  return room;
}

}  // namespace rooms
