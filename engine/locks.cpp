// The digit-wheel and tap-sequence locks of the zoom views.
#include "engine/locks.h"

#include "engine/room.h"

namespace engine {

using platform::Clip;

namespace {
constexpr double kWheelSolveDelay = 140;
constexpr double kSequenceDelay = 300;
constexpr double kWheelTurnMs = 1000;

std::string num(int n) { return std::to_string(n); }
}  // namespace

Locks::Locks(Room& room) : room_(room) {}

const Locks::SequenceState& Locks::sequence(const std::string& prefix) const {
  static const SequenceState none;
  auto it = sequences_.find(prefix);
  return it == sequences_.end() ? none : it->second;
}

void Locks::arm(Clip& interior, const ZoomView& z) {
  if (z.wheels) armWheels(interior, z);
  if (z.sequence) armSequence(interior, z);
}

void Locks::disarmPieces(Clip& interior, int count, const std::string& handler) {
  for (int i = 1; i <= count; ++i)
    if (Clip* c = interior.child("c" + num(i))) {
      c->disarm(room_.owner(), handler);
    }
}

// --- digit-wheel lock ------------------------------------------------------------------------

void Locks::armWheels(Clip& interior, const ZoomView& z) {
  const WheelLock& w = *z.wheels;
  std::string handler = "NUM_CHANGE_FUN_" + num(z.n);
  for (int i = 1; i <= w.wheels; ++i) {
    Clip* c = interior.child("c" + num(i));
    if (!c) {
      room_.fault(interior.path() + " has no wheel c" + num(i));
      continue;
    }
    c->gotoAndStop(1);
    int n = z.n;
    c->arm(room_.owner(), handler,
           [this, n](const platform::PointerEvent& e) { NUM_CHANGE_FUN(n, *e.current); });
  }
}

void Locks::NUM_CHANGE_FUN(int n, Clip& wheel) {
  const ZoomView* z = room_.zoomView(n);
  Clip* interior = wheel.parent();
  if (!z || !z->wheels || !interior) return;
  const WheelLock& w = *z->wheels;
  wheel.nextFrame();
  if (wheel.currentFrame() == w.positions + 1) wheel.gotoAndStop(1);
  int count = 0;
  if (room_.flag(w.gate) == 1)
    for (int i = 1; i <= w.wheels && i <= int(w.targets.size()); ++i)
      if (Clip* c = interior->child("c" + num(i)); c && c->currentFrame() == w.targets[i - 1])
        ++count;
  if (count != w.wheels) return;
  disarmPieces(*interior, w.wheels, "NUM_CHANGE_FUN_" + num(n));
  room_.DisabledFunc();
  if (w.useUp) room_.inventory.OBJECT_SPLICE_FUN(w.useUp);
  std::weak_ptr<Clip> weak = interior->shared_from_this();
  std::string solve = w.solveLabel;
  room_.runtime().clock().after(room_.owner(), kWheelSolveDelay, [weak, solve] {
    if (auto c = weak.lock(); c && c->onStage()) c->gotoAndPlay(solve);
  });
}

// --- tap-sequence lock -----------------------------------------------------------------------

void Locks::armSequence(Clip& interior, const ZoomView& z) {
  const SequenceLock& q = *z.sequence;
  SequenceState& st = sequences_[q.prefix];
  st.clicks = st.hits = 0;
  for (int i = 1; i <= q.pieces; ++i) {
    Clip* c = interior.child("c" + num(i));
    if (!c) {
      room_.fault(interior.path() + " has no piece c" + num(i));
      continue;
    }
    c->stop();
    c->gotoAndStop(1);
    int n = z.n;
    c->arm(room_.owner(), q.handler,
           [this, n, i](const platform::PointerEvent& e) { ORDER_CLICK(n, i, *e.current); });
  }
  // The interior's optional press marks p1..pN (one per tap of the answer) start blank.
  for (int i = 1; i <= int(q.targets.size()); ++i)
    if (Clip* mark = interior.child("p" + num(i))) mark->gotoAndStop(1);
}

void Locks::ORDER_CLICK(int n, int pieceNum, Clip& piece) {
  const ZoomView* z = room_.zoomView(n);
  Clip* interior = piece.parent();
  if (!z || !z->sequence || !interior) return;
  const SequenceLock& q = *z->sequence;
  SequenceState& st = sequences_[q.prefix];
  auto pieceRef = piece.shared_from_this();
  std::weak_ptr<Clip> weakInterior = interior->shared_from_this();

  st.last = pieceRef;
  room_.DisabledFunc();
  if (q.lights) piece.gotoAndStop(2);
  if (q.turnsWheel) {
    if (auto wheel = interior->childPtr("wheel")) {
      double turn = piece.name() == "c1" ? -360 : piece.name() == "c2" ? 360 : 0;
      room_.runtime().tweens().to(room_.owner(), wheel, platform::TweenProp::Rotation,
                                  wheel->rotation() + turn, kWheelTurnMs, platform::Ease::QuadOut,
                                  [this] { room_.EnabledFunc(); });
    }
  }
  piece.setGlow(room_.glow);
  std::string prefix = q.prefix;
  // checkFun1..4: the release.
  room_.runtime().clock().after(room_.owner(), kSequenceDelay, [this, prefix] {
    room_.EnabledFunc();
    if (auto& last = sequences_[prefix].last) last->setGlow(std::nullopt);
  });

  st.clicks += 1;
  int N = static_cast<int>(q.targets.size());
  bool gateOpen = q.gate == 0 || room_.flag(q.gate) == 1;
  bool match = gateOpen && st.clicks <= N && q.targets[st.clicks - 1] == pieceNum;
  if (match) st.hits += 1;
  // What the player sees of each tap: a wrong piece of a lighting lock shows its third frame
  // (the art's "wrong" look) where it has one, until the restart unlights it; the press mark
  // of this tap shows frame 2 while every tap so far was right, frame 3 once one was wrong.
  // While the gate is closed no tap can count, and calling it wrong would read as a wrong
  // order before the player has seen the clue: the press shows nothing beyond its light.
  if (gateOpen && !match && q.lights && piece.totalFrames() >= 3) piece.gotoAndStop(3);
  if (Clip* mark = interior->child("p" + num(st.clicks)))
    mark->gotoAndStop(!gateOpen ? 1 : st.hits == st.clicks ? 2 : 3);
  if (!match && q.restartOnMiss) {
    room_.DisabledFunc();
    // The restart.
    room_.runtime().clock().after(room_.owner(), kSequenceDelay, [this, weakInterior, n] {
      room_.EnabledFunc();
      auto in = weakInterior.lock();
      const ZoomView* zz = room_.zoomView(n);
      if (in && in->onStage() && zz) armSequence(*in, *zz);
    });
  }
  if (st.hits == N && st.clicks == N) {
    disarmPieces(*interior, q.pieces, q.handler);
    room_.DisabledFunc();
    if (q.useUp) room_.inventory.OBJECT_SPLICE_FUN(q.useUp);
    room_.setFlag(q.solved);
    std::string solve = q.solveLabel;
    room_.runtime().clock().after(room_.owner(), kSequenceDelay, [weakInterior, solve] {
      if (auto in = weakInterior.lock(); in && in->onStage()) in->gotoAndPlay(solve);
    });
  }
}

}  // namespace engine
