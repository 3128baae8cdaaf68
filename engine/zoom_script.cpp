// The zoom-view template: wiring, scene-state and view scripts, label roles, the tap
// handler, the digit-wheel and tap-sequence locks and the exit door, all run from the room's
// descriptions (zoom.h).
#include <algorithm>

#include "engine/room.h"

namespace engine {

using platform::Clip;
using platform::PointerKind;

namespace {
constexpr double kWheelSolveDelay = 140;
constexpr double kSequenceDelay = 300;
constexpr double kExitCloseDelay = 120;
constexpr double kWheelTurnMs = 1000;

std::string num(int n) { return std::to_string(n); }
}  // namespace

std::vector<int> ZoomView::offers() const {
  std::vector<int> out;
  for (auto& l : labels)
    for (auto& s : l.steps)
      if (s.kind == Step::EndMark) out.insert(out.end(), s.items.begin(), s.items.end());
  return out;
}

void Room::Z_FUN(int n) {
  Clip* sc = scene();
  Clip* m = sc ? sc->child("m" + num(n)) : nullptr;
  if (!m) {
    fault("scene " + num(GME_FRAME - 1) + " has no hotspot m" + num(n) + " to wire");
    return;
  }
  Z_CLIP[n] = m->shared_from_this();
  m->setLabelScript("a1", owner_, [this, n] { Z_CLIP_FUN_1(n); });
  m->setLabelScript("a2", owner_, [this, n] { Z_CLIP_FUN_2(n); });
}

void Room::hideTakenPictures(Clip& holder, const std::vector<int>& items) {
  for (int k : items)
    if (taken(k))
      if (Clip* pic = holder.child("obj" + num(k) + "_0")) pic->setVisible(false);
}

void Room::Z_CLIP_FUN_1(int n) {
  Clip* m = Z_CLIP[n].get();
  if (!m) return;
  m->gotoAndStop("a1");
  const ZoomView* z = zoomView(n);
  if (!z) return;
  if (z->door) {
    sceneStateDoor(*z, *m);
    return;
  }
  if (!z->indicator.empty()) {
    Clip* ind = m->child("m" + num(n) + "_2");
    if (!ind) {
      fault(m->path() + " has no indicator m" + num(n) + "_2");
      return;
    }
    std::string label = "a1";
    for (auto& [f, l] : z->indicator)
      if (flag(f) == 1) {
        label = l;
        break;
      }
    ind->gotoAndStop(label);
    hideTakenPictures(*ind, z->offers());
  }
  hideTakenPictures(*m, z->hotspotItems);
}

void Room::Z_CLIP_FUN_2(int n) {
  Clip* m = Z_CLIP[n].get();
  if (!m) return;
  m->gotoAndStop("a2");
  const ZoomView* z = zoomView(n);
  Clip* interior = m->child("m" + num(n) + "_1");
  if (!z || !interior) {
    if (!interior) fault(m->path() + " has no interior m" + num(n) + "_1");
    return;
  }
  attachLabels(*interior, z->labels, z);
}

void Room::attachLabels(Clip& clip, const std::vector<LabelScript>& labels, const ZoomView* z) {
  for (const LabelScript& ls : labels) {
    std::weak_ptr<Clip> weak = clip.shared_from_this();
    clip.setLabelScript(ls.label, owner_, [this, weak, &ls, z] {
      if (auto c = weak.lock()) runSteps(*c, ls.label, ls.steps, z);
    });
  }
}

void Room::runSteps(Clip& clip, const std::string& label, const std::vector<Step>& steps,
                    const ZoomView* z) {
  auto self = clip.shared_from_this();
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::EntryTest:
        if (flag(s.flag) == 1) {
          clip.gotoAndStop(s.label);
          return;
        }
        clip.gotoAndStop(label);
        break;
      case Step::Stop:
        clip.gotoAndStop(label);
        break;
      case Step::ArmTap:
        if (z && z->tap)
          armTap(clip, *z->tap, "Z_" + num(z->n) + "_CLIP_CLICK");
        else if (!z)
          for (auto& v : data_.inspectionViews)
            if (v.tap && GME_IW_CLIP && GME_IW_CLIP->child("in_" + num(v.frame)) == &clip)
              armTap(clip, *v.tap, "Z_IN_WIN_CLIP_in_" + num(v.frame) + "_CLICK");
        break;
      case Step::ArmLock:
        if (z && z->wheels) armWheels(clip, *z);
        if (z && z->sequence) armSequence(clip, *z);
        if (z) puzzles_.arm(clip, label, *z);
        break;
      case Step::StartMark:
        setFlag(s.flag);
        DisabledFunc();
        break;
      case Step::SetFlag:
        setFlag(s.flag);
        break;
      case Step::BlockMark:
        DisabledFunc();
        break;
      case Step::Restore:
        EnabledFunc();
        break;
      case Step::EndMark:
        clip.gotoAndStop(label);
        EnabledFunc();
        SINGLE_OBJECT_PROC_FUN(clip, s.items);
        break;
      case Step::ReplayMark:
        if (flag(s.flag) == 1) clip.play();
        break;
      case Step::ClueMark:
        clip.gotoAndStop(label);
        setFlag(s.flag);
        break;
      case Step::ClearDown:
        DOWN_CLIP = nullptr;
        break;
      case Step::ExitClose:
        clip.gotoAndStop(label);
        if (flag(s.flag) == 0) {
          int closed = s.flag;
          rt_.clock().after(owner_, kExitCloseDelay, [this, closed] {
            setFlag(closed);
            EnabledFunc();
            DOWN_SET_FUN();
          });
        }
        break;
    }
  }
}

void Room::armTap(Clip& holder, const TapHandler& tap, const std::string& name) {
  Clip* target = holder.child("clickmc");
  if (!target) {
    fault(holder.path() + " has no clickmc to arm");
    return;
  }
  std::weak_ptr<Clip> weakHolder = holder.shared_from_this();
  target->arm(owner_, name, [this, weakHolder, tap, name](const platform::PointerEvent& e) {
    auto h = weakHolder.lock();
    if (!h) return;
    if (tap.setFlag) setFlag(tap.setFlag);
    e.current->disarm(owner_, name);
    if (tap.setDown) DOWN_CLIP = h;
    if (tap.play)
      h->gotoAndPlay(tap.to);
    else
      h->gotoAndStop(tap.to);
  });
}

void Room::disarmPieces(Clip& interior, int count, const std::string& handler) {
  for (int i = 1; i <= count; ++i)
    if (Clip* c = interior.child("c" + num(i))) {
      c->disarm(owner_, handler);
    }
}

// --- digit-wheel lock ------------------------------------------------------------------------

void Room::armWheels(Clip& interior, const ZoomView& z) {
  const WheelLock& w = *z.wheels;
  std::string handler = "NUM_CHANGE_FUN_" + num(z.n);
  for (int i = 1; i <= w.wheels; ++i) {
    Clip* c = interior.child("c" + num(i));
    if (!c) {
      fault(interior.path() + " has no wheel c" + num(i));
      continue;
    }
    c->gotoAndStop(1);
    int n = z.n;
    c->arm(owner_, handler,
           [this, n](const platform::PointerEvent& e) { NUM_CHANGE_FUN(n, *e.current); });
  }
}

void Room::NUM_CHANGE_FUN(int n, Clip& wheel) {
  const ZoomView* z = zoomView(n);
  Clip* interior = wheel.parent();
  if (!z || !z->wheels || !interior) return;
  const WheelLock& w = *z->wheels;
  wheel.nextFrame();
  if (wheel.currentFrame() == w.positions + 1) wheel.gotoAndStop(1);
  int count = 0;
  if (flag(w.gate) == 1)
    for (int i = 1; i <= w.wheels && i <= int(w.targets.size()); ++i)
      if (Clip* c = interior->child("c" + num(i)); c && c->currentFrame() == w.targets[i - 1])
        ++count;
  if (count != w.wheels) return;
  disarmPieces(*interior, w.wheels, "NUM_CHANGE_FUN_" + num(n));
  DisabledFunc();
  if (w.useUp) OBJECT_SPLICE_FUN(w.useUp);
  std::weak_ptr<Clip> weak = interior->shared_from_this();
  std::string solve = w.solveLabel;
  rt_.clock().after(owner_, kWheelSolveDelay, [weak, solve] {
    if (auto c = weak.lock(); c && c->onStage()) c->gotoAndPlay(solve);
  });
}

// --- tap-sequence lock -----------------------------------------------------------------------

void Room::armSequence(Clip& interior, const ZoomView& z) {
  const SequenceLock& q = *z.sequence;
  SequenceState& st = sequences[q.prefix];
  st.clicks = st.hits = 0;
  for (int i = 1; i <= q.pieces; ++i) {
    Clip* c = interior.child("c" + num(i));
    if (!c) {
      fault(interior.path() + " has no piece c" + num(i));
      continue;
    }
    c->stop();
    c->gotoAndStop(1);
    int n = z.n;
    c->arm(owner_, q.handler,
           [this, n, i](const platform::PointerEvent& e) { ORDER_CLICK(n, i, *e.current); });
  }
  // The interior's optional press marks p1..pN (one per tap of the answer) start blank.
  for (int i = 1; i <= int(q.targets.size()); ++i)
    if (Clip* mark = interior.child("p" + num(i))) mark->gotoAndStop(1);
}

void Room::ORDER_CLICK(int n, int pieceNum, Clip& piece) {
  const ZoomView* z = zoomView(n);
  Clip* interior = piece.parent();
  if (!z || !z->sequence || !interior) return;
  const SequenceLock& q = *z->sequence;
  SequenceState& st = sequences[q.prefix];
  auto pieceRef = piece.shared_from_this();
  std::weak_ptr<Clip> weakInterior = interior->shared_from_this();

  st.last = pieceRef;
  DisabledFunc();
  if (q.lights) piece.gotoAndStop(2);
  if (q.turnsWheel) {
    if (auto wheel = interior->childPtr("wheel")) {
      double turn = piece.name() == "c1" ? -360 : piece.name() == "c2" ? 360 : 0;
      rt_.tweens().to(owner_, wheel, platform::TweenProp::Rotation, wheel->rotation() + turn,
                      kWheelTurnMs, platform::Ease::QuadOut, [this] { EnabledFunc(); });
    }
  }
  piece.setGlow(glow);
  std::string prefix = q.prefix;
  rt_.clock().after(owner_, kSequenceDelay, [this, prefix] {  // checkFun1..4: the release
    EnabledFunc();
    if (auto& last = sequences[prefix].last) last->setGlow(std::nullopt);
  });

  st.clicks += 1;
  int N = static_cast<int>(q.targets.size());
  bool gateOpen = q.gate == 0 || flag(q.gate) == 1;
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
    DisabledFunc();
    rt_.clock().after(owner_, kSequenceDelay, [this, weakInterior, n] {  // the restart
      EnabledFunc();
      auto in = weakInterior.lock();
      const ZoomView* zz = zoomView(n);
      if (in && in->onStage() && zz) armSequence(*in, *zz);
    });
  }
  if (st.hits == N && st.clicks == N) {
    disarmPieces(*interior, q.pieces, q.handler);
    DisabledFunc();
    if (q.useUp) OBJECT_SPLICE_FUN(q.useUp);
    setFlag(q.solved);
    std::string solve = q.solveLabel;
    rt_.clock().after(owner_, kSequenceDelay, [weakInterior, solve] {
      if (auto in = weakInterior.lock(); in && in->onStage()) in->gotoAndPlay(solve);
    });
  }
}

// --- exit door -------------------------------------------------------------------------------

void Room::sceneStateDoor(const ZoomView& z, Clip& m) {
  const ExitDoor& d = *z.door;
  Clip* ind = m.child("m" + num(z.n) + "_2");
  if (!ind) {
    fault(m.path() + " has no indicator m" + num(z.n) + "_2");
    return;
  }
  if (flag(d.finalUse) != 1) {
    ind->gotoAndStop("a1");
    return;
  }
  ind->gotoAndStop("a2");
  Clip* door = ind->child("door");
  if (!door) {
    fault(ind->path() + " has no door");
    return;
  }
  std::weak_ptr<Clip> weak = door->shared_from_this();
  door->setLabelScript("a1", owner_, [this, weak, d] {
    auto dr = weak.lock();
    if (!dr) return;
    if (flag(d.open) == 1)
      dr->gotoAndStop("a4");
    else if (flag(d.closed) == 1)
      dr->gotoAndPlay("a2");
  });
  door->setLabelScript("a2", owner_, [this, d] { host_.doorOpening(d.open); });
  door->setLabelScript("a3", owner_, [this, weak] {
    if (auto dr = weak.lock()) dr->gotoAndStop("a3");
    host_.doorOpen();
  });
  door->setLabelScript("a4", owner_, [this, weak] {
    if (auto dr = weak.lock()) dr->gotoAndStop("a4");
    host_.doorAlreadyOpen();
  });
}

}  // namespace engine
