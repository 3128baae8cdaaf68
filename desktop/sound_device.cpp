/*
 * Tracks the audio device's state and answers with steps for the caller to carry out, which
 * reports an opening's result through opened().
 */
#include "desktop/sound_device.h"

namespace desktop {

SoundDevice::Step SoundDevice::wanted(platform::Micros now) {
  if (state_ == State::Failed) return Step::None;
  lastHeard_ = now;
  if (state_ != State::Closed) return Step::None;
  state_ = State::Opening;
  return Step::Open;
}

void SoundDevice::opened(bool ok) {
  if (state_ == State::Opening) state_ = ok ? State::Open : State::Failed;
}

SoundDevice::Step SoundDevice::resting(platform::Micros now, bool playing) {
  if (state_ != State::Open) return Step::None;
  if (playing) lastHeard_ = now;
  // Last heard at 1,000,000: a rest at 2,999,999 keeps the device open, one at 3,000,000 closes
  // it.
  if (now - lastHeard_ < kSilence) return Step::None;
  state_ = State::Closed;
  return Step::Close;
}

}  // namespace desktop
