// The inventory panel and pickups, item drag and use, and the inspection window.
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

// --- panel and pickup ------------------------------------------------------------------------

void Room::OBJECT_INIT_FUN() {
  if (!GME_PAN_CLIP) return;
  for (int k = 1; k <= GME_TOTAL; ++k)
    if (Clip* md = GME_PAN_CLIP->child(icon(k))) {
      md->setAttr("dx", md->x());
      md->setAttr("dy", md->y());
    }
}

void Room::SCROLL_FUN() {
  Clip* pan = levelClip_->child("PAN_MC");
  if (!pan) return;
  if (Clip* up = pan->child("Up_Arr")) {
    up->arm(owner_, "Up_Arr_FUN", [this](const platform::PointerEvent&) { Up_Arr_FUN(); });
  }
  if (Clip* down = pan->child("Down_Arr")) {
    down->arm(owner_, "Down_Arr_FUN", [this](const platform::PointerEvent&) { Down_Arr_FUN(); });
  }
}

void Room::Up_Arr_FUN() {
  if (!GME_PAN_CLIP || GME_PAN_CLIP->y() <= kLastPage) return;
  DisabledFunc();
  rt_.tweens().to(owner_, GME_PAN_CLIP, platform::TweenProp::Y, GME_PAN_CLIP->y() - kPageStep, 500,
                  platform::Ease::QuadOut, [this] { EnabledFunc(); });
}

void Room::Down_Arr_FUN() {
  if (!GME_PAN_CLIP || GME_PAN_CLIP->y() >= 0) return;
  DisabledFunc();
  rt_.tweens().to(owner_, GME_PAN_CLIP, platform::TweenProp::Y, GME_PAN_CLIP->y() + kPageStep, 500,
                  platform::Ease::QuadOut, [this] { EnabledFunc(); });
}

void Room::OBJECT_PROC_FUN() {
  for (int k = 1; k <= GME_TOTAL; ++k)
    if (taken(k)) GME_ARRAY.insert(GME_ARRAY.begin(), k);
  OBJ_ARRANGE_FUN();
}

void Room::OBJ_ARRANGE_FUN() {
  if (!GME_PAN_CLIP) return;
  for (size_t p = 0; p < GME_ARRAY.size(); ++p) {
    Clip* md = GME_PAN_CLIP->child(icon(GME_ARRAY[p]));
    Clip* slot = GME_PAN_CLIP->child("nn" + std::to_string(p));
    if (!md || !slot) {
      fault("the panel has no " +
            std::string(md ? "slot nn" + std::to_string(p) : icon(GME_ARRAY[p])));
      continue;
    }
    md->setPosition(slot->x(), slot->y());
  }
}

void Room::SINGLE_OBJECT_PROC_FUN(Clip& holder, const std::vector<int>& items) {
  for (int k : items) {
    Clip* obj = holder.child(picture(k));
    if (!obj) {
      fault(holder.path() + " has no " + picture(k) + " to offer");
      continue;
    }
    if (taken(k)) {
      obj->setVisible(false);
    } else {
      obj->setAttr("num", k);
      obj->arm(owner_, "S_CLIP_FUN", [this](const platform::PointerEvent& e) { S_CLIP_FUN(e); });
    }
  }
}

void Room::S_CLIP_FUN(const platform::PointerEvent& e) {
  Clip& obj = *e.current;
  int k = static_cast<int>(obj.attr("num"));
  if (k < 1 || k > GME_TOTAL || taken(k)) return;
  obj.setVisible(false);
  obj.disarm(owner_, "S_CLIP_FUN");
  OBJECTTAKE_ARR[k] = 1;
  IN_WIN_OBJ_FUN();
  GME_ARRAY.insert(GME_ARRAY.begin(), k);
  if (GME_CAL_CLIP) {
    GME_CAL_CLIP->gotoAndStop(k);
    placeAtStage(*GME_CAL_CLIP, {e.x, e.y});
  }
  if (GME_PAN_CLIP)
    rt_.tweens().to(owner_, GME_PAN_CLIP, platform::TweenProp::Y, 0, 200, platform::Ease::QuadOut);
  if (GME_CAL_CLIP) {
    platform::Point target =
        GME_CAL_CLIP->parent() ? GME_CAL_CLIP->parent()->globalToLocal(kPanelSlot0) : kPanelSlot0;
    rt_.tweens().to(owner_, GME_CAL_CLIP, platform::TweenProp::Y, target.y, 500,
                    platform::Ease::SineIn);
    rt_.tweens().to(owner_, GME_CAL_CLIP, platform::TweenProp::X, target.x, 500,
                    platform::Ease::SineIn, [this] { zoomfun1(); });
  } else {
    zoomfun1();
  }
}

void Room::zoomfun1() {
  if (GME_CAL_CLIP) placeAtStage(*GME_CAL_CLIP, kFlightPark);
  EnabledFunc();
  OBJ_ARRANGE_FUN();
}

void Room::OBJECT_SPLICE_FUN(int k) {
  auto it = std::find(GME_ARRAY.begin(), GME_ARRAY.end(), k);
  if (it == GME_ARRAY.end()) return;
  if (GME_PAN_CLIP)
    if (Clip* md = GME_PAN_CLIP->child(icon(k))) md->setPosition(md->attr("dx"), md->attr("dy"));
  GME_ARRAY.erase(it);
  OBJ_ARRANGE_FUN();
  showCloseButtonIfStuck();
}

// --- drag and use ----------------------------------------------------------------------------

void Room::OBJECT_DRAG_FUN() {
  if (!GME_PAN_CLIP) return;
  for (int k = 1; k <= GME_TOTAL; ++k)
    if (Clip* md = GME_PAN_CLIP->child(icon(k))) {
      md->setAttr("num", k);
      md->arm(
          owner_, "PAN_DOWN_FUN", [this](const platform::PointerEvent& e) { PAN_DOWN_FUN(e); },
          PointerKind::Down);
    }
}

bool Room::windowOpen() const { return GME_IW_CLIP && GME_IW_CLIP->currentLabel() != "empty"; }

void Room::PAN_DOWN_FUN(const platform::PointerEvent& e) {
  Clip& md = *e.current;
  int k = static_cast<int>(md.attr("num"));
  GME_DRAG_CLIP = md.shared_from_this();
  GME_IN_WIN_PRESSED = false;
  GME_IN_WIN_NUM = 0;
  for (int i = 1; i < int(GME_IN_WIN_ARR.size()); ++i) {
    if (k == GME_IN_WIN_ARR[i] && !host_.homePromptOpen() && GME_IW_CLIP &&
        (!windowOpen() || GME_IW_CLIP->currentFrame() == i)) {
      GME_IN_WIN_PRESSED = true;
      GME_IN_WIN_NUM = i;
      break;
    }
  }
  if (GME_IN_WIN_PRESSED) {
    GME_IW_CLIP->gotoAndStop(GME_IN_WIN_NUM);
    if (Clip* close = levelClip_->child("CloseBtn")) close->setVisible(true);
    return;
  }
  if (k < 1 || k >= int(OBJECT_PROC_ARR.size()) || OBJECT_PROC_ARR[k].kind == UseRecord::Empty ||
      host_.homePromptOpen() || !GME_CAL_CLIP)
    return;
  PAN_PRESSED = true;
  GME_CAL_CLIP->gotoAndStop(k);
  placeAtStage(*GME_CAL_CLIP, {e.x, e.y});
  md.setVisible(false);
  levelClip_->onEnterFrame(owner_, "PAN_ENTER_FUN", [this] { PAN_ENTER_FUN(); });
  levelClip_->on(PointerKind::Up, owner_, "PAN_UP_FUN",
                 [this](const platform::PointerEvent& ev) { PAN_UP_FUN(ev); });
}

void Room::PAN_ENTER_FUN() {
  if (!PAN_PRESSED || !GME_CAL_CLIP) return;
  Clip& proxy = *GME_CAL_CLIP;
  platform::Point to{rt_.stage().pointerX(), rt_.stage().pointerY()};
  if (proxy.parent()) to = proxy.parent()->globalToLocal(to);
  proxy.setPosition(proxy.x() + 0.8 * (to.x - proxy.x()), proxy.y() + 0.8 * (to.y - proxy.y()));
  platform::Point at = proxy.parent() ? proxy.parent()->globalMatrix().apply({proxy.x(), proxy.y()})
                                      : platform::Point{proxy.x(), proxy.y()};
  if (at.x >= 800 || at.x <= 0 || at.y >= 480 || at.y <= 0) {
    PAN_PRESSED = false;
    proxy.gotoAndStop(1);
    placeAtStage(proxy, kDragPark);
    if (GME_DRAG_CLIP) GME_DRAG_CLIP->setVisible(true);
  }
}

void Room::PAN_UP_FUN(const platform::PointerEvent& e) {
  // The proxy trails the pointer by a frame or more; a quick drag must land where the finger
  // lets go, so the proxy is brought there first. A cancelled drag stays parked off the stage.
  if (PAN_PRESSED && GME_CAL_CLIP) placeAtStage(*GME_CAL_CLIP, {e.x, e.y});
  PAN_PRESSED = false;
  int k = GME_DRAG_CLIP ? static_cast<int>(GME_DRAG_CLIP->attr("num")) : 0;
  bool used = false;
  if (k >= 1 && k < int(OBJECT_PROC_ARR.size())) {
    if (OBJECT_PROC_ARR[k].kind == UseRecord::ZoomPlay) used = MC_HIT_FUN(k);
    if (OBJECT_PROC_ARR[k].kind == UseRecord::WindowPlay) used = IW_HIT_FUN(k);
  }
  if (!used && GME_DRAG_CLIP) GME_DRAG_CLIP->setVisible(true);  // the miss: the icon comes back
  endDrag();
}

void Room::endDrag() {
  if (GME_CAL_CLIP) {
    GME_CAL_CLIP->gotoAndStop(1);
    placeAtStage(*GME_CAL_CLIP, kDragPark);
  }
  levelClip_->offEnterFrame(owner_, "PAN_ENTER_FUN");
  levelClip_->off(PointerKind::Up, owner_, "PAN_UP_FUN");
}

// Tries the entries of item k's use record in order; `target` gives the clip an entry would
// play on (its drop target `hitMc` inside it), or null where the entry's view is not shown.
// The first entry whose checks all hold is used, and uses the item up.
bool Room::useItem(int k, const std::function<Clip*(int target)>& clipFor) {
  const UseRecord& r = OBJECT_PROC_ARR[k];
  for (size_t i = 0; i < r.flags.size() && i < r.targets.size() && i < r.labels.size(); ++i) {
    Clip* clip = clipFor(r.targets[i]);
    Clip* hit = clip ? clip->child("hitMc") : nullptr;
    if (!hit || !clip->standsAt(r.labels[i])) continue;
    if (!GME_CAL_CLIP || !GME_CAL_CLIP->hitTestObject(*hit)) continue;
    if (flag(r.flags[i]) != 0) continue;
    setFlag(r.flags[i]);
    DisabledFunc();
    clip->gotoAndPlay(std::min(clip->currentFrame() + 1, clip->totalFrames()));
    if (GME_DRAG_CLIP) GME_DRAG_CLIP->setVisible(true);
    OBJECT_SPLICE_FUN(k);
    return true;
  }
  return false;
}

bool Room::MC_HIT_FUN(int k) {
  return useItem(k, [this](int zoom) -> Clip* {
    if (GME_TOPCOUNT != zoom || !GME_CLIP || GME_CLIP->currentFrame() != 2 || windowOpen())
      return nullptr;
    return GME_CLIP->child("m" + std::to_string(zoom) + "_1");
  });
}

bool Room::IW_HIT_FUN(int k) {
  return useItem(k, [this](int frame) -> Clip* {
    if (!windowOpen() || GME_IW_CLIP->currentFrame() != frame) return nullptr;
    return GME_IW_CLIP->child("in_" + std::to_string(frame));
  });
}

// --- inspection window -----------------------------------------------------------------------

void Room::IN_WIN_PAN_FUN() {
  Clip* win = levelClip_->child("IN_WIN_PAN");
  if (!win) return;
  for (int i = 1; i <= data_.inspectionFrames(); ++i)
    win->setLabelScript("a" + std::to_string(i), owner_, [this, i] { IN_WIN_FUN(i); });
}

void Room::IN_WIN_FUN(int i) {
  Clip* win = levelClip_->child("IN_WIN_PAN");
  if (!win) return;
  win->gotoAndStop("a" + std::to_string(i));
  Clip* view = win->child("in_" + std::to_string(i));
  if (!view) {
    fault("the inspection window has no in_" + std::to_string(i));
    return;
  }
  if (i < int(data_.inspectionViews.size()) && data_.inspectionViews[i].frame == i)
    attachLabels(*view, data_.inspectionViews[i].labels, nullptr);
}

void Room::CLOSE_BTN_FUN() {
  GME_IN_WIN_PRESSED = false;
  GME_IN_WIN_NUM = 0;
  if (Clip* close = levelClip_->child("CloseBtn")) close->setVisible(false);
  if (GME_IW_CLIP) GME_IW_CLIP->gotoAndStop("empty");
}

void Room::IN_WIN_OBJ_FUN() {
  if (!windowOpen()) return;
  int f = GME_IW_CLIP->currentFrame();
  if (f < 1 || f >= int(GME_IN_WIN_OBJ_ARR.size())) return;
  const InspectionUse& use = GME_IN_WIN_OBJ_ARR[f];
  size_t met = 0;
  for (size_t j = 0; j < use.kinds.size() && j < use.refs.size(); ++j)
    if (use.kinds[j] == 0 && taken(use.refs[j])) ++met;
  if (met != 0 && met == use.kinds.size()) OBJECT_SPLICE_FUN(GME_IN_WIN_ARR[f]);
}

// The window shows an item whose icon is gone: only CloseBtn can close it now.
bool Room::closeButtonStaysShown() const {
  if (!windowOpen()) return false;
  int f = GME_IW_CLIP->currentFrame();
  if (f < 1 || f >= int(GME_IN_WIN_ARR.size())) return false;
  return std::find(GME_ARRAY.begin(), GME_ARRAY.end(), GME_IN_WIN_ARR[f]) == GME_ARRAY.end();
}

void Room::showCloseButtonIfStuck() {
  if (!closeButtonStaysShown()) return;
  if (Clip* close = levelClip_->child("CloseBtn")) close->setVisible(true);
}

}  // namespace engine
