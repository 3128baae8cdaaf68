// When the audio device is open. While it is, SDL's audio thread wakes for every buffer
// (some 43 times a second), sound or silence, and pausing it does not stop that: so the device
// opens for a sound and closes after a silence. A press opens it too, before the click it may
// lead to plays its sound, so that the first click after a silence is heard at once; and it
// closes only while the window rests, since closing waits for the audio thread.
#pragma once

#include "platform/clock.h"

namespace desktop {

class SoundDevice {
 public:
  // Nothing played for this long: the device may close.
  static constexpr platform::Micros kSilence = 2'000'000;

  enum class Step { None, Open, Close };

  // A sound is about to play, or a press may lead to one: Open when the device must open.
  Step wanted(platform::Micros now);
  // What opening it came to; a device that failed to open is not tried again.
  void opened(bool ok);
  // The window rests; `playing`: a sound still plays. Close when the device should close.
  Step resting(platform::Micros now, bool playing);

  bool open() const { return state_ == State::Open; }
  bool failed() const { return state_ == State::Failed; }

 private:
  enum class State { Closed, Opening, Open, Failed };
  State state_ = State::Closed;
  platform::Micros lastHeard_ = 0;  // the last moment a sound was wanted or still played
};

}  // namespace desktop
