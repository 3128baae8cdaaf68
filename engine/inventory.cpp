// The inventory panel and pickups, item drag and use.
#include "engine/inventory.h"

#include <algorithm>

#include "engine/room.h"

namespace engine {

using platform::Clip;
using platform::PointerKind;

namespace {
constexpr double kPageStep = 399;
constexpr double kLastPage = -3192;
constexpr platform::Point kPanelSlot0{735, 95};  // where a picked-up item flies
constexpr platform::Point kFlightPark{1000, 800};
constexpr platform::Point kDragPark{1000, 0};

std::string icon(int k) { return "md" + std::to_string(k); }
std::string picture(int k) { return "obj" + std::to_string(k) + "_0"; }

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

void Inventory::OBJ_ARRANGE_FUN() {
  if (!GME_PAN_CLIP) return;
  for (size_t p = 0; p < GME_ARRAY.size(); ++p) {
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
  room_.inspection.IN_WIN_OBJ_FUN();
  GME_ARRAY.insert(GME_ARRAY.begin(), k);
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
    tweens.to(room_.owner(), GME_CAL_CLIP, platform::TweenProp::X, target.x, 500,
              platform::Ease::SineIn, [this] { zoomfun1(); });
  } else {
    zoomfun1();
  }
}

void Inventory::zoomfun1() {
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
  level.on(PointerKind::Up, room_.owner(), "PAN_UP_FUN",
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
  if (PAN_PRESSED && GME_CAL_CLIP) placeAtStage(*GME_CAL_CLIP, {e.x, e.y});
  PAN_PRESSED = false;
  int k = GME_DRAG_CLIP ? dragged_ : 0;
  bool used = false;
  if (k >= 1 && k < int(OBJECT_PROC_ARR.size())) {
    if (OBJECT_PROC_ARR[k].kind == UseRecord::ZoomPlay) used = MC_HIT_FUN(k);
    if (OBJECT_PROC_ARR[k].kind == UseRecord::WindowPlay) used = IW_HIT_FUN(k);
  }
  if (!used && GME_DRAG_CLIP) GME_DRAG_CLIP->setVisible(true);  // the miss: the icon comes back
  endDrag();
}

void Inventory::endDrag() {
  if (GME_CAL_CLIP) {
    GME_CAL_CLIP->gotoAndStop(1);
    placeAtStage(*GME_CAL_CLIP, kDragPark);
  }
  room_.levelClip().offEnterFrame(room_.owner(), "PAN_ENTER_FUN");
  room_.levelClip().off(PointerKind::Up, room_.owner(), "PAN_UP_FUN");
}

// Tries the entries of item k's use record in order; `target` gives the clip an entry would
// play on (its drop target `hitMc` inside it), or null where the entry's view is not shown.
// The first entry whose checks all hold is used, and uses the item up.
bool Inventory::useItem(int k, const std::function<Clip*(int target)>& clipFor) {
  const UseRecord& r = OBJECT_PROC_ARR[k];
  for (size_t i = 0; i < r.flags.size() && i < r.targets.size() && i < r.labels.size(); ++i) {
    Clip* clip = clipFor(r.targets[i]);
    Clip* hit = clip ? clip->child("hitMc") : nullptr;
    if (!hit || !clip->standsAt(r.labels[i])) continue;
    if (!GME_CAL_CLIP || !GME_CAL_CLIP->hitTestObject(*hit)) continue;
    if (room_.flag(r.flags[i]) != 0) continue;
    Room::Batch action(room_);  // the flag, the item gone, and what the view plays on
    room_.setFlag(r.flags[i]);
    room_.DisabledFunc();
    clip->gotoAndPlay(std::min(clip->currentFrame() + 1, clip->totalFrames()));
    if (GME_DRAG_CLIP) GME_DRAG_CLIP->setVisible(true);
    OBJECT_SPLICE_FUN(k);
    return true;
  }
  return false;
}

bool Inventory::MC_HIT_FUN(int k) {
  return useItem(k, [this](int zoom) -> Clip* {
    const Navigation& nav = room_.navigation;
    if (nav.GME_TOPCOUNT != zoom || !nav.GME_CLIP || nav.GME_CLIP->currentFrame() != 2 ||
        room_.inspection.windowOpen())
      return nullptr;
    return nav.GME_CLIP->child("m" + std::to_string(zoom) + "_1");
  });
}

bool Inventory::IW_HIT_FUN(int k) {
  return useItem(k, [this](int frame) -> Clip* {
    const InspectionWindow& win = room_.inspection;
    if (!win.windowOpen() || win.GME_IW_CLIP->currentFrame() != frame) return nullptr;
    return win.GME_IW_CLIP->child("in_" + std::to_string(frame));
  });
}

}  // namespace engine
