// The puzzles of a room's zoom views: one run each, made when the room is, armed by its view's
// ArmLock step, and the context (puzzles/context.h) through which the runs reach the room. A
// lock that is right but still gated shows the level's note `stuckNote` for a moment.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/puzzles/context.h"
#include "engine/puzzles/puzzle.h"
#include "engine/room_context.h"
#include "engine/room_state.h"

namespace engine {

class Inventory;
class Outlines;
class RoomFocus;

class RoomPuzzles final : private PuzzleContext {
 public:
  // Makes each zoom view's run, and its state in `state`.
  RoomPuzzles(RoomState& state, RoomContext& ctx, Inventory& inventory, Outlines& outlines,
              const RoomFocus& focus);

  // The ArmLock step of zoom n's interior, standing at `label`.
  void arm(int zoom, platform::Clip& interior, const std::string& label);

 private:
  int flag(int id) const override;
  void setFlag(int id) override;
  void useUp(int item) override;
  void blockInput() override;
  void restoreInput() override;
  void playSound(const char* name) override;
  void pressMark(const platform::Clip& piece) override;
  void pieceChanged(const platform::Clip& piece) override;
  void say(const char* english) override;
  void clearPressMarks() override;
  const platform::Glow& glow() const override;
  void stuck() override;
  platform::Clock& clock() override;
  platform::Tweener& tweens() override;
  const platform::Owner& owner() const override;
  void fault(const std::string& what) const override;
  void trace(const std::string& line) override;
  std::any& state(int zoom) override { return state_.puzzles[zoom]; }

  RoomState& state_;
  RoomContext& ctx_;
  Inventory& inventory_;
  Outlines& outlines_;
  const RoomFocus& focus_;
  std::map<int, std::unique_ptr<PuzzleRun>> runs_;  // by zoom number
  int stuckShown_ = 0;  // the latest "still stuck" note: only its own delay hides it
};

}  // namespace engine
