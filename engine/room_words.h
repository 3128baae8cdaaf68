// What a room tells a player who cannot see its pictures: a short name for every thing that
// reacts (each hotspot and its close-up, the tap target, the drop target and the pieces of a
// close-up, each inspected view) and, where a picture carries a clue or shows what an action
// did, the same in words. The words are English, marked for the translators' template where the
// room writes them, and said in the player's language (docs/rooms.md, "Names").
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

// Marks a room's or the engine's words for the translators' template; they are said in the
// player's language (RoomContext::say, RoomFocus).
constexpr const char* tr(const char* english) { return english; }

// What a view shows, by stage: the first line whose flag is set is said (flag 0: always), so a
// room lists the latest stage first, as its indicators do. Empty: nothing beyond the name.
using Told = std::vector<std::pair<int, std::string>>;

// The words of one zoom view: its hotspot on the wall and its close-up share the name.
struct ZoomWords {
  std::string name{};
  Told told{};
  std::string subView{};              // the closer look inside it (the wheels); "": the name
  std::string tap{};                  // clickmc; "": the name
  std::string drop{};                 // hitMc, where an item is used; "": the name
  std::vector<std::string> pieces{};  // c1..cK; fewer: the rest by kind ("wheel 3", "piece 3")
  int columns = 0;                     // > 0: unnamed pieces lie in rows of this many ("row 2, place 3")
};

// An inspected item's view in_<i>: named by its item; these say what it shows.
struct InspectedWords {
  Told told{};
  std::string tap{};   // clickmc
  std::string drop{};  // hitMc
};

struct RoomWords {
  std::vector<std::string> walls{};        // the three walls, in order
  std::vector<Told> wallsTold{};           // what a wall shows, by stage (may be shorter)
  std::vector<ZoomWords> zooms{};          // 1..zooms; element 0 unused
  std::vector<InspectedWords> inspected{};  // 1..N; element 0 unused (may be shorter)
};

}  // namespace engine
