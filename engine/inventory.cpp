// The inventory panel and pickups, item drag and use.
#include "engine/inventory.h"

#include <algorithm>

#include "engine/room.h"
#include "engine/sounds.h"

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
bool overPanel(const Room& room, platform::Point p) {
  const Clip* pan = room.levelClip().child("PAN_MC");
  return pan && room.runtime().stage().hitTestIn(*pan, p.x, p.y);
}

// Places a clip at a stage point, whatever its parent's transform.
void placeAtStage(Clip& c, platform::Point stagePoint) {
  platform::Point p = c.parent() ? c.parent()->globalToLocal(stagePoint) : stagePoint;
  c.setPosition(p.x, p.y);
}
}  // namespace

void Inventory::reset() {
  const RoomData& d = room_.data();
  GME_TOTAL = d.items;
  GME_ARRAY.clear();
  OBJECT_PROC_ARR = d.useRecords;
  OBJECT_PROC_ARR.resize(d.items + 1);
  OBJECTTAKE_ARR.assign(d.items + 1, 0);
}

// --- panel and pickup ------------------------------------------------------------------------

void Inventory::OBJECT_INIT_FUN() {
  if (!GME_PAN_CLIP) return;
  for (int k = 1; k <= GME_TOTAL; ++k)
    if (Clip* md = GME_PAN_CLIP->child(icon(k))) homes_[k] = {md->x(), md->y()};
}

void Inventory::SCROLL_FUN() {
  Clip* pan = room_.levelClip().child("PAN_MC");
  if (!pan) return;
  if (Clip* up = pan->child("Up_Arr"))
    up->arm(room_.owner(), "Up_Arr_FUN", [this](const platform::PointerEvent&) { Up_Arr_FUN(); });
  if (Clip* down = pan->child("Down_Arr"))
    down->arm(room_.owner(), "Down_Arr_FUN",
              [this](const platform::PointerEvent&) { Down_Arr_FUN(); });
}

void Inventory::Up_Arr_FUN() {
  if (!GME_PAN_CLIP || GME_PAN_CLIP->y() <= kLastPage) return;
  room_.DisabledFunc();
  room_.runtime().tweens().to(room_.owner(), GME_PAN_CLIP, platform::TweenProp::Y,
                              GME_PAN_CLIP->y() - kPageStep, 500, platform::Ease::QuadOut,
                              [this] { room_.EnabledFunc(); });
}

void Inventory::Down_Arr_FUN() {
  if (!GME_PAN_CLIP || GME_PAN_CLIP->y() >= 0) return;
  room_.DisabledFunc();
  room_.runtime().tweens().to(room_.owner(), GME_PAN_CLIP, platform::TweenProp::Y,
                              GME_PAN_CLIP->y() + kPageStep, 500, platform::Ease::QuadOut,
                              [this] { room_.EnabledFunc(); });
}

void Inventory::OBJECT_PROC_FUN() {
  for (int k = 1; k <= GME_TOTAL; ++k)
    if (taken(k)) GME_ARRAY.insert(GME_ARRAY.begin(), k);
  OBJ_ARRANGE_FUN();
}

void Inventory::OBJ_ARRANGE_FUN() { arrangeExcept(0); }

void Inventory::arrangeExcept(int flying) {
  if (!GME_PAN_CLIP) return;
  for (size_t p = 0; p < GME_ARRAY.size(); ++p) {
    if (GME_ARRAY[p] == flying) continue;
    Clip* md = GME_PAN_CLIP->child(icon(GME_ARRAY[p]));
    Clip* slot = GME_PAN_CLIP->child("nn" + std::to_string(p));
    if (!md || !slot) {
      room_.fault("the panel has no " +
                  std::string(md ? "slot nn" + std::to_string(p) : icon(GME_ARRAY[p])));
      continue;
    }
    md->setPosition(slot->x(), slot->y());
  }
}

void Inventory::SINGLE_OBJECT_PROC_FUN(Clip& holder, const std::vector<int>& items) {
  for (int k : items) {
    Clip* obj = holder.child(picture(k));
    if (!obj) {
      room_.fault(holder.path() + " has no " + picture(k) + " to offer");
      continue;
    }
    if (taken(k)) {
      obj->setVisible(false);
    } else {
      obj->arm(room_.owner(), "S_CLIP_FUN",
               [this, k](const platform::PointerEvent& e) { S_CLIP_FUN(k, e); });
    }
  }
}

void Inventory::S_CLIP_FUN(int k, const platform::PointerEvent& e) {
  Room::Batch action(room_);
  Clip& obj = *e.current;
  if (k < 1 || k > GME_TOTAL || taken(k)) return;
  obj.setVisible(false);
  obj.disarm(room_.owner(), "S_CLIP_FUN");
  OBJECTTAKE_ARR[k] = 1;
  room_.progress();
  room_.host().playRoomSound(sounds::Pickup);
  room_.inspection.IN_WIN_OBJ_FUN();
  GME_ARRAY.insert(GME_ARRAY.begin(), k);
  // The items already held make room at once: the one in flight lands in an empty first slot,
  // its own icon placed only when it has landed.
  arrangeExcept(k);
  if (GME_CAL_CLIP) {
    GME_CAL_CLIP->gotoAndStop(k);
    placeAtStage(*GME_CAL_CLIP, {e.x, e.y});
  }
  auto& tweens = room_.runtime().tweens();
  if (GME_PAN_CLIP)
    tweens.to(room_.owner(), GME_PAN_CLIP, platform::TweenProp::Y, 0, 200, platform::Ease::QuadOut);
  if (GME_CAL_CLIP) {
    platform::Point target =
        GME_CAL_CLIP->parent() ? GME_CAL_CLIP->parent()->globalToLocal(kPanelSlot0) : kPanelSlot0;
    tweens.to(room_.owner(), GME_CAL_CLIP, platform::TweenProp::Y, target.y, 500,
              platform::Ease::SineIn);
    flying_ = k;
    tweens.to(room_.owner(), GME_CAL_CLIP, platform::TweenProp::X, target.x, 500,
              platform::Ease::SineIn, [this] { zoomfun1(); });
  } else {
    zoomfun1();
  }
}

void Inventory::zoomfun1() {
  flying_ = 0;
  if (GME_CAL_CLIP) placeAtStage(*GME_CAL_CLIP, kFlightPark);
  room_.EnabledFunc();
  OBJ_ARRANGE_FUN();
}

void Inventory::OBJECT_SPLICE_FUN(int k) {
  auto it = std::find(GME_ARRAY.begin(), GME_ARRAY.end(), k);
  if (it == GME_ARRAY.end()) return;
  if (GME_PAN_CLIP)
    if (Clip* md = GME_PAN_CLIP->child(icon(k))) {
      platform::Point home = homes_.count(k) ? homes_[k] : platform::Point{0, 0};
      md->setPosition(home.x, home.y);
    }
  GME_ARRAY.erase(it);
  OBJ_ARRANGE_FUN();
  room_.inspection.showCloseButtonIfStuck();
}

// --- drag and use ----------------------------------------------------------------------------

void Inventory::OBJECT_DRAG_FUN() {
  if (!GME_PAN_CLIP) return;
  for (int k = 1; k <= GME_TOTAL; ++k)
    if (Clip* md = GME_PAN_CLIP->child(icon(k)))
      md->arm(
          room_.owner(), "PAN_DOWN_FUN",
          [this, k](const platform::PointerEvent& e) { PAN_DOWN_FUN(k, e); }, PointerKind::Down);
}

void Inventory::PAN_DOWN_FUN(int k, const platform::PointerEvent& e) {
  // Input can come back during a miss's flight (a pickup's flight landing restores it): the
  // refused icon lands at once, before the proxy is taken for this press.
  if (missing_) landMiss(true);
  // The proxy is also the pickup's flight: an item still flying in lands now.
  if (flying_) {
    if (GME_CAL_CLIP) room_.runtime().tweens().stop(GME_CAL_CLIP.get());
    zoomfun1();
  }
  Clip& md = *e.current;
  GME_DRAG_CLIP = md.shared_from_this();
  dragged_ = k;
  if (room_.inspection.pressIcon(k)) return;
  if (k < 1 || k >= int(OBJECT_PROC_ARR.size()) || OBJECT_PROC_ARR[k].kind == UseRecord::Empty ||
      room_.host().homePromptOpen() || !GME_CAL_CLIP)
    return;
  PAN_PRESSED = true;
  GME_CAL_CLIP->gotoAndStop(k);
  placeAtStage(*GME_CAL_CLIP, {e.x, e.y});
  md.setVisible(false);
  Clip& level = room_.levelClip();
  level.onEnterFrame(room_.owner(), "PAN_ENTER_FUN", [this] { PAN_ENTER_FUN(); });
  // The release is heard on the main timeline: a finger may let go over something drawn above
  // the level (the speaker button), and the drag must end all the same.
  room_.mainTimeline().on(PointerKind::Up, room_.owner(), "PAN_UP_FUN",
                          [this](const platform::PointerEvent& ev) { PAN_UP_FUN(ev); });
}

void Inventory::PAN_ENTER_FUN() {
  if (!PAN_PRESSED || !GME_CAL_CLIP) return;
  Clip& proxy = *GME_CAL_CLIP;
  const platform::Stage& stage = room_.runtime().stage();
  platform::Point to{stage.pointerX(), stage.pointerY()};
  if (proxy.parent()) to = proxy.parent()->globalToLocal(to);
  proxy.setPosition(proxy.x() + 0.8 * (to.x - proxy.x()), proxy.y() + 0.8 * (to.y - proxy.y()));
  platform::Point at = proxy.parent() ? proxy.parent()->globalMatrix().apply({proxy.x(), proxy.y()})
                                      : platform::Point{proxy.x(), proxy.y()};
  if (at.x >= stage.width() || at.x <= 0 || at.y >= stage.height() || at.y <= 0) {
    PAN_PRESSED = false;
    proxy.gotoAndStop(1);
    placeAtStage(proxy, kDragPark);
    if (GME_DRAG_CLIP) GME_DRAG_CLIP->setVisible(true);
  }
}

void Inventory::PAN_UP_FUN(const platform::PointerEvent& e) {
  // The proxy trails the pointer by a frame or more; a quick drag must land where the finger
  // lets go, so the proxy is brought there first. A cancelled drag stays parked off the stage.
  bool dragging = PAN_PRESSED;
  if (PAN_PRESSED && GME_CAL_CLIP) placeAtStage(*GME_CAL_CLIP, {e.x, e.y});
  PAN_PRESSED = false;
  int k = GME_DRAG_CLIP ? dragged_ : 0;
  bool used = false;
  if (k >= 1 && k < int(OBJECT_PROC_ARR.size())) {
    if (OBJECT_PROC_ARR[k].kind == UseRecord::ZoomPlay) used = MC_HIT_FUN(k);
    if (OBJECT_PROC_ARR[k].kind == UseRecord::WindowPlay) used = IW_HIT_FUN(k);
  }
  // The miss. Let go over the room, the icon is seen to be refused; put back on the panel (or
  // after a drag cancelled at the stage's edge) it simply comes back.
  if (!used && GME_DRAG_CLIP && dragging && !overPanel(room_, {e.x, e.y})) {
    missFlight(k, {e.x, e.y});
    return;
  }
  if (!used && GME_DRAG_CLIP) GME_DRAG_CLIP->setVisible(true);
  endDrag();
}

void Inventory::endDrag() {
  parkProxy();
  detachDrag();
}

// The dragged copy back to its first frame, parked off the stage.
void Inventory::parkProxy() {
  if (!GME_CAL_CLIP) return;
  GME_CAL_CLIP->gotoAndStop(1);
  placeAtStage(*GME_CAL_CLIP, kDragPark);
}

void Inventory::detachDrag() {
  room_.levelClip().offEnterFrame(room_.owner(), "PAN_ENTER_FUN");
  room_.mainTimeline().off(PointerKind::Up, room_.owner(), "PAN_UP_FUN");
}

void Inventory::missFlight(int k, platform::Point at) {
  missing_ = k;
  detachDrag();
  room_.DisabledFunc();
  room_.host().playRoomSound(sounds::Miss);
  if (!GME_CAL_CLIP) return flyBack();
  placeAtStage(*GME_CAL_CLIP, at);
  shake(0, GME_CAL_CLIP->x());
}

void Inventory::shake(int step, double x0) {
  if (step >= int(std::size(kShake))) return flyBack();
  room_.runtime().tweens().to(room_.owner(), GME_CAL_CLIP, platform::TweenProp::X,
                              x0 + kShake[step], kShakeLegMs, platform::Ease::Linear,
                              [this, step, x0] { shake(step + 1, x0); });
}

void Inventory::landMiss(bool early) {
  if (early && GME_CAL_CLIP) room_.runtime().tweens().stop(GME_CAL_CLIP.get());
  if (GME_DRAG_CLIP) GME_DRAG_CLIP->setVisible(true);
  parkProxy();
  missing_ = 0;
  if (!early) room_.EnabledFunc();
}

void Inventory::flyBack() {
  auto land = [this] { landMiss(false); };
  Clip* icon = GME_DRAG_CLIP.get();
  if (!GME_CAL_CLIP || !icon || !icon->parent()) return land();
  // The icon's slot, where the proxy comes to rest exactly over it.
  platform::Point slot = icon->parent()->globalMatrix().apply({icon->x(), icon->y()});
  platform::Point to =
      GME_CAL_CLIP->parent() ? GME_CAL_CLIP->parent()->globalToLocal(slot) : slot;
  auto& tweens = room_.runtime().tweens();
  tweens.to(room_.owner(), GME_CAL_CLIP, platform::TweenProp::Y, to.y, kFlyBackMs,
            platform::Ease::QuadOut);
  tweens.to(room_.owner(), GME_CAL_CLIP, platform::TweenProp::X, to.x, kFlyBackMs,
            platform::Ease::QuadOut, land);
}

Clip* Inventory::targetClip(int k, size_t i) const {
  if (k < 1 || k >= int(OBJECT_PROC_ARR.size())) return nullptr;
  const UseRecord& r = OBJECT_PROC_ARR[k];
  if (i >= r.flags.size() || i >= r.targets.size() || i >= r.labels.size()) return nullptr;
  Clip* clip = nullptr;
  int target = r.targets[i];
  if (r.kind == UseRecord::ZoomPlay) {
    const Navigation& nav = room_.navigation;
    if (nav.GME_TOPCOUNT == target && nav.GME_CLIP && nav.GME_CLIP->currentFrame() == 2 &&
        !room_.inspection.windowOpen())
      clip = nav.GME_CLIP->child("m" + std::to_string(target) + "_1");
  } else if (r.kind == UseRecord::WindowPlay) {
    const InspectionWindow& win = room_.inspection;
    if (win.windowOpen() && win.GME_IW_CLIP->currentFrame() == target)
      clip = win.GME_IW_CLIP->child("in_" + std::to_string(target));
  }
  if (!clip || !clip->child("hitMc") || !clip->standsAt(r.labels[i]) || room_.flag(r.flags[i]) != 0)
    return nullptr;
  return clip;
}

// Tries the entries of item k's use record in order: the first whose view is shown at its
// label with its flag still 0, and whose drop target `hitMc` the proxy overlaps, is used, and
// uses the item up.
bool Inventory::useItem(int k) {
  for (size_t i = 0; i < OBJECT_PROC_ARR[k].flags.size(); ++i) {
    Clip* clip = targetClip(k, i);
    if (!clip || !GME_CAL_CLIP || !GME_CAL_CLIP->hitTestObject(*clip->child("hitMc"))) continue;
    Room::Batch action(room_);  // the flag, the item gone, and what the view plays on
    room_.setFlag(OBJECT_PROC_ARR[k].flags[i]);
    room_.host().playRoomSound(sounds::Use);
    room_.DisabledFunc();
    clip->gotoAndPlay(std::min(clip->currentFrame() + 1, clip->totalFrames()));
    if (GME_DRAG_CLIP) GME_DRAG_CLIP->setVisible(true);
    OBJECT_SPLICE_FUN(k);
    return true;
  }
  return false;
}

bool Inventory::MC_HIT_FUN(int k) { return useItem(k); }
bool Inventory::IW_HIT_FUN(int k) { return useItem(k); }

std::vector<Clip*> Inventory::liveDropTargets() const {
  std::vector<Clip*> out;
  for (int k : GME_ARRAY)
    for (size_t i = 0; k >= 1 && k < int(OBJECT_PROC_ARR.size()) && i < OBJECT_PROC_ARR[k].flags.size(); ++i)
      if (Clip* clip = targetClip(k, i)) {
        Clip* hit = clip->child("hitMc");
        if (std::find(out.begin(), out.end(), hit) == out.end()) out.push_back(hit);
      }
  return out;
}

}  // namespace engine
