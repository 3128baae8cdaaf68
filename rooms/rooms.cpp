// The shipped rooms. A new room is its folder (rooms/levelN/room.cpp, defining levelN()), its
// row below and its art (assets/clips/levelN*.json).
#include "rooms/rooms.h"

namespace rooms {

const engine::RoomData& level1();
const engine::RoomData& level2();
const engine::RoomData& level3();

const engine::RoomList& shipped() {
  using engine::Unlock;
  static const engine::RoomList list({
      {.level = 1, .room = level1, .unlock = Unlock::Open},
      {.level = 2, .room = level2, .unlock = Unlock::AfterReward},
      {.level = 3, .room = level3, .unlock = Unlock::AtRewardPrompt},
  });
  return list;
}

}  // namespace rooms
