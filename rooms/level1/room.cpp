// Room 1: 24 items, 28 zoom views, 41 event flags, seven inspected items.
#include "rooms/rooms.h"

namespace rooms {

const engine::RoomData& level1() {
  static const engine::RoomData room = [] {
    engine::RoomData d;
    d.level = 1;
    d.storeName = "survival_01";
    d.items = 24;
    d.flags = 41;
    d.zooms = 28;
    d.scenes = {{{1, 9}, {10, 20}, {21, 28}}};
    engine::standardNavigation(d);
    d.inWinItems = {0, 4, 10, 12, 14, 18, 20, 23};
    d.inWinUses = {{}, {{1}, {0}}, {{1}, {0}}, {{1}, {0}}, {{1}, {0}},
                   {{1}, {0}}, {{0}, {21}}, {{0}, {24}}};
    return d;
  }();
  return room;
}

}  // namespace rooms
