// What a room tells a player who cannot see its pictures: a short name for every thing that
// reacts (each hotspot and its close-up, the tap target, the drop target and the pieces of a
// close-up, each inspected view) and, where a picture carries a clue or shows what an action
// did, the same in words. The words are English, marked for the translators' template where the
// room writes them, and said in the player's language (docs/rooms.md, "Names").
#pragma once

#include <vector>

namespace engine {

// Marks a room's or the engine's words for the translators' template; they are said in the
// player's language (RoomContext::say, RoomFocus).
constexpr const char* tr(const char* english) { return english; }

// A text of the room's words that is there (not null, not empty).
constexpr bool given(const char* text) { return text && *text; }

// What a view shows, by stage: the first line whose flag is set is said (flag 0: always), so a
// room lists the latest stage first, as its indicators do. Empty: nothing beyond the name.
// Every field is a literal or a number, so that a room's words are data, not code.
struct Line {
  int flag = 0;
  const char* text = nullptr;
};
constexpr int kToldLines = 4;
using Told = Line[kToldLines];
constexpr int kNamedPieces = 10;

// The words of one zoom view: its hotspot on the wall and its close-up share the name. The
// texts are the room's literals (null or "": none), so that a room's words are data.
struct ZoomWords {
  const char* name = nullptr;
  Told told{};
  const char* subView = nullptr;      // the closer look inside it (the wheels); none: the name
  const char* tap = nullptr;          // clickmc; none: the name
  const char* drop = nullptr;         // hitMc, where an item is used; none: "Where an item is used"
  const char* pieces[kNamedPieces]{};  // c1..cK; fewer, or "": by kind ("wheel 3", "button 3")
  int columns = 0;                     // > 0: unnamed pieces lie in rows of this many ("row 2, place 3")
};

// An inspected item's view in_<i>: named by its item; these say what it shows.
struct InspectedWords {
  Told told{};
  const char* tap = nullptr;   // clickmc; none: the item's name
  const char* drop = nullptr;  // hitMc; none: the item's name
};

struct RoomWords {
  const char* walls[3]{};                  // the three walls, in order
  Told wallsTold[3]{};                     // what a wall shows, by stage
  std::vector<ZoomWords> zooms{};          // 1..zooms; element 0 unused
  std::vector<InspectedWords> inspected{};  // 1..N; element 0 unused (may be shorter)
};

}  // namespace engine
