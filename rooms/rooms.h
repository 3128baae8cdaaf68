// The three rooms' data, one function per room (each defined in its own folder).
#pragma once

#include "engine/room_data.h"

namespace rooms {

const engine::RoomData& level1();
const engine::RoomData& level2();
const engine::RoomData& level3();

}  // namespace rooms
