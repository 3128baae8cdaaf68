// The rooms the game ships with, one row each (rooms/rooms.cpp).
#pragma once

#include "engine/room_list.h"

namespace rooms {

const engine::RoomList& shipped();

}  // namespace rooms
