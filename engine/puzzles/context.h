// PuzzleContext: what a puzzle kind may use of the room whose close-up holds it, and nothing
// else: the event flags, using an item up, the input switch, sounds, a press mark, the glow,
// time, the owner its handlers and delays belong to, faults and the developer's trace, a lock's
// "still stuck", and its own state in the room's state. The room provides it (room_puzzles.h);
// a kind never sees the room itself, so a kind's file builds on its own.
#pragma once

#include <string>

#include <any>

namespace platform {
class Clip;
class Clock;
class Owner;
class Tweener;
struct Glow;
}  // namespace platform

namespace engine {

class PuzzleContext {
 public:
  virtual ~PuzzleContext() = default;

  virtual int flag(int id) const = 0;
  virtual void setFlag(int id) = 0;
  // The item leaves the panel (a lock that takes a clue item).
  virtual void useUp(int item) = 0;

  // The one input switch: every animation that must not be interrupted blocks it.
  virtual void blockInput() = 0;
  virtual void restoreInput() = 0;
  virtual void playSound(const char* name) = 0;  // engine/sounds.h
  // A ring that grows and fades around a pressed piece, the same for a right and a wrong press.
  virtual void pressMark(const platform::Clip& piece) = 0;
  // Said for a player who cannot see: a piece as it stands now after a tap ("wheel 2, shows
  // 5"), and a line of the engine's words (English, said in the player's language).
  virtual void pieceChanged(const platform::Clip& piece) = 0;
  virtual void say(const char* english) = 0;
  // The press marks still fading go at once (the thing pressed has opened).
  virtual void clearPressMarks() = 0;
  // The room's one glow, marking the piece or tile last chosen.
  virtual const platform::Glow& glow() const = 0;
  // The answer was entered right while the lock's gate is still closed (its clue not read, its
  // item not used): the gate stays the rule, but the lock shows and says that it is stuck, so
  // that the player does not take a right answer for a wrong one.
  virtual void stuck() = 0;

  virtual platform::Clock& clock() = 0;
  virtual platform::Tweener& tweens() = 0;
  virtual const platform::Owner& owner() const = 0;
  virtual void fault(const std::string& what) const = 0;
  virtual void trace(const std::string& line) = 0;

  // The state of zoom n's puzzle, its kind's State kept in the room's state (never saved:
  // every arming starts it again).
  virtual std::any& state(int zoom) = 0;
};

}  // namespace engine
