// The room the tests add after the shipped ones (game_fixture.h): its data and its row.
#include "engine/builders.h"
#include "tests/game_fixture.h"

namespace fourth_room {

// Builds one small room and a room list that ends with it, each made on the first call and
// returned by reference after that. The new row is given the function itself, not its result.
const engine::RoomData& data() {
  using namespace engine;
  static const RoomData room = [] {
    std::string store = std::to_string(number());
    // The level is padded to two digits: 4 gives "survival_04", 12 gives "survival_12".
    RoomData d = roomOfSize({.level = number(),
                             .storeName = "survival_" + std::string(store.size() < 2 ? "0" : "") + store,
                             .items = 1, .flags = 3, .zooms = 2, .scenes = {{{1, 2}, {3, 2}, {3, 2}}}});
    d.useRecords[1] = zoomUse({.flag = 1, .zoom = 2});
    // Flag 1 here is the one use record 1 names, on zoom 2.
    d.completion = {{}, {{Condition::Taken, 1}}, {{Condition::Flag, 1}}};
    // Slot 0 stays blank so that item 1 finds its name at index 1.
    d.itemNames = {"", "door key"};
    d.zoomViews[1] = openShelf({.zoom = 1, .offers = {1}});
    d.zoomViews[2] = exitZoom({.zoom = 2, .door = {.finalUse = 1, .closed = 2, .open = 3}});
    return d;
  }();
  return room;
}

const engine::RoomList& rooms() {
  static const engine::RoomList list = [] {
    // A local vector, so the added row does not reach the shipped list.
    std::vector<engine::RoomEntry> rows = app::shippedRooms().rows();
    rows.push_back({.level = number(), .room = data});
    return engine::RoomList(rows);
  }();
  return list;
}

}  // namespace fourth_room
