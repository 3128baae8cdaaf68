// The frame loop every backend on real time runs: real time moves the game on frame by frame
// (a long stop only so far), the device's inputs are applied in the order they came, the
// picture is drawn where it changed and presented, the hand cursor follows what lies under the
// mouse, and the loop says how long the backend may wait before the next turn. A backend
// supplies the clock, the canvas and the present, and its events as platform::Input.
//
// Something may cover the whole stage for a while (the device's full-screen advert): an
// Overlay, drawn on the same canvas and taking the pointer while it shows.
#pragma once

#include <span>
#include <vector>

#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/runtime.h"
#include "platform/services.h"

namespace platform {

// The hand cursor is shown over a clip in button mode (or a child of one) that input reaches.
bool showsHandCursor(const HitResult& hit);

// Closing the app's window is the player's way to quit. The game hears closeRequested (it saves
// what must not be lost and quits); a game that does not quit then is quit all the same. A game
// that already quits is left alone: some systems report one close twice.
void requestClose(Lifecycle& lifecycle);

// Whole milliseconds from `now` until `until` (microseconds), rounded up, since waking early
// would spin; 0 once it has come.
int millisUntil(Micros until, Micros now);

// A picture over the whole stage that takes the pointer while it shows.
class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual bool showing() const = 0;
  // Draws all of it; the canvas's matrix maps stage units to its pixels. It stands still
  // while it shows: drawn once, and again only on a canvas that lost its pixels.
  virtual void draw(Canvas& canvas) = 0;
  // A pointer input while it shows (in stage units). True when the point shows the hand.
  virtual bool pointer(const PointerInput& in) = 0;
};

// What a backend gives the loop.
class LoopBackend {
 public:
  virtual ~LoopBackend() = default;
  // The clock: real time in microseconds from a fixed origin, never going back.
  virtual Micros realNow() = 0;
  // The canvas to draw this turn's picture on, or null when none can be shown (a minimised
  // window). While its targetId stays the same it holds the pixels drawn last.
  virtual Canvas* canvas() = 0;
  // Shows the picture drawn on the canvas: these rectangles (whole device pixels, inside it)
  // changed; none changed when empty. True when pixels went to the screen.
  virtual bool present(const std::vector<IRect>& changed) = 0;
  virtual void setHandCursor(bool hand) = 0;
  // What the backend's own services make of a device change.
  virtual void setActive(bool active) = 0;
  virtual void setOnline(bool online) = 0;
  // Each turn after the inputs, before the picture: what the backend asks of the device by
  // itself (the desktop polls its network).
  virtual void poll() {}
};

class FrameLoop {
 public:
  // A large step of real time (the machine slept, a debugger stopped the game, a phone put
  // the page away) moves the game only this far, so that it does not fast-forward through
  // minutes.
  static constexpr Micros kMaxStep = 3'000'000;
  // While nothing plays, the backend may wait until the next task or input, this long at
  // most (less than kMaxStep, so that game time keeps up with real time); the frames of the
  // wait, which change nothing, are caught up at the next turn.
  static constexpr Micros kRestWait = 2'000'000;
  // Turns without input before the loop rests: a script attached during an input runs on the
  // next frame, and that frame must come on time. A task or a change of the picture needs no
  // frame after it unless something plays or waits on a frame (the stage is not idle), so a
  // game standing still with a clock ticking takes one turn a tick.
  static constexpr int kTurnsBeforeRest = 2;

  // Time starts at the backend clock's now. `overlay` may be null.
  FrameLoop(Runtime& runtime, LoopBackend& backend, Lifecycle& lifecycle, Keys& keys,
            Overlay* overlay);

  // One turn: the game catches up with real time, the inputs are applied in order (of a run
  // of pointer moves only the last; none once the game quits), the backend polls, and what
  // changed is drawn and presented. Returns the real time (on the backend's clock) by which
  // the next turn must come: the next frame while anything plays or moved lately, else the
  // next task, kRestWait at most. The backend may come earlier (an input), never later.
  Micros turn(std::span<const Input> inputs = {});
  // One input between turns, for a backend whose events come one at a time: the game
  // catches up with real time first.
  void input(const Input& in);

  // The last turn found something moving (a clip playing, a tween running): the next frame
  // is wanted at the display's pace. Otherwise the wake time only settles a change or waits
  // for a task, and a backend may serve it with a plain timer.
  bool moving() const { return moving_; }

  Renderer& renderer() { return renderer_; }

 private:
  void catchUp();
  void apply(const Input& in);
  void pointer(const PointerInput& in);
  bool covered() const;  // the overlay shows
  void setHand(bool hand);
  bool draw();
  Micros wakeAt(bool input);

  Runtime& runtime_;
  LoopBackend& backend_;
  Lifecycle& lifecycle_;
  Keys& keys_;
  Overlay* overlay_;
  Renderer renderer_;

  Micros lastReal_ = 0;
  bool handled_ = true;    // an input since the last turn's end (the start counts as one)
  int quietTurns_ = 0;     // turns since the last input
  bool moving_ = false;

  bool mouseInside_ = false;
  bool pressed_ = false;  // the pointer is down
  bool hand_ = false;     // the cursor shown

  bool overlayDrawn_ = false;  // the last picture presented was the overlay
  uint64_t overlayTarget_ = 0;
  int overlayWidth_ = 0, overlayHeight_ = 0;
};

}  // namespace platform
