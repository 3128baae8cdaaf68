// The room as a whole: its parts, the event flags, the input switch and the dump.
#include "engine/room.h"

#include <algorithm>

#include "engine/room_puzzles.h"
#include "engine/tables.h"

namespace engine {

using nlohmann::json;
using platform::Clip;

Room::Room(const RoomData& data, platform::ClipPtr levelClip, RoomHost& host,
           platform::Clip& inputSwitch, platform::Runtime& rt)
    : navigation(*this),
      inventory(*this),
      inspection(*this),
      outlines(*this),
      data_(data),
      host_(host),
      input_(inputSwitch),
      rt_(rt),
      levelClip_(std::move(levelClip)) {
  resetRoomTables();
  navigation.Z_CLIP.assign(data_.zooms + 1, nullptr);
  puzzles_ = std::make_unique<RoomPuzzles>(*this);
}

Room::~Room() { outlines.clear(); }

const ZoomView* Room::zoomView(int n) const {
  if (n < 1 || n >= int(data_.zoomViews.size()) || data_.zoomViews[n].n != n) return nullptr;
  return &data_.zoomViews[n];
}

void Room::resetRoomTables() {
  flags_.assign(data_.flags + 1, 0);
  inventory.reset();
  inspection.reset();
  navigation.reset();  // last: its completion snapshot reads the flags and pickups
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

void Room::setFlag(int id) {
  if (id > 0 && id < int(flags_.size())) {
    if (flags_[id] == 1) return;  // a start mark sets its stage flag again: nothing new
    flags_[id] = 1;
    progress();
  } else
    fault("event flag " + std::to_string(id) + " is outside 1.." + std::to_string(data_.flags));
}

void Room::progress() {
  if (batches_ > 0) {
    progressed_ = true;
    return;
  }
  if (!silenced()) host_.progressMade();
}

Room::Batch::~Batch() {
  if (--room_.batches_ > 0 || !room_.progressed_) return;
  room_.progressed_ = false;
  room_.progress();
}

RoomView Room::view() const { return RoomView(*this); }

bool RoomView::finished(int zoom) const {
  const auto& done = room_.navigation.COMPLETE_ARR;
  return zoom > 0 && zoom < int(done.size()) && done[zoom] == 1;
}

bool RoomView::inPanel(int k) const {
  const auto& order = panel();
  return std::find(order.begin(), order.end(), k) != order.end();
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
  const Navigation& nav = navigation;
  const Inventory& inv = inventory;
  const InspectionWindow& win = inspection;
  o["GME_CLIP"] = clip(nav.GME_CLIP);
  json vis = json::array({""});
  for (int i = 1; i <= 4; ++i) vis.push_back(clip(nav.GME_VIS_BTNARR[i]));
  o["GME_VIS_BTNARR"] = vis;
  json lbl = json::array({"", ""});
  for (int f = 2; f <= 4; ++f) {
    json l = json::array({""});
    for (auto& s : nav.GME_LBLARR[f]) l.push_back(s.empty() ? json(0) : json(s));
    lbl.push_back(l);
  }
  o["GME_LBLARR"] = lbl;
  o["DOWN_CLIP"] = clip(nav.DOWN_CLIP);
  o["DOWN_PRESS"] = nav.DOWN_PRESS;
  for (int n = 1; n < int(nav.Z_CLIP.size()); ++n)
    o["Z_" + std::to_string(n) + "_CLIP"] = clip(nav.Z_CLIP[n]);
  json proc = json::array({""});
  for (size_t k = 1; k < inv.OBJECT_PROC_ARR.size(); ++k)
    proc.push_back(useRecordTable(inv.OBJECT_PROC_ARR[k]));
  o["OBJECT_PROC_ARR"] = proc;
  o["GME_PAN_CLIP"] = clip(inv.GME_PAN_CLIP);
  o["GME_CAL_CLIP"] = clip(inv.GME_CAL_CLIP);
  o["GME_DRAG_CLIP"] = clip(inv.GME_DRAG_CLIP);
  o["PAN_PRESSED"] = inv.PAN_PRESSED;
  o["Z_IN_WIN_CLIP"] = clip(win.Z_IN_WIN_CLIP);
  o["GME_IW_CLIP"] = clip(win.GME_IW_CLIP);
  o["GME_IN_WIN_ARR"] = json(placeholderList(win.GME_IN_WIN_ARR).toJson());
  json uses = json::array({""});
  for (size_t i = 1; i < win.GME_IN_WIN_OBJ_ARR.size(); ++i)
    uses.push_back(json::array({win.GME_IN_WIN_OBJ_ARR[i].kinds, win.GME_IN_WIN_OBJ_ARR[i].refs}));
  o["GME_IN_WIN_OBJ_ARR"] = uses;
  o["GME_IN_WIN_PRESSED"] = win.GME_IN_WIN_PRESSED;
  o["GME_IN_WIN_NUM"] = win.GME_IN_WIN_NUM;
  puzzles_->dump(o);
}

}  // namespace engine
