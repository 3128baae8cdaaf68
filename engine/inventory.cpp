// The inventory panel and pickups, item drag and use.
#include "engine/inventory.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/inspection.h"
#include "engine/outlines.h"
#include "engine/sounds.h"
#include "engine/tables.h"

namespace engine {

using platform::Clip;
using platform::PointerKind;

namespace {
constexpr double kPageStep = 399;
constexpr double kLastPage = -3192;
constexpr platform::Point kPanelSlot0{735, 95};  // where a picked-up item flies
constexpr platform::Point kFlightPark{1000, 800};
constexpr platform::Point kDragPark{1000, 0};
// A refused drop: a short shake where it was dropped (offsets from the drop point, one leg
// each), then the flight back onto its slot. About half a second in all, input blocked.
constexpr double kShake[] = {9, -9, 6, -4, 0};
constexpr double kShakeLegMs = 40;  // one frame each at 24 frames a second
constexpr double kFlyBackMs = 300;

std::string icon(int k) { return "md" + std::to_string(k); }
std::string picture(int k) { return "obj" + std::to_string(k) + "_0"; }

// Whether a stage point lies on the inventory panel's drawing (whatever the proxy covers).
bool overPanel(const RoomContext& ctx, platform::Point p) {
  const Clip* pan = ctx.levelClip().child("PAN_MC");
  return pan && ctx.runtime().stage().hitTestIn(*pan, p.x, p.y);
}

// Places a clip at a stage point, whatever its parent's transform.
void placeAtStage(Clip& c, platform::Point stagePoint) {
  platform::Point p = c.parent() ? c.parent()->globalToLocal(stagePoint) : stagePoint;
  c.setPosition(p.x, p.y);
}
}  // namespace

// --- panel and pickup ------------------------------------------------------------------------

void Inventory::bindPanel() {
  if (Clip* pan = ctx_.levelClip().child("PAN_MC")) panel_ = pan->childPtr("CONT_MC");
  proxy_ = ctx_.levelClip().childPtr("called");
}

void Inventory::rememberHomes() {
  if (!panel_) return;
  for (int k = 1; k <= state_.itemCount; ++k)
    if (Clip* md = panel_->child(icon(k))) homes_[k] = {md->x(), md->y()};
}

void Inventory::armArrows() {
  Clip* pan = ctx_.levelClip().child("PAN_MC");
  if (!pan) return;
  if (Clip* up = pan->child("Up_Arr"))
    up->arm(ctx_.owner(), "Up_Arr_FUN", [this](const platform::PointerEvent&) { pageUp(); });
  if (Clip* down = pan->child("Down_Arr"))
    down->arm(ctx_.owner(), "Down_Arr_FUN", [this](const platform::PointerEvent&) { pageDown(); });
}

void Inventory::pageUp() {
  if (!panel_ || panel_->y() <= kLastPage) return;
  ctx_.blockInput();
  ctx_.runtime().tweens().to(ctx_.owner(), panel_, platform::TweenProp::Y, panel_->y() - kPageStep, 500,
                             platform::Ease::QuadOut, [this] { ctx_.restoreInput(); });
}

void Inventory::pageDown() {
  if (!panel_ || panel_->y() >= 0) return;
  ctx_.blockInput();
  ctx_.runtime().tweens().to(ctx_.owner(), panel_, platform::TweenProp::Y, panel_->y() + kPageStep, 500,
                             platform::Ease::QuadOut, [this] { ctx_.restoreInput(); });
}

void Inventory::rebuildFromTaken() {
  for (int k = 1; k <= state_.itemCount; ++k)
    if (ctx_.taken(k)) state_.held.insert(state_.held.begin(), k);
  arrange();
}

void Inventory::arrange() { arrangeExcept(0); }

void Inventory::arrangeExcept(int flying) {
  if (!panel_) return;
  for (size_t p = 0; p < state_.held.size(); ++p) {
    if (state_.held[p] == flying) continue;
    Clip* md = panel_->child(icon(state_.held[p]));
    Clip* slot = panel_->child("nn" + std::to_string(p));
    if (!md || !slot) {
      ctx_.fault("the panel has no " + std::string(md ? "slot nn" + std::to_string(p) : icon(state_.held[p])));
      continue;
    }
    md->setPosition(slot->x(), slot->y());
  }
}

void Inventory::offer(Clip& holder, const std::vector<int>& items) {
  for (int k : items) {
    Clip* obj = holder.child(picture(k));
    if (!obj) {
      ctx_.fault(holder.path() + " has no " + picture(k) + " to offer");
      continue;
    }
    if (ctx_.taken(k)) {
      obj->setVisible(false);
    } else {
      obj->arm(ctx_.owner(), "S_CLIP_FUN", [this, k](const platform::PointerEvent& e) { pickUp(k, e); });
    }
  }
}

void Inventory::pickUp(int k, const platform::PointerEvent& e) {
  RoomContext::Batch action(ctx_);
  Clip& obj = *e.current;
  if (k < 1 || k > state_.itemCount || ctx_.taken(k)) return;
  obj.setVisible(false);
  obj.disarm(ctx_.owner(), "S_CLIP_FUN");
  state_.taken[size_t(k)] = 1;
  ctx_.progress();
  ctx_.playSound(sounds::Pickup);
  ctx_.say(tr("Taken: {item}"), {{"item", ctx_.itemName(k)}});
  // The inspected item of an open window may be used up by this pickup.
  if (int used = window_.usedUpItem()) useUp(used);
  state_.held.insert(state_.held.begin(), k);
  // The items already held make room at once: the one in flight lands in an empty first slot,
  // its own icon placed only when it has landed.
  arrangeExcept(k);
  if (proxy_) {
    proxy_->gotoAndStop(k);
    placeAtStage(*proxy_, {e.x, e.y});
  }
  auto& tweens = ctx_.runtime().tweens();
  if (panel_) tweens.to(ctx_.owner(), panel_, platform::TweenProp::Y, 0, 200, platform::Ease::QuadOut);
  if (proxy_) {
    platform::Point target = proxy_->parent() ? proxy_->parent()->globalToLocal(kPanelSlot0) : kPanelSlot0;
    // The flight is for the eye alone: with less motion it lands at once.
    tweens.to(ctx_.owner(), proxy_, platform::TweenProp::Y, target.y, 500, platform::Ease::SineIn, {}, platform::Motion::Cosmetic);
    flying_ = k;
    tweens.to(ctx_.owner(), proxy_, platform::TweenProp::X, target.x, 500, platform::Ease::SineIn,
              [this] { landPickup(); }, platform::Motion::Cosmetic);
  } else {
    landPickup();
  }
}

void Inventory::landPickup() {
  flying_ = 0;
  if (proxy_) placeAtStage(*proxy_, kFlightPark);
  ctx_.restoreInput();
  arrange();
}

void Inventory::useUp(int k) {
  auto it = std::find(state_.held.begin(), state_.held.end(), k);
  if (it == state_.held.end()) return;
  if (panel_)
    if (Clip* md = panel_->child(icon(k))) {
      platform::Point home = homes_.count(k) ? homes_[k] : platform::Point{0, 0};
      md->setPosition(home.x, home.y);
    }
  state_.held.erase(it);
  arrange();
  window_.showCloseButtonIfStuck();
}

void Inventory::give(int k) {
  if (k < 1 || k > state_.itemCount || ctx_.taken(k)) return;
  state_.taken[size_t(k)] = 1;
  state_.held.push_back(k);
  arrange();
}

// --- drag and use ----------------------------------------------------------------------------

void Inventory::armIcons() {
  if (!panel_) return;
  for (int k = 1; k <= state_.itemCount; ++k)
    if (Clip* md = panel_->child(icon(k)))
      md->arm(
          ctx_.owner(), "PAN_DOWN_FUN", [this, k](const platform::PointerEvent& e) { press(k, e); },
          PointerKind::Down);
}

void Inventory::disarmIcons() {
  if (!panel_) return;
  for (int k = 1; k <= state_.itemCount; ++k)
    if (Clip* md = panel_->child(icon(k))) md->disarm(ctx_.owner(), "PAN_DOWN_FUN", PointerKind::Down);
}

void Inventory::press(int k, const platform::PointerEvent& e) {
  // Input can come back during a miss's flight (a pickup's flight landing restores it): the
  // refused icon lands at once, before the proxy is taken for this press.
  if (missing_) landMiss(true);
  // The proxy is also the pickup's flight: an item still flying in lands now.
  if (flying_) {
    if (proxy_) ctx_.runtime().tweens().stop(proxy_.get());
    landPickup();
  }
  Clip& md = *e.current;
  state_.pressedIcon = md.shared_from_this();
  dragged_ = k;
  // An inspected item opens its window on a tap (the release, near the press). Pressed and
  // moved it is dragged like any other item, so a player who tries it on something sees the
  // miss instead of a window they did not ask for.
  window_.forgetPress();
  const bool inspected = window_.inspects(k);
  if (inspected && !proxy_) {
    window_.press(k);
    return;
  }
  const bool usable = k >= 1 && k < int(state_.uses.size()) && state_.uses[size_t(k)].kind != UseRecord::Empty;
  if ((!usable && !inspected) || ctx_.host().homePromptOpen() || !proxy_) return;
  tapOpens_ = inspected;
  pressAt_ = {e.x, e.y};
  state_.dragging = true;
  proxy_->gotoAndStop(k);
  placeAtStage(*proxy_, {e.x, e.y});
  md.setVisible(false);
  ctx_.say(tr("Holding: {item}"), {{"item", ctx_.itemName(k)}});
  ctx_.levelClip().onEnterFrame(ctx_.owner(), "PAN_ENTER_FUN", [this] { follow(); });
  // The release is heard on the main timeline: a finger may let go over something drawn above
  // the level (the speaker button), and the drag must end all the same.
  ctx_.mainTimeline().on(PointerKind::Up, ctx_.owner(), "PAN_UP_FUN",
                         [this](const platform::PointerEvent& ev) { release(ev); });
}

void Inventory::follow() {
  if (!state_.dragging || !proxy_) return;
  Clip& proxy = *proxy_;
  const platform::Stage& stage = ctx_.runtime().stage();
  platform::Point to{stage.pointerX(), stage.pointerY()};
  if (tapOpens_ && !nearPress(to)) tapOpens_ = false;
  if (proxy.parent()) to = proxy.parent()->globalToLocal(to);
  proxy.setPosition(proxy.x() + 0.8 * (to.x - proxy.x()), proxy.y() + 0.8 * (to.y - proxy.y()));
  platform::Point at = proxy.parent() ? proxy.parent()->globalMatrix().apply({proxy.x(), proxy.y()})
                                      : platform::Point{proxy.x(), proxy.y()};
  if (at.x >= stage.width() || at.x <= 0 || at.y >= stage.height() || at.y <= 0) {
    state_.dragging = false;
    proxy.gotoAndStop(1);
    placeAtStage(proxy, kDragPark);
    if (state_.pressedIcon) state_.pressedIcon->setVisible(true);
  }
}

void Inventory::release(const platform::PointerEvent& e) {
  // The proxy trails the pointer by a frame or more; a quick drag must land where the finger
  // lets go, so the proxy is brought there first. A cancelled drag stays parked off the stage.
  bool dragging = state_.dragging;
  const bool tapped = std::exchange(tapOpens_, false) && dragging && nearPress({e.x, e.y});
  if (state_.dragging && proxy_) placeAtStage(*proxy_, {e.x, e.y});
  state_.dragging = false;
  int k = state_.pressedIcon ? dragged_ : 0;
  if (tapped) {
    if (state_.pressedIcon) state_.pressedIcon->setVisible(true);
    endDrag();
    window_.press(k);
    return;
  }
  // Both record forms (the open zoom view, the inspection window) are tried alike.
  bool used = k >= 1 && k < int(state_.uses.size()) && state_.uses[size_t(k)].kind != UseRecord::Empty &&
              useItem(k);
  // The miss. Let go over the room or onto another item (no two items go together), the icon
  // is seen to be refused; put back on the panel (or after a drag cancelled at the stage's
  // edge) it simply comes back.
  if (!used && state_.pressedIcon && dragging &&
      (!overPanel(ctx_, {e.x, e.y}) || overOtherIcon({e.x, e.y}))) {
    missFlight(k, {e.x, e.y});
    return;
  }
  if (!used && state_.pressedIcon) {
    if (dragging) ctx_.say(tr("Back in the panel: {item}"), {{"item", ctx_.itemName(k)}});
    state_.pressedIcon->setVisible(true);
  }
  endDrag();
}

bool Inventory::nearPress(platform::Point at) const {
  return std::hypot(at.x - pressAt_.x, at.y - pressAt_.y) <= Outlines::kLongPressSlack;
}

bool Inventory::overOtherIcon(platform::Point p) const {
  const Clip* pan = ctx_.levelClip().child("PAN_MC");
  if (!pan || !panel_) return false;
  for (const Clip* c = ctx_.runtime().stage().hitTestIn(*pan, p.x, p.y); c; c = c->parent())
    if (c->parent() == panel_.get())
      return c != state_.pressedIcon.get() && c->name().starts_with("md");
  return false;
}

void Inventory::endDrag() {
  parkProxy();
  detachDrag();
}

// The dragged copy back to its first frame, parked off the stage.
void Inventory::parkProxy() {
  if (!proxy_) return;
  proxy_->gotoAndStop(1);
  placeAtStage(*proxy_, kDragPark);
}

void Inventory::detachDrag() {
  ctx_.levelClip().offEnterFrame(ctx_.owner(), "PAN_ENTER_FUN");
  ctx_.mainTimeline().off(PointerKind::Up, ctx_.owner(), "PAN_UP_FUN");
}

void Inventory::missFlight(int k, platform::Point at) {
  missing_ = k;
  detachDrag();
  ctx_.blockInput();
  ctx_.playSound(sounds::Miss);
  ctx_.say(tr("The {item} does not fit here"), {{"item", ctx_.itemName(k)}});
  if (!proxy_) return flyBack();
  placeAtStage(*proxy_, at);
  shake(0, proxy_->x());
}

void Inventory::shake(int step, double x0) {
  if (step >= int(std::size(kShake))) return flyBack();
  ctx_.runtime().tweens().to(ctx_.owner(), proxy_, platform::TweenProp::X, x0 + kShake[step], kShakeLegMs,
                             platform::Ease::Linear, [this, step, x0] { shake(step + 1, x0); }, platform::Motion::Cosmetic);
}

void Inventory::landMiss(bool early) {
  if (early && proxy_) ctx_.runtime().tweens().stop(proxy_.get());
  if (state_.pressedIcon) state_.pressedIcon->setVisible(true);
  parkProxy();
  missing_ = 0;
  if (!early) ctx_.restoreInput();
}

void Inventory::flyBack() {
  auto land = [this] { landMiss(false); };
  Clip* icon = state_.pressedIcon.get();
  if (!proxy_ || !icon || !icon->parent()) return land();
  // The icon's slot, where the proxy comes to rest exactly over it.
  platform::Point slot = icon->parent()->globalMatrix().apply({icon->x(), icon->y()});
  platform::Point to = proxy_->parent() ? proxy_->parent()->globalToLocal(slot) : slot;
  auto& tweens = ctx_.runtime().tweens();
  tweens.to(ctx_.owner(), proxy_, platform::TweenProp::Y, to.y, kFlyBackMs, platform::Ease::QuadOut, {}, platform::Motion::Cosmetic);
  tweens.to(ctx_.owner(), proxy_, platform::TweenProp::X, to.x, kFlyBackMs, platform::Ease::QuadOut, land, platform::Motion::Cosmetic);
}

Clip* Inventory::targetClip(int k, size_t i) const {
  if (k < 1 || k >= int(state_.uses.size())) return nullptr;
  const UseRecord& r = state_.uses[size_t(k)];
  if (i >= r.flags.size() || i >= r.targets.size() || i >= r.labels.size()) return nullptr;
  Clip* clip = nullptr;
  int target = r.targets[i];
  if (r.kind == UseRecord::ZoomPlay) {
    const platform::ClipPtr& open = state_.openHotspot;
    if (state_.openZoom == target && open && open->currentFrame() == 2 && !window_.open())
      clip = open->child("m" + std::to_string(target) + "_1");
  } else if (r.kind == UseRecord::WindowPlay) {
    if (window_.open() && window_.clip()->currentFrame() == target)
      clip = window_.clip()->child("in_" + std::to_string(target));
  }
  if (!clip || !clip->child("hitMc") || !clip->standsAt(r.labels[i]) || ctx_.flag(r.flags[i]) != 0)
    return nullptr;
  return clip;
}

// Tries the entries of item k's use record in order: the first whose view is shown at its
// label with its flag still 0, and whose drop target `hitMc` the proxy overlaps, is used, and
// uses the item up.
bool Inventory::useItem(int k) {
  for (size_t i = 0; i < state_.uses[size_t(k)].flags.size(); ++i) {
    Clip* clip = targetClip(k, i);
    if (!clip || !proxy_ || !proxy_->hitTestObject(*clip->child("hitMc"))) continue;
    RoomContext::Batch action(ctx_);  // the flag, the item gone, and what the view plays on
    ctx_.setFlag(state_.uses[size_t(k)].flags[i]);
    ctx_.playSound(sounds::Use);
    ctx_.blockInput();
    clip->gotoAndPlay(std::min(clip->currentFrame() + 1, clip->totalFrames()));
    if (state_.pressedIcon) state_.pressedIcon->setVisible(true);
    useUp(k);
    return true;
  }
  return false;
}

std::vector<Clip*> Inventory::liveDropTargets() const {
  std::vector<Clip*> out;
  for (int k : state_.held)
    for (size_t i = 0; k >= 1 && k < int(state_.uses.size()) && i < state_.uses[size_t(k)].flags.size(); ++i)
      if (Clip* clip = targetClip(k, i)) {
        Clip* hit = clip->child("hitMc");
        if (std::find(out.begin(), out.end(), hit) == out.end()) out.push_back(hit);
      }
  return out;
}

void Inventory::dumpBindings(nlohmann::json& o) const {
  o["GME_PAN_CLIP"] = clipPath(panel_);
  o["GME_CAL_CLIP"] = clipPath(proxy_);
}

}  // namespace engine
