// Gamepads through SDL's game controller interface: every pad SDL has a mapping for, plugged in
// or out while the game runs. Their buttons, D-pads and left sticks become the loop's PadInput.
//
// SDL would read the pads at every event pump and, with any joystick present, turn the window's
// wait into a poll every millisecond; here they are read on our own clock instead: every
// kReadEvery while a pad is open, and looked for every kLookEvery while none is.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "desktop/input_map.h"
#include "platform/clock.h"
#include "platform/input.h"

namespace desktop {

class Gamepads {
 public:
  static constexpr platform::Micros kReadEvery = 33'000;
  static constexpr platform::Micros kLookEvery = 3'000'000;

  // Starts SDL's game controller part (nothing opens when it cannot start: the game is played
  // without a pad).
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Reads the pads, or looks for new ones, when that is due; SDL queues what it found as events.
  void update(platform::Micros now);
  // When update() is next due.
  platform::Micros nextUpdate() const { return next_; }
  // An SDL event: a pad plugged in is opened, one pulled out closed; a press becomes its input.
  std::optional<platform::PadInput> take(const SDL_Event& e);
  size_t open() const { return pads_.size(); }

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    StickMap stick;
  };
  bool started_ = false;
  std::map<SDL_JoystickID, Pad> pads_;
  platform::Micros next_ = 0;
};

}  // namespace desktop
