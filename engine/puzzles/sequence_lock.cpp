// The tap-sequence lock: each tap on a piece is held against the next target of the answer;
// the lock opens once every tap of the answer was right.
#include "engine/puzzles/puzzle.h"
#include "engine/room.h"
#include "engine/sounds.h"

namespace engine {

using platform::Clip;

namespace {

constexpr double kReleaseDelay = 300;
constexpr double kWheelTurnMs = 1000;
constexpr int kTakenMark = 4;  // a press mark's frame for a press made while the gate is closed

class SequenceLockRun final : public PuzzleRun {
 public:
  SequenceLockRun(Room& room, const SequenceLock& lock)
      : room_(room), lock_(lock), pieces_{"c", lock.pieces, lock.handler, "piece"} {}

  void arm(Clip& interior, const std::string&) override { armSequence(interior); }

  void dump(nlohmann::json& o) const override {
    o[lock_.prefix + "ORDER_ARR"] = withPlaceholder(lock_.targets);
    o[lock_.prefix + "ORDER_CLIP"] = clipPath(last_);
    o[lock_.prefix + "ORDER_COUNT"] = hits_;
    o[lock_.prefix + "CLICK_COUNT"] = clicks_;
  }

 private:
  void armSequence(Clip& interior) {
    clicks_ = hits_ = 0;
    armPieces(room_, interior, pieces_, [this](int i, Clip& piece) { ORDER_CLICK(i, piece); });
    // The interior's optional press marks p1..pN (one per tap of the answer) start blank.
    for (int i = 1; i <= int(lock_.targets.size()); ++i)
      if (Clip* mark = interior.child("p" + std::to_string(i))) mark->gotoAndStop(1);
  }

  // A tap on piece c<pieceNum>.
  void ORDER_CLICK(int pieceNum, Clip& piece) {
    Clip* interior = piece.parent();
    if (!interior) return;
    std::weak_ptr<Clip> weakInterior = interior->shared_from_this();

    last_ = piece.shared_from_this();
    room_.DisabledFunc();
    // Every press shows and is heard the same, right or wrong: a ring around the piece.
    room_.host().playRoomSound(lock_.turnsWheel ? sounds::Turn : sounds::Press);
    room_.outlines.ripple(piece);
    if (lock_.lights) piece.gotoAndStop(2);
    if (lock_.turnsWheel) turnWheel(*interior, piece);
    piece.setGlow(room_.glow);
    // checkFun1..4: the release.
    room_.runtime().clock().after(room_.owner(), kReleaseDelay, [this] {
      room_.EnabledFunc();
      if (last_) last_->setGlow(std::nullopt);
    });

    clicks_ += 1;
    int N = static_cast<int>(lock_.targets.size());
    bool gateOpen = lock_.gate == 0 || room_.flag(lock_.gate) == 1;
    bool match = gateOpen && clicks_ <= N && lock_.targets[clicks_ - 1] == pieceNum;
    if (match) hits_ += 1;
    // What the player sees of each tap: a wrong piece of a lighting lock shows its third frame
    // (the art's "wrong" look) where it has one, until the restart unlights it; the press mark
    // of this tap shows frame 2 while every tap so far was right, frame 3 once one was wrong.
    // While the gate is closed no tap can count, and calling it wrong would read as a wrong
    // order before the player has seen the clue: the mark shows only that the press was
    // taken (its fourth frame, where it has one), the piece nothing beyond its light.
    if (gateOpen && !match && lock_.lights && piece.totalFrames() >= 3) piece.gotoAndStop(3);
    if (Clip* mark = interior->child("p" + std::to_string(clicks_)))
      mark->gotoAndStop(!gateOpen ? (mark->totalFrames() >= kTakenMark ? kTakenMark : 1)
                        : hits_ == clicks_ ? 2
                                           : 3);
    if (!match && lock_.restartOnMiss) {
      room_.DisabledFunc();
      // The restart.
      room_.runtime().clock().after(room_.owner(), kReleaseDelay, [this, weakInterior] {
        room_.EnabledFunc();
        if (auto in = weakInterior.lock(); in && in->onStage()) armSequence(*in);
      });
    }
    if (hits_ == N && clicks_ == N) {
      disarmPieces(room_, *interior, pieces_);
      room_.DisabledFunc();
      if (lock_.useUp) room_.inventory.OBJECT_SPLICE_FUN(lock_.useUp);
      room_.setFlag(lock_.solved);
      room_.host().playRoomSound(sounds::Open);
      playLater(room_, *interior, kReleaseDelay, lock_.solveLabel);
    }
  }

  // c1 turns the interior's wheel a turn back, c2 a turn on; input comes back when it stops.
  void turnWheel(Clip& interior, const Clip& piece) {
    auto wheel = interior.childPtr("wheel");
    if (!wheel) return;
    double turn = piece.name() == "c1" ? -360 : piece.name() == "c2" ? 360 : 0;
    room_.runtime().tweens().to(room_.owner(), wheel, platform::TweenProp::Rotation,
                                wheel->rotation() + turn, kWheelTurnMs, platform::Ease::QuadOut,
                                [this] { room_.EnabledFunc(); });
  }

  Room& room_;
  const SequenceLock& lock_;
  Pieces pieces_;
  int clicks_ = 0;          // <prefix>CLICK_COUNT
  int hits_ = 0;            // <prefix>ORDER_COUNT
  platform::ClipPtr last_;  // <prefix>ORDER_CLIP: the piece tapped last
};

}  // namespace

std::vector<std::string> SequenceLock::pieceNames() const {
  std::vector<std::string> out = numbered("c", pieces);
  if (turnsWheel) out.push_back("wheel");
  return out;
}

std::unique_ptr<PuzzleRun> SequenceLock::run(Room& room, int) const {
  return std::make_unique<SequenceLockRun>(room, *this);
}

}  // namespace engine
