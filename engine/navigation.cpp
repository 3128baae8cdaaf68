// Scenes and zoom views: the direction buttons, scene entry, hotspots and their completion,
// opening and closing zoom views.
#include "engine/navigation.h"

#include "engine/room.h"

namespace engine {

using platform::Clip;
using platform::PointerKind;

void Navigation::reset() {
  const RoomData& d = room_.data();
  GME_BTNARR.assign(5, {});
  GME_LBLARR.assign(5, {});
  for (int f = 2; f <= 4; ++f) {
    GME_BTNARR[f].assign(d.buttons[f - 2].begin(), d.buttons[f - 2].end());
    GME_LBLARR[f].assign(d.buttonLabels[f - 2].begin(), d.buttonLabels[f - 2].end());
  }
  COMPLETE_ARR.assign(d.zooms + 1, 0);
  // The snapshot of the completion table, taken while every flag is 0.
  ZOOM_COMPLETE_ARR.assign(d.zooms + 1, 0);
  for (int n = 1; n <= d.zooms && n < int(d.completion.size()); ++n)
    for (const Condition& c : d.completion[n])
      ZOOM_COMPLETE_ARR[n] = c.kind == Condition::Flag ? room_.flag(c.id) : int(room_.taken(c.id));
}

platform::Clip* Navigation::scene() const {
  return room_.levelClip().child("Clip" + std::to_string(GME_FRAME - 1));
}

void Navigation::BTN_PROCESS_FUN() {
  for (int i = 1; i <= 4; ++i) {
    auto& b = GME_VIS_BTNARR[i];
    if (!b) continue;
    b->arm(room_.owner(), "BTN_PROC_ARR",
           [this, i](const platform::PointerEvent&) { BTN_PROC_ARR(i); });
  }
}

void Navigation::BTN_VISIBLE_FUN() {
  for (int i = 1; i <= 3; ++i)
    if (GME_VIS_BTNARR[i])
      GME_VIS_BTNARR[i]->setVisible(GME_TOPCOUNT == 0 && GME_BTNARR[GME_FRAME][i - 1] == 1);
  if (GME_VIS_BTNARR[4]) GME_VIS_BTNARR[4]->setVisible(GME_TOPCOUNT >= 1);
  if (Clip* close = room_.levelClip().child("CloseBtn")) {
    // Hidden on every view change, unless the window could then never be closed again.
    close->setVisible(room_.inspection.closeButtonStaysShown());
    close->arm(room_.owner(), "CLOSE_BTN_FUN",
               [this](const platform::PointerEvent&) { room_.inspection.CLOSE_BTN_FUN(); });
  }
}

void Navigation::BTN_PROC_ARR(int num) {
  if (num == 1 || num == 2) {
    GME_TOPCOUNT = 0;
    const std::string& label = GME_LBLARR[GME_FRAME][num - 1];
    if (label.empty()) {
      room_.fault("the direction button " + std::to_string(num) + " of scene frame " +
                  std::to_string(GME_FRAME) + " leads nowhere");
      return;
    }
    room_.levelClip().gotoAndStop(label);
  } else if (num == 4) {
    DOWN_SET_FUN();
  }
}

void Navigation::sceneEntry(int s) {
  Clip& level = room_.levelClip();
  level.gotoAndStop("a" + std::to_string(s));
  GME_FRAME = level.currentFrame();
  BTN_VISIBLE_FUN();
  Clip* sc = scene();
  if (!sc) {
    room_.fault("scene frame " + std::to_string(GME_FRAME) + " has no Clip" + std::to_string(s));
  } else if (GME_TOPCOUNT > 0) {
    GME_CLIP = sc->childPtr("m" + std::to_string(GME_TOPCOUNT));
    ZOOM_RE_SET_FUN();
  } else {
    auto [first, last] = room_.data().scenes[s - 1];
    ZOOM_CALL_FUN(*sc, first, last);
  }
  ZOOM_SHOTS_FUN(s);
  room_.host().HINT_HOME_FUN();
}

void Navigation::ZOOM_CALL_FUN(Clip& sc, int first, int last) {
  if (GME_TOPCOUNT != 0) return;
  for (int n = first; n <= last; ++n) {
    Clip* m = sc.child("m" + std::to_string(n));
    if (!m) {
      room_.fault(sc.path() + " has no hotspot m" + std::to_string(n));
      continue;
    }
    m->stop();
    // Where the hotspot stands among its siblings now: it comes back there when its view
    // closes. Kept per zoom, since a handler armed once is never armed again.
    hotspotIndex_[n] = sc.childIndex(m);
    ZOOM_CHECK_FUN(n);
    if (COMPLETE_ARR[n] == 0) {
      m->arm(room_.owner(), "ZOOM_PRESS_FUN",
             [this, n](const platform::PointerEvent& e) { ZOOM_PRESS_FUN(n, *e.current); });
    } else {
      m->disarm(room_.owner(), "ZOOM_PRESS_FUN");
    }
  }
}

bool Navigation::conditionsHold(int n) const {
  const RoomData& d = room_.data();
  if (n < 1 || n >= int(d.completion.size())) return false;
  const auto& conds = d.completion[n];
  size_t met = 0;
  for (const Condition& c : conds)
    if ((c.kind == Condition::Flag ? room_.flag(c.id) : int(room_.taken(c.id))) == 1) ++met;
  return met != 0 && met == conds.size();
}

void Navigation::ZOOM_CHECK_FUN(int n) {
  if (conditionsHold(n)) COMPLETE_ARR[n] = 1;
}

std::vector<int> Navigation::completionOnEntry() const {
  std::vector<int> out = COMPLETE_ARR;
  if (GME_TOPCOUNT != 0 || GME_FRAME < 2 || GME_FRAME > 4) return out;
  auto [first, last] = room_.data().scenes[GME_FRAME - 2];
  for (int n = first; n <= last && n < int(out.size()); ++n)
    if (conditionsHold(n)) out[n] = 1;
  return out;
}

namespace {
void openHotspot(Clip& m) {
  m.setButtonMode(false);
  m.gotoAndStop(2);
  if (Clip* sc = m.parent()) sc->bringToFront(&m);
}
}  // namespace

void Navigation::ZOOM_PRESS_FUN(int n, Clip& m) {
  // The other hotspots keep their wiring under an open zoom view, but a press that reaches
  // one beside the close-up's pictures opens nothing: Down would close that one and leave
  // the first standing over the wall.
  if (GME_TOPCOUNT != 0) return;
  GME_CLIP = m.shared_from_this();
  m.off(PointerKind::Click, room_.owner(), "ZOOM_PRESS_FUN");
  GME_TOPCOUNT = n;
  GME_ID = hotspotIndex_[n];
  openHotspot(m);
  BTN_VISIBLE_FUN();
}

void Navigation::ZOOM_RE_SET_FUN() {
  if (!GME_CLIP) {
    room_.fault("the saved zoom view " + std::to_string(GME_TOPCOUNT) + " is not in its scene");
    GME_TOPCOUNT = GME_ID = 0;
    BTN_VISIBLE_FUN();
    return;
  }
  GME_CLIP->off(PointerKind::Click, room_.owner(), "ZOOM_PRESS_FUN");
  openHotspot(*GME_CLIP);
  BTN_VISIBLE_FUN();
}

void Navigation::DOWN_SET_FUN() {
  if (DOWN_CLIP) {
    auto sub = std::move(DOWN_CLIP);
    DOWN_CLIP = nullptr;
    sub->gotoAndStop("a1");
    return;
  }
  if (!GME_CLIP) return;
  auto m = std::move(GME_CLIP);
  GME_CLIP = nullptr;
  if (Clip* sc = m->parent()) sc->setChildIndex(m.get(), GME_ID);
  GME_TOPCOUNT = GME_ID = 0;
  m->gotoAndStop(1);
  BTN_VISIBLE_FUN();
  room_.host().CLIP_PROCESS_FUN();
}

void Navigation::ZOOM_SHOTS_FUN(int s) {
  auto [first, last] = room_.data().scenes[s - 1];
  for (int n = first; n <= last; ++n) room_.Z_FUN(n);
}

}  // namespace engine
