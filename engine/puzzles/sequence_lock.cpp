// The tap-sequence lock: each tap on a piece is held against the next target of the answer;
// the lock opens once every tap of the answer was right.
#include "engine/puzzles/sequence_lock.h"

#include "engine/puzzles/puzzle.h"
#include "engine/room_words.h"
#include "engine/sounds.h"

namespace engine {

using platform::Clip;

namespace {

constexpr double kReleaseDelay = 300;
constexpr double kWheelTurnMs = 1000;
constexpr int kTakenMark = 4;  // a press mark's frame for a press made while the gate is closed

class SequenceLockRun final : public PuzzleRun {
 public:
  SequenceLockRun(PuzzleContext& ctx, int zoom, const SequenceLock& lock)
      : ctx_(ctx), zoom_(zoom), lock_(lock), pieces_{"c", lock.pieces, lock.handler, "piece"} {}

  void arm(Clip& interior, const std::string&) override { armSequence(interior); }

 private:
  SequenceLock::State& state() { return std::any_cast<SequenceLock::State&>(ctx_.state(zoom_)); }

  void armSequence(Clip& interior) {
    state().taps = state().hits = state().rightPieces = 0;
    armPieces(ctx_, interior, pieces_, [this](int i, Clip& piece) { tap(i, piece); });
    // The interior's optional press marks p1..pN (one per tap of the answer) start blank.
    for (int i = 1; i <= int(lock_.targets.size()); ++i)
      if (Clip* mark = interior.child("p" + std::to_string(i))) mark->gotoAndStop(1);
  }

  // A tap on piece c<pieceNum>.
  void tap(int pieceNum, Clip& piece) {
    Clip* interior = piece.parent();
    if (!interior) return;
    std::weak_ptr<Clip> weakInterior = interior->shared_from_this();
    SequenceLock::State& s = state();

    s.last = piece.shared_from_this();
    ctx_.blockInput();
    // Every press shows and is heard the same, right or wrong: a ring around the piece.
    ctx_.playSound(lock_.turnsWheel ? sounds::Turn : sounds::Press);
    ctx_.pressMark(piece);
    if (lock_.lights) piece.gotoAndStop(2);
    if (lock_.turnsWheel) turnWheel(*interior, piece);
    piece.setGlow(ctx_.glow());
    // The release.
    ctx_.clock().after(ctx_.owner(), kReleaseDelay, [this] {
      ctx_.restoreInput();
      if (auto& last = state().last) last->setGlow(std::nullopt);
    });

    s.taps += 1;
    int N = static_cast<int>(lock_.targets.size());
    bool gateOpen = lock_.gate == 0 || ctx_.flag(lock_.gate) == 1;
    bool rightPiece = s.taps <= N && lock_.targets[s.taps - 1] == pieceNum;
    bool match = gateOpen && rightPiece;
    if (match) s.hits += 1;
    if (rightPiece) s.rightPieces += 1;
    // The gate is closed, so nothing can count: a lock that keeps counting says so once the
    // whole answer was pressed; one that starts over after each miss starts over after every
    // press, so it says so at each.
    if (!gateOpen && (lock_.restartOnMiss || (s.taps == N && s.rightPieces == N))) ctx_.stuck();
    // What the player sees of each tap: a wrong piece of a lighting lock shows its third frame
    // (the art's "wrong" look) where it has one, until the restart unlights it; the press mark
    // of this tap shows frame 2 while every tap so far was right, frame 3 once one was wrong.
    // While the gate is closed no tap can count, and calling it wrong would read as a wrong
    // order before the player has seen the clue: the mark shows only that the press was
    // taken (its fourth frame, where it has one), the piece nothing beyond its light.
    if (gateOpen && !match && lock_.lights && piece.totalFrames() >= 3) piece.gotoAndStop(3);
    Clip* mark = interior->child("p" + std::to_string(s.taps));
    if (mark)
      mark->gotoAndStop(!gateOpen ? (mark->totalFrames() >= kTakenMark ? kTakenMark : 1)
                        : s.hits == s.taps ? 2
                                           : 3);
    // Said as it shows: the piece's light, or the press mark's verdict.
    if (lock_.lights) ctx_.pieceChanged(piece);
    if (mark && gateOpen) ctx_.say(s.hits == s.taps ? tr("Right so far") : tr("Wrong order"));
    if (!match && lock_.restartOnMiss) {
      ctx_.blockInput();
      // The restart.
      ctx_.clock().after(ctx_.owner(), kReleaseDelay, [this, weakInterior] {
        ctx_.restoreInput();
        if (auto in = weakInterior.lock(); in && in->onStage()) {
          armSequence(*in);
          ctx_.say(tr("Start again"));
        }
      });
    }
    if (s.hits == N && s.taps == N) {
      disarmPieces(ctx_, *interior, pieces_);
      ctx_.blockInput();
      if (lock_.useUp) ctx_.useUp(lock_.useUp);
      ctx_.setFlag(lock_.solved);
      ctx_.playSound(sounds::Unlock);
      // The opening takes over from the press: no ring or glow is left round the last piece
      // while the thing opens (this runs just after the release, before the solve plays).
      ctx_.clock().after(ctx_.owner(), kReleaseDelay, [this, weakInterior] {
        ctx_.clearPressMarks();
        if (auto in = weakInterior.lock())
          for (int i = 1; i <= lock_.pieces; ++i)
            if (Clip* c = in->child("c" + std::to_string(i))) c->setGlow(std::nullopt);
      });
      playLater(ctx_, *interior, kReleaseDelay, lock_.solveLabel);
    }
  }

  // c1 turns the interior's wheel a turn back, c2 a turn on; input comes back when it stops.
  void turnWheel(Clip& interior, const Clip& piece) {
    auto wheel = interior.childPtr("wheel");
    if (!wheel) return;
    double turn = piece.name() == "c1" ? -360 : piece.name() == "c2" ? 360 : 0;
    ctx_.tweens().to(ctx_.owner(), wheel, platform::TweenProp::Rotation, wheel->rotation() + turn,
                     kWheelTurnMs, platform::Ease::QuadOut, [this] { ctx_.restoreInput(); });
  }

  PuzzleContext& ctx_;
  int zoom_;
  const SequenceLock& lock_;
  Pieces pieces_;
};

}  // namespace

std::vector<std::string> SequenceLock::pieceNames() const {
  std::vector<std::string> out = numbered("c", pieces);
  if (turnsWheel) out.push_back("wheel");
  return out;
}

void SequenceLock::dump(const State& s, nlohmann::json& o) const {
  o[prefix + "ORDER_ARR"] = withPlaceholder(targets);
  o[prefix + "ORDER_CLIP"] = clipPath(s.last);
  o[prefix + "ORDER_COUNT"] = s.hits;
  o[prefix + "CLICK_COUNT"] = s.taps;
}

std::unique_ptr<PuzzleRun> SequenceLock::run(PuzzleContext& ctx, int zoom) const {
  return std::make_unique<SequenceLockRun>(ctx, zoom, *this);
}

}  // namespace engine
