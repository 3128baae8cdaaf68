// The sounds of what happens in a room, by the names of their files (assets/sounds/<name>.wav).
// The room asks its host to play them (host.h); the host decides whether anything is heard.
#pragma once

#include <array>

namespace engine::sounds {

inline constexpr const char* Pickup = "Pickup";      // an item taken into the panel
inline constexpr const char* Use = "Use";            // an item used where it belongs
inline constexpr const char* Miss = "Miss";          // a drop refused: the icon flies back
inline constexpr const char* Turn = "Turn";          // a wheel, a switch or a dial turned
inline constexpr const char* Press = "Press";        // a sequence piece, a tile or a spot pressed
inline constexpr const char* Touch = "Touch";        // a tap where nothing reacts
inline constexpr const char* Open = "Open";          // a flap, box or sub-view tapped open
inline constexpr const char* Unlock = "Unlock";      // a lock (of any kind of puzzle) solved
inline constexpr const char* Stuck = "Stuck";        // a right answer, but the lock's gate is closed
inline constexpr const char* Door = "Door";          // the exit door starts to open
inline constexpr const char* Complete = "Complete";  // the level-complete page appears

inline constexpr std::array all = {Pickup, Use, Miss, Turn, Press, Touch, Open, Unlock, Stuck, Door, Complete};

}  // namespace engine::sounds
