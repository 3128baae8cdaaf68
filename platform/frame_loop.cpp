#include "platform/frame_loop.h"

#include <algorithm>

namespace platform {

bool showsHandCursor(const HitResult& hit) {
  if (!hit.target || !hit.inputEnabled) return false;
  for (const Clip* c = hit.target.get(); c; c = c->parent())
    if (c->buttonMode()) return true;
  return false;
}

void requestClose(Lifecycle& lifecycle) {
  if (lifecycle.quitRequested()) return;
  lifecycle.closeRequested.emit();
  if (!lifecycle.quitRequested()) lifecycle.quit();
}

int millisUntil(Micros until, Micros now) {
  Micros left = until - now;
  return left <= 0 ? 0 : int((left + 999) / 1000);
}

FrameLoop::FrameLoop(Runtime& runtime, LoopBackend& backend, Lifecycle& lifecycle, Keys& keys,
                     Overlay* overlay)
    : runtime_(runtime),
      backend_(backend),
      lifecycle_(lifecycle),
      keys_(keys),
      overlay_(overlay),
      renderer_(runtime.stage()),
      lastReal_(backend.realNow()) {}

namespace {

bool isMove(const Input& in, bool& mouse) {
  auto* p = std::get_if<PointerInput>(&in);
  if (!p || p->phase != PointerPhase::Move) return false;
  mouse = p->mouse;
  return true;
}

}  // namespace

Micros FrameLoop::turn(std::span<const Input> inputs) {
  catchUp();
  for (size_t i = 0; i < inputs.size() && !lifecycle_.quitRequested(); ++i) {
    // Of a run of moves only the last matters: the stage sees where the pointer is now.
    bool mouse = false, nextMouse = false;
    if (i + 1 < inputs.size() && isMove(inputs[i], mouse) && isMove(inputs[i + 1], nextMouse) &&
        mouse == nextMouse)
      continue;
    apply(inputs[i]);
  }
  if (!inputs.empty()) handled_ = true;
  if (lifecycle_.quitRequested()) return backend_.realNow();
  // What the poll finds (the network gone) reaches the game as an input would.
  uint64_t serial = runtime_.stage().changeSerial();
  backend_.poll();
  if (runtime_.stage().changeSerial() != serial) handled_ = true;
  draw();
  bool input = handled_;
  handled_ = false;
  return wakeAt(input);
}

void FrameLoop::input(const Input& in) {
  if (lifecycle_.quitRequested()) return;
  catchUp();
  apply(in);
}

// Real time since the last catch-up moves the game on, frame by frame, tasks on the way.
void FrameLoop::catchUp() {
  Micros real = backend_.realNow();
  Micros step = std::min(real - lastReal_, kMaxStep);
  lastReal_ = real;
  if (step <= 0) return;
  runtime_.advanceTo(runtime_.now() + step);
}

void FrameLoop::apply(const Input& in) {
  handled_ = true;
  if (auto* p = std::get_if<PointerInput>(&in)) {
    pointer(*p);
  } else if (auto* w = std::get_if<WheelInput>(&in)) {
    // Under a picture that covers the stage the wheel reaches nothing.
    if (!covered()) runtime_.stage().pointerWheel(w->at.x, w->at.y, w->notches);
  } else if (auto* h = std::get_if<HoverInput>(&in)) {
    mouseInside_ = h->inside;
  } else if (auto* k = std::get_if<KeyInput>(&in)) {
    deliverKey(runtime_.focus(), keys_, k->key, k->code);
  } else if (auto* f = std::get_if<FocusInput>(&in)) {
    // Under a picture that covers the stage there is nothing to move to; keys still count.
    if (!covered()) runtime_.focus().key(f->key);
  } else if (auto* pad = std::get_if<PadInput>(&in)) {
    if (!covered() || padIsSystemKey(pad->button)) deliverPad(runtime_.focus(), keys_, pad->button);
  } else if (auto* a = std::get_if<ActiveInput>(&in)) {
    // An up that happens elsewhere never comes: the pointer is held no longer.
    if (!a->active) pressed_ = false;
    backend_.setActive(a->active);
  } else if (auto* o = std::get_if<OnlineInput>(&in)) {
    backend_.setOnline(o->online);
  } else if (std::holds_alternative<CloseInput>(in)) {
    requestClose(lifecycle_);
  }
}

bool FrameLoop::covered() const { return overlay_ && overlay_->showing(); }

void FrameLoop::pointer(const PointerInput& in) {
  if (in.phase == PointerPhase::Down) pressed_ = true;
  if (in.phase == PointerPhase::Up) pressed_ = false;
  if (covered()) {
    bool hand = overlay_->pointer(in);
    if (in.mouse) setHand(hand);
    return;
  }
  auto& stage = runtime_.stage();
  HitResult hit;
  switch (in.phase) {
    case PointerPhase::Down:
      hit = stage.pointerDown(in.at.x, in.at.y);
      break;
    case PointerPhase::Move:
      hit = stage.pointerMove(in.at.x, in.at.y);
      break;
    case PointerPhase::Up:
      hit = stage.pointerUp(in.at.x, in.at.y);
      break;
  }
  if (in.mouse) setHand(showsHandCursor(hit));
}

void FrameLoop::setHand(bool hand) {
  if (hand == hand_) return;
  hand_ = hand;
  backend_.setHandCursor(hand);
}

// Draws what changed and presents just that. True when pixels went to the screen.
bool FrameLoop::draw() {
  Canvas* canvas = backend_.canvas();
  if (!canvas) return false;
  const IRect whole{0, 0, canvas->width(), canvas->height()};
  std::vector<IRect> rects;
  auto& stage = runtime_.stage();
  bool covered = this->covered();
  if (covered) {
    // It stands still: drawn once, and the game left alone under it.
    bool kept = overlayDrawn_ && canvas->targetId() == overlayTarget_ &&
                canvas->width() == overlayWidth_ && canvas->height() == overlayHeight_;
    if (!kept) {
      canvas->save();
      canvas->setMatrix(Matrix::scale(canvas->width() / stage.width(),
                                      canvas->height() / stage.height()));
      overlay_->draw(*canvas);
      canvas->restore();
      overlayTarget_ = canvas->targetId();
      overlayWidth_ = canvas->width();
      overlayHeight_ = canvas->height();
      rects = {whole};
    }
  } else {
    if (overlayDrawn_) renderer_.invalidate();  // the overlay went: the game anew
    const FrameStats& stats = renderer_.render(*canvas);
    if (stats.full) {
      if (!stats.dirty.empty()) rects = {whole};
    } else {
      for (const Rect& r : stats.dirty) {
        IRect px = pixelsCovering(r).intersected(whole);
        if (!px.empty()) rects.push_back(px);
      }
    }
  }
  overlayDrawn_ = covered;
  bool changed = backend_.present(rects);
  // What lies under a still mouse may have changed with the picture.
  if (changed && !covered && mouseInside_ && !pressed_)
    setHand(showsHandCursor(stage.pick(stage.pointerX(), stage.pointerY())));
  return changed;
}

// While anything plays or an input came lately: the next frame. While nothing plays, the next
// task, kRestWait at most.
Micros FrameLoop::wakeAt(bool input) {
  auto& rt = runtime_;
  moving_ = !rt.stage().idle() || rt.tweens().active() > 0;
  quietTurns_ = input ? 0 : quietTurns_ + 1;
  Micros target = rt.nextFrameTime();
  if (!moving_ && quietTurns_ >= kTurnsBeforeRest) {
    target = rt.now() + kRestWait;
    Micros due = rt.clock().nextDue();
    if (due >= 0) target = std::min(target, due);
  }
  return lastReal_ + (target - rt.now());
}

}  // namespace platform
