// Room 2: 18 items, 23 zoom views, 25 event flags, no inspected items.
#include "rooms/rooms.h"

namespace rooms {

const engine::RoomData& level2() {
  static const engine::RoomData room = [] {
    engine::RoomData d;
    d.level = 2;
    d.storeName = "survival_02";
    d.items = 18;
    d.flags = 25;
    d.zooms = 23;
    d.scenes = {{{1, 9}, {10, 16}, {17, 23}}};
    engine::standardNavigation(d);
    d.inWinItems = {0};
    d.inWinUses = {{}};
    return d;
  }();
  return room;
}

}  // namespace rooms
