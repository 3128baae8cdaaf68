// Scenes and zoom views: the direction buttons, scene entry, hotspots and their completion,
// opening and closing zoom views, and the input switch.
#include "engine/room.h"

#include "engine/tables.h"

namespace engine {

using nlohmann::json;
using platform::Clip;
using platform::PointerKind;

Room::Room(const RoomData& data, platform::ClipPtr levelClip, RoomHost& host,
           platform::Runtime& rt, platform::Services services)
    : data_(data), host_(host), rt_(rt), svc_(services), levelClip_(std::move(levelClip)) {
  resetRoomTables();
  Z_CLIP.assign(data_.zooms + 1, nullptr);
  for (int n = 1; n <= data_.zooms; ++n)
    if (const ZoomView* z = zoomView(n); z && z->sequence) sequences[z->sequence->prefix];
}

Room::~Room() = default;

const ZoomView* Room::zoomView(int n) const {
  if (n < 1 || n >= int(data_.zoomViews.size()) || data_.zoomViews[n].n != n) return nullptr;
  return &data_.zoomViews[n];
}

void Room::resetRoomTables() {
  GME_TOTAL = data_.items;
  GME_ARRAY.clear();
  GME_BTNARR.assign(5, {});
  GME_LBLARR.assign(5, {});
  for (int f = 2; f <= 4; ++f) {
    GME_BTNARR[f].assign(data_.buttons[f - 2].begin(), data_.buttons[f - 2].end());
    GME_LBLARR[f].assign(data_.buttonLabels[f - 2].begin(), data_.buttonLabels[f - 2].end());
  }
  GME_IN_WIN_ARR = data_.inWinItems;
  GME_IN_WIN_OBJ_ARR = data_.inWinUses;
  COMPLETE_ARR.assign(data_.zooms + 1, 0);
  HIT_ID_ARR.assign(data_.flags + 1, 0);
  OBJECT_PROC_ARR = data_.useRecords;
  OBJECT_PROC_ARR.resize(data_.items + 1);
  OBJECTTAKE_ARR.assign(data_.items + 1, 0);
  // The snapshot of the completion table, taken while every flag is 0.
  ZOOM_COMPLETE_ARR.assign(data_.zooms + 1, 0);
  for (int n = 1; n <= data_.zooms && n < int(data_.completion.size()); ++n)
    for (const Condition& c : data_.completion[n])
      ZOOM_COMPLETE_ARR[n] = c.kind == Condition::Flag ? flag(c.id) : int(taken(c.id));
}

void Room::fault(const std::string& what) const {
  rt_.stage().reportError("level " + std::to_string(data_.level) + ": " + what);
}

platform::Clip* Room::levelChild(const char* name) const {
  Clip* c = levelClip_->child(name);
  if (!c)
    fault(std::string("the level clip has no ") + name + " on frame " +
          std::to_string(levelClip_->currentFrame()));
  return c;
}

platform::Clip* Room::scene() const {
  return levelClip_->child("Clip" + std::to_string(GME_FRAME - 1));
}

void Room::setFlag(int id) {
  if (id > 0 && id < int(HIT_ID_ARR.size()))
    HIT_ID_ARR[id] = 1;
  else
    fault("event flag " + std::to_string(id) + " is outside 1.." + std::to_string(data_.flags));
}

void Room::DisabledFunc() { host_.disableInput(); }
void Room::EnabledFunc() { host_.enableInput(); }

void Room::BTN_PROCESS_FUN() {
  for (int i = 1; i <= 4; ++i) {
    auto& b = GME_VIS_BTNARR[i];
    if (!b) continue;
    b->arm(owner_, "BTN_PROC_ARR", [this, i](const platform::PointerEvent&) { BTN_PROC_ARR(i); });
  }
}

void Room::BTN_VISIBLE_FUN() {
  for (int i = 1; i <= 3; ++i)
    if (GME_VIS_BTNARR[i])
      GME_VIS_BTNARR[i]->setVisible(GME_TOPCOUNT == 0 && GME_BTNARR[GME_FRAME][i - 1] == 1);
  if (GME_VIS_BTNARR[4]) GME_VIS_BTNARR[4]->setVisible(GME_TOPCOUNT >= 1);
  if (Clip* close = levelClip_->child("CloseBtn")) {
    // Hidden on every view change, unless the window could then never be closed again.
    close->setVisible(closeButtonStaysShown());
    close->arm(owner_, "CLOSE_BTN_FUN", [this](const platform::PointerEvent&) { CLOSE_BTN_FUN(); });
  }
}

void Room::BTN_PROC_ARR(int num) {
  if (num == 1 || num == 2) {
    GME_TOPCOUNT = 0;
    const std::string& label = GME_LBLARR[GME_FRAME][num - 1];
    if (label.empty()) {
      fault("the direction button " + std::to_string(num) + " of scene frame " +
            std::to_string(GME_FRAME) + " leads nowhere");
      return;
    }
    levelClip_->gotoAndStop(label);
  } else if (num == 4) {
    DOWN_SET_FUN();
  }
}

void Room::sceneEntry(int s) {
  levelClip_->gotoAndStop("a" + std::to_string(s));
  GME_FRAME = levelClip_->currentFrame();
  BTN_VISIBLE_FUN();
  Clip* sc = scene();
  if (!sc) {
    fault("scene frame " + std::to_string(GME_FRAME) + " has no Clip" + std::to_string(s));
  } else if (GME_TOPCOUNT > 0) {
    GME_CLIP = sc->childPtr("m" + std::to_string(GME_TOPCOUNT));
    ZOOM_RE_SET_FUN();
  } else {
    auto [first, last] = data_.scenes[s - 1];
    ZOOM_CALL_FUN(*sc, first, last);
  }
  ZOOM_SHOTS_FUN(s);
  host_.HINT_HOME_FUN();
}

void Room::ZOOM_CALL_FUN(Clip& sc, int first, int last) {
  if (GME_TOPCOUNT != 0) return;
  for (int n = first; n <= last; ++n) {
    Clip* m = sc.child("m" + std::to_string(n));
    if (!m) {
      fault(sc.path() + " has no hotspot m" + std::to_string(n));
      continue;
    }
    m->stop();
    // Where the hotspot stands among its siblings now: it comes back there when its view
    // closes. Kept per zoom, since a handler armed once is never armed again.
    hotspotIndex_[n] = sc.childIndex(m);
    ZOOM_CHECK_FUN(n);
    if (COMPLETE_ARR[n] == 0) {
      m->arm(owner_, "ZOOM_PRESS_FUN",
             [this, n](const platform::PointerEvent& e) { ZOOM_PRESS_FUN(n, *e.current); });
    } else {
      m->disarm(owner_, "ZOOM_PRESS_FUN");
    }
  }
}

void Room::ZOOM_CHECK_FUN(int n) {
  if (n < 1 || n >= int(data_.completion.size())) return;
  const auto& conds = data_.completion[n];
  size_t met = 0;
  for (const Condition& c : conds)
    if ((c.kind == Condition::Flag ? flag(c.id) : int(taken(c.id))) == 1) ++met;
  if (met != 0 && met == conds.size()) COMPLETE_ARR[n] = 1;
}

namespace {
void openHotspot(Clip& m) {
  m.setButtonMode(false);
  m.gotoAndStop(2);
  if (Clip* sc = m.parent()) sc->bringToFront(&m);
}
}  // namespace

void Room::ZOOM_PRESS_FUN(int n, Clip& m) {
  GME_CLIP = m.shared_from_this();
  m.off(PointerKind::Click, owner_, "ZOOM_PRESS_FUN");
  GME_TOPCOUNT = n;
  GME_ID = hotspotIndex_[n];
  openHotspot(m);
  BTN_VISIBLE_FUN();
}

void Room::ZOOM_RE_SET_FUN() {
  if (!GME_CLIP) {
    fault("the saved zoom view " + std::to_string(GME_TOPCOUNT) + " is not in its scene");
    GME_TOPCOUNT = GME_ID = 0;
    BTN_VISIBLE_FUN();
    return;
  }
  GME_CLIP->off(PointerKind::Click, owner_, "ZOOM_PRESS_FUN");
  openHotspot(*GME_CLIP);
  BTN_VISIBLE_FUN();
}

void Room::DOWN_SET_FUN() {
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
  host_.CLIP_PROCESS_FUN();
}

void Room::ZOOM_SHOTS_FUN(int s) {
  auto [first, last] = data_.scenes[s - 1];
  for (int n = first; n <= last; ++n) Z_FUN(n);
}

// --- tables in their stored shapes ---------------------------------------------------------

json useRecordTable(const UseRecord& r) {
  json j = json::array({""});
  if (r.kind == UseRecord::Empty) return j;
  auto list = [](const auto& v) {
    json l = json::array({""});
    for (auto& x : v) l.push_back(x);
    return l;
  };
  j.push_back(int(r.kind));
  for (int i = 0; i < (r.kind == UseRecord::ZoomPlay ? 3 : 2); ++i) j.push_back(1);
  j.push_back(list(r.flags));
  j.push_back(list(r.targets));
  j.push_back(list(r.labels));
  return j;
}

void Room::dumpRoom(json& o) const {
  const auto& clip = clipPath;
  o["GME_CLIP"] = clip(GME_CLIP);
  json vis = json::array({""});
  for (int i = 1; i <= 4; ++i) vis.push_back(clip(GME_VIS_BTNARR[i]));
  o["GME_VIS_BTNARR"] = vis;
  json lbl = json::array({"", ""});
  for (int f = 2; f <= 4; ++f) {
    json l = json::array({""});
    for (auto& s : GME_LBLARR[f]) l.push_back(s.empty() ? json(0) : json(s));
    lbl.push_back(l);
  }
  o["GME_LBLARR"] = lbl;
  o["DOWN_CLIP"] = clip(DOWN_CLIP);
  o["DOWN_PRESS"] = DOWN_PRESS;
  for (int n = 1; n < int(Z_CLIP.size()); ++n)
    o["Z_" + std::to_string(n) + "_CLIP"] = clip(Z_CLIP[n]);
  json proc = json::array({""});
  for (size_t k = 1; k < OBJECT_PROC_ARR.size(); ++k)
    proc.push_back(useRecordTable(OBJECT_PROC_ARR[k]));
  o["OBJECT_PROC_ARR"] = proc;
  o["GME_PAN_CLIP"] = clip(GME_PAN_CLIP);
  o["GME_CAL_CLIP"] = clip(GME_CAL_CLIP);
  o["GME_DRAG_CLIP"] = clip(GME_DRAG_CLIP);
  o["PAN_PRESSED"] = PAN_PRESSED;
  o["Z_IN_WIN_CLIP"] = clip(Z_IN_WIN_CLIP);
  o["GME_IW_CLIP"] = clip(GME_IW_CLIP);
  o["GME_IN_WIN_ARR"] = json(placeholderList(GME_IN_WIN_ARR).toJson());
  json win = json::array({""});
  for (size_t i = 1; i < GME_IN_WIN_OBJ_ARR.size(); ++i)
    win.push_back(json::array({GME_IN_WIN_OBJ_ARR[i].kinds, GME_IN_WIN_OBJ_ARR[i].refs}));
  o["GME_IN_WIN_OBJ_ARR"] = win;
  o["GME_IN_WIN_PRESSED"] = GME_IN_WIN_PRESSED;
  o["GME_IN_WIN_NUM"] = GME_IN_WIN_NUM;
  for (int n = 1; n <= data_.zooms; ++n) {
    const ZoomView* z = zoomView(n);
    if (!z) continue;
    if (z->wheels) {
      json t = json::array({""});
      for (int v : z->wheels->targets) t.push_back(v);
      o[z->wheels->targetsName] = t;
    }
    if (z->sequence) {
      const auto& q = *z->sequence;
      json t = json::array({""});
      for (int v : q.targets) t.push_back(v);
      o[q.prefix + "ORDER_ARR"] = t;
      auto it = sequences.find(q.prefix);
      o[q.prefix + "ORDER_CLIP"] = it == sequences.end() ? json(nullptr) : clip(it->second.last);
      o[q.prefix + "ORDER_COUNT"] = it == sequences.end() ? 0 : it->second.hits;
      o[q.prefix + "CLICK_COUNT"] = it == sequences.end() ? 0 : it->second.clicks;
    }
  }
  puzzles_.dump(o);
}

}  // namespace engine
