// The puzzles of a room's zoom views: one run each, made when the room is, armed by its view's
// ArmLock step, and the context (puzzles/context.h) through which the runs reach the room.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/puzzles/context.h"
#include "engine/puzzles/puzzle.h"

namespace engine {

class Room;

class RoomPuzzles final : private PuzzleContext {
 public:
  explicit RoomPuzzles(Room& room);

  // The ArmLock step of zoom n's interior, standing at `label`.
  void arm(int zoom, platform::Clip& interior, const std::string& label);
  // Every puzzle's state as the driver dumps it.
  void dump(nlohmann::json& out) const;

 private:
  int flag(int id) const override;
  void setFlag(int id) override;
  void useUp(int item) override;
  void blockInput() override;
  void restoreInput() override;
  void playSound(const char* name) override;
  void pressMark(const platform::Clip& piece) override;
  const platform::Glow& glow() const override;
  platform::Clock& clock() override;
  platform::Tweener& tweens() override;
  const platform::Owner& owner() const override;
  void fault(const std::string& what) const override;
  void trace(const std::string& line) override;
  PuzzleState& state(int zoom) override { return states_[zoom]; }

  Room& room_;
  std::map<int, std::unique_ptr<PuzzleRun>> runs_;  // by zoom number
  std::map<int, PuzzleState> states_;
};

}  // namespace engine
