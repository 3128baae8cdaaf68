#include "engine/room_puzzles.h"

#include "engine/room.h"

namespace engine {

RoomPuzzles::RoomPuzzles(Room& room) : room_(room) {
  for (int n = 1; n <= room_.data().zooms; ++n)
    if (const ZoomView* z = room_.zoomView(n))
      if (auto run = makePuzzleRun(z->puzzle, *this, n)) {
        states_[n] = freshState(z->puzzle);
        runs_[n] = std::move(run);
      }
}

void RoomPuzzles::arm(int zoom, platform::Clip& interior, const std::string& label) {
  if (auto it = runs_.find(zoom); it != runs_.end()) it->second->arm(interior, label);
}

void RoomPuzzles::dump(nlohmann::json& out) const {
  for (const auto& [n, state] : states_) dumpPuzzle(room_.zoomView(n)->puzzle, state, out);
}

int RoomPuzzles::flag(int id) const { return room_.flag(id); }
void RoomPuzzles::setFlag(int id) { room_.setFlag(id); }
void RoomPuzzles::useUp(int item) { room_.inventory.OBJECT_SPLICE_FUN(item); }
void RoomPuzzles::blockInput() { room_.DisabledFunc(); }
void RoomPuzzles::restoreInput() { room_.EnabledFunc(); }
void RoomPuzzles::playSound(const char* name) { room_.host().playRoomSound(name); }
void RoomPuzzles::pressMark(const platform::Clip& piece) { room_.outlines.ripple(piece); }
const platform::Glow& RoomPuzzles::glow() const { return room_.glow; }
platform::Clock& RoomPuzzles::clock() { return room_.runtime().clock(); }
platform::Tweener& RoomPuzzles::tweens() { return room_.runtime().tweens(); }
const platform::Owner& RoomPuzzles::owner() const { return room_.owner(); }
void RoomPuzzles::fault(const std::string& what) const { room_.fault(what); }
void RoomPuzzles::trace(const std::string& line) { room_.host().trace(line); }

}  // namespace engine
