// The room's names for the focus, the views it says, and the naming check over every view.
#include "engine/room_focus.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>

#include "engine/inspection.h"
#include "engine/inventory.h"
#include "engine/navigation.h"
#include "engine/puzzles/sequence_lock.h"
#include "engine/puzzles/spot_search.h"
#include "engine/puzzles/switch_grid.h"
#include "engine/puzzles/tile_swap.h"
#include "engine/puzzles/wheel_lock.h"
#include "platform/catalogue.h"
#include "platform/stage.h"

namespace engine {

using platform::Clip;
using platform::FocusRole;
using platform::FocusTarget;

namespace {

// The words the engine gives every room: the level's own buttons and the defaults of a view.
const char* const kNextWall = tr("Next wall");
const char* const kPreviousWall = tr("Previous wall");
const char* const kUp = tr("Up");
const char* const kBack = tr("Back");
const char* const kClose = tr("Close");
const char* const kPanelUp = tr("Earlier items");
const char* const kPanelDown = tr("Later items");
const char* const kUseHere = tr("Where an item is used");

// The number an instance name carries after its prefix ("m12" -> 12), or 0.
int numberAfter(const std::string& name, const std::string& prefix, const std::string& suffix = "") {
  // The name must be longer than prefix and suffix together, which leaves at least one character
  // for the number. "obj7_0" with "obj" and "_0" gives 7.
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return 0;
  std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // Digits alone may remain, so "m12_1" after "m" gives 0 and an interior is not taken for its
  // hotspot. The limit of four digits keeps stoi from overflowing.
  if (digits.empty() || digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return 0;
  return std::stoi(digits);
}

// The default name of piece i by the kind of puzzle it belongs to (English, with its blank).
const char* pieceKind(const Puzzle& p) {
  if (p.is<WheelLock>()) return tr("wheel {n}");
  if (p.is<SwitchGrid>()) return tr("switch {n}");
  if (p.is<TileSwap>()) return tr("tile {n}");
  if (p.is<SpotSearch>()) return tr("spot {n}");
  return tr("button {n}");
}

std::string pieceDefault(const Puzzle& p, int columns, int i,
                         const std::function<std::string(const std::string&)>& say) {
  // Pieces count from 1, row by row. With 3 columns, piece 5 is row 4 / 3 + 1 = 2, place 4 % 3 + 1
  // = 2.
  if (columns > 0)
    return platform::fill(say(tr("row {row}, place {place}")),
                          {{"row", std::to_string((i - 1) / columns + 1)}, {"place", std::to_string((i - 1) % columns + 1)}});
  return platform::fill(say(pieceKind(p)), {{"n", std::to_string(i)}});
}

const ZoomWords* zoomWords(const RoomData& d, int n) {
  // Null for element 0 and for a zoom the words do not reach; callers test the pointer and fall
  // back to a default name.
  return n >= 1 && n < int(d.words.zooms.size()) ? &d.words.zooms[size_t(n)] : nullptr;
}

const InspectedWords* inspectedWords(const RoomData& d, int i) {
  return i >= 1 && i < int(d.words.inspected.size()) ? &d.words.inspected[size_t(i)] : nullptr;
}

// The separator appears only between two non-empty parts, so a missing name or state leaves no
// stray comma.
std::string joined(const std::string& name, const std::string& more, const char* between = ", ") {
  if (more.empty()) return name;
  if (name.empty()) return more;
  return name + between + more;
}

}  // namespace

void RoomFocus::listen() { ctx_.runtime().focus().addSource(ctx_.owner(), *this); }

std::string RoomFocus::said(const std::string& english) const {
  return ctx_.runtime().stage().catalogue().tr(english);
}

std::string RoomFocus::told(const Told& t) const {
  // The first line that holds wins, so order matters: a line with flag 0 holds at once and hides
  // those after it. Lines that wait for a flag must come before it.
  for (const Line& l : t)
    if (given(l.text) && (l.flag == 0 || ctx_.flag(l.flag) == 1)) return said(l.text);
  return {};
}

std::string RoomFocus::zoomName(int n) const {
  const ZoomWords* w = zoomWords(ctx_.data(), n);
  return w && given(w->name) ? said(w->name) : std::string();
}

std::string RoomFocus::itemName(int k) const {
  const auto& names = ctx_.data().itemNames;
  // An empty result, for a number out of range or an item without a name, makes named() treat the
  // thing as having no name.
  return k >= 1 && k < int(names.size()) && !names[size_t(k)].empty() ? said(names[size_t(k)]) : std::string();
}

std::string RoomFocus::pieceName(int zoom, int i) const {
  const ZoomWords* w = zoomWords(ctx_.data(), zoom);
  // A name from the room's words comes first, and only the first kNamedPieces pieces can have one.
  // The rest are named by row and place or by number.
  if (w && i >= 1 && i <= kNamedPieces && given(w->pieces[size_t(i - 1)]))
    return said(w->pieces[size_t(i - 1)]);
  const auto& views = ctx_.data().zoomViews;
  if (zoom < 1 || zoom >= int(views.size())) return {};
  return pieceDefault(views[size_t(zoom)].puzzle, w ? w->columns : 0, i,
                      [this](const std::string& e) { return said(e); });
}

// What a piece shows now, as its picture shows it.
std::string RoomFocus::pieceState(int zoom, const Clip& piece) const {
  const auto& views = ctx_.data().zoomViews;
  if (zoom < 1 || zoom >= int(views.size())) return {};
  const Puzzle& p = views[size_t(zoom)].puzzle;
  // The state is read from the frame the clip stands on, not from the puzzle, so the clip must
  // already be on its new frame when this is called.
  int f = piece.currentFrame();
  // A digit wheel's frame f shows f; a wheel of ten shows 0 on its tenth.
  if (p.is<WheelLock>()) return platform::fill(said(tr("shows {digit}")), {{"digit", std::to_string(f % 10)}});
  // Frame 2 reads as up and any other frame as down.
  if (p.is<SwitchGrid>()) return said(f == 2 ? tr("up") : tr("down"));
  if (p.is<SpotSearch>()) return f == 3 ? said(tr("found")) : "";
  if (p.is<TileSwap>()) return platform::fill(said(tr("shows part {n}")), {{"n", std::to_string(f)}});
  // A lock without lights falls through to the empty state. With lights, any frame but 2 and 3
  // also says nothing.
  if (const auto* s = p.is<SequenceLock>(); s && s->lights) return f == 2 ? said(tr("lit")) : f == 3 ? said(tr("wrong")) : "";
  return {};
}

// Which piece of zoom n's puzzle the clip is (1..K, as the puzzle names them in its interior),
// or 0.
int RoomFocus::pieceIndex(int zoom, const Clip& c) const {
  // The parent must be this zoom's own interior, such as "m4_1" for zoom 4. A clip with a piece's
  // name anywhere else is not a piece.
  const auto& views = ctx_.data().zoomViews;
  if (zoom < 1 || zoom >= int(views.size()) || !c.parent() || c.parent()->name() != "m" + std::to_string(zoom) + "_1")
    return 0;
  auto names = views[size_t(zoom)].puzzle.pieceNames();
  // The position in pieceNames() is the piece's number, so the order of that list also decides
  // which entry of the words names it.
  auto it = std::find(names.begin(), names.end(), c.name());
  return it == names.end() ? 0 : int(it - names.begin()) + 1;
}

void RoomFocus::sayPiece(const Clip& piece) const {
  const Clip* interior = piece.parent();
  // The zoom number is found two levels up: a piece sits in "m4_1", which sits in the hotspot
  // "m4". A clip that is not a piece there is passed over in silence.
  const Clip* hotspot = interior ? interior->parent() : nullptr;
  int zoom = hotspot ? numberAfter(hotspot->name(), "m") : 0;
  int i = pieceIndex(zoom, piece);
  if (zoom == 0 || i == 0) return;
  ctx_.runtime().focus().say(joined(pieceName(zoom, i), pieceState(zoom, piece)));
}

std::optional<FocusTarget> RoomFocus::named(Clip& c) const {
  const Clip& level = ctx_.levelClip();
  const RoomData& d = ctx_.data();
  // What holds it, up to the level clip: a hotspot, an interior, the window's view, the panel.
  int zoom = 0, inspected = 0;
  bool inLevel = false, inPanel = false;
  // The walk notes each holder on the way up and stops at the level clip. A clip outside the level
  // runs out of parents with inLevel still false and gets no name.
  for (const Clip* a = c.parent(); a; a = a->parent()) {
    if (a == &level) {
      inLevel = true;
      break;
    }
    // The parent is checked too, so a clip called "m5" counts as a hotspot only directly under a
    // "Clip<s>".
    if (int n = numberAfter(a->name(), "m"); n && a->parent() && numberAfter(a->parent()->name(), "Clip"))
      zoom = n;
    if (int i = numberAfter(a->name(), "in_"); i && a->parent() && a->parent()->name() == "IN_WIN_PAN")
      inspected = i;
    if (a->name() == "CONT_MC" || a->name() == "PAN_MC") inPanel = true;
  }
  if (!inLevel) return std::nullopt;
  // Press is the role unless a branch below or focusTargets() changes it. The name stays empty
  // until a branch finds one.
  FocusTarget t{c.shared_from_this(), {}, FocusRole::Press};
  const std::string& n = c.name();
  // The order of the branches decides. The level's own children come first, then the panel, then
  // offered pictures, so "obj7_0" inside a close-up is named as item 7 before the close-up's
  // branch is tried.
  if (c.parent() == &level) {
    // The map is built once and holds the English words; said() translates at each lookup, so no
    // translation is kept here.
    static const std::map<std::string, const char*> buttons = {
        {"RightBtn", kNextWall}, {"LeftBtn", kPreviousWall}, {"UpBtn", kUp},
        {"DownBtn", kBack},      {"CloseBtn", kClose}};
    if (auto it = buttons.find(n); it != buttons.end()) t.name = said(it->second);
  } else if (inPanel) {
    if (n == "Up_Arr") t.name = said(kPanelUp);
    if (n == "Down_Arr") t.name = said(kPanelDown);
    if (int k = numberAfter(n, "md")) {
      t.name = itemName(k);
      // Whether an item can be carried is read from the room's state, not from the fixed use
      // records. An item whose use is Empty there keeps the Press role.
      bool carried = k < int(state_.uses.size()) && state_.uses[size_t(k)].kind != UseRecord::Empty;
      if (carried) t.role = FocusRole::Pick;
    }
  } else if (int k = numberAfter(n, "obj", "_0")) {
    t.name = itemName(k);
  } else if (c.parent() && numberAfter(c.parent()->name(), "Clip") && numberAfter(n, "m")) {
    t.name = zoomName(numberAfter(n, "m"));
  } else if (inspected) {
    const InspectedWords* w = inspectedWords(d, inspected);
    int item = inspected < int(d.inWinItems.size()) ? d.inWinItems[size_t(inspected)] : 0;
    // Without words of their own, both targets in the window take the name of the inspected item.
    if (n == "clickmc") t.name = w && given(w->tap) ? said(w->tap) : itemName(item);
    if (n == "hitMc") t.name = w && given(w->drop) ? said(w->drop) : itemName(item);
  } else if (zoom) {
    const ZoomWords* w = zoomWords(d, zoom);
    // The tap target falls back to the close-up's name, but the drop target to a general phrase,
    // so that the two do not share one name.
    if (n == "clickmc") t.name = w && given(w->tap) ? said(w->tap) : zoomName(zoom);
    if (n == "hitMc") t.name = w && given(w->drop) ? said(w->drop) : said(kUseHere);
    // pieceIndex() gives 0 for anything that is not a piece of this puzzle, which leaves the name
    // found above untouched.
    if (int i = pieceIndex(zoom, c)) {
      t.name = pieceName(zoom, i);
      t.description = pieceState(zoom, c);
    }
  }
  // No name means the thing is not the room's to name, and focusTargets() then keeps the target it
  // was given.
  if (t.name.empty()) return std::nullopt;
  return t;
}

void RoomFocus::focusTargets(std::vector<FocusTarget>& targets) {
  // Targets are renamed in place, so their order stands. One that named() does not know passes
  // through unchanged.
  for (FocusTarget& t : targets)
    if (auto mine = named(*t.clip)) t = std::move(*mine);
  // The places an item of the panel can be used now: reached only while one is carried.
  bool added = false;
  // Null entries and targets not visible on the stage are skipped, so the focus cannot land on a
  // place the player does not see.
  for (Clip* hit : inventory_.liveDropTargets()) {
    if (!hit || !hit->visibleOnStage()) continue;
    auto t = named(*hit);
    if (!t) continue;
    // named() returns these as Press; the role is changed here so that the focus treats them as
    // places to let an item go.
    t->role = FocusRole::Drop;
    targets.push_back(std::move(*t));
    added = true;
  }
  // The drop targets were appended at the end, so the whole list is sorted again. Without any, the
  // order that came in is kept.
  if (added) platform::sortReadingOrder(ctx_.runtime().stage(), targets);
}

std::string RoomFocus::screenName() const {
  const RoomData& d = ctx_.data();
  Clip& level = ctx_.levelClip();
  // There is no view to name while the level is hidden, while its clip is not on the frame the
  // state holds, or while the wall's clip is missing.
  if (!level.visibleOnStage() || level.currentFrame() != state_.sceneFrame || !navigation_.wallClip()) return {};
  // The window is tested before the close-up: with both open, the inspected item is what gets
  // named.
  if (window_.open() && state_.windowFrame >= 1 && state_.windowFrame < int(d.inWinItems.size())) {
    const InspectedWords* w = inspectedWords(d, state_.windowFrame);
    return joined(itemName(d.inWinItems[size_t(state_.windowFrame)]), w ? told(w->told) : "", ". ");
  }
  if (state_.openZoom > 0) {
    const ZoomWords* w = zoomWords(d, state_.openZoom);
    std::string name = zoomName(state_.openZoom);
    // A closer look replaces only the name; what the view tells still comes from the close-up's
    // lines.
    if (state_.subView && w && given(w->subView)) name = said(w->subView);
    return joined(name, w ? told(w->told) : "", ". ");
  }
  // Scene frames 2..4 map to walls 0..2. A frame below 2 wraps round to a huge size_t, so the one
  // test against 3 catches both ends.
  size_t wall = size_t(state_.sceneFrame - 2);
  if (wall >= 3) return {};
  std::string name = given(d.words.walls[wall]) ? said(d.words.walls[wall]) : std::string();
  return joined(name, told(d.words.wallsTold[wall]), ". ");
}

// --- the naming check ------------------------------------------------------------------------

namespace {

// One check covers one view, so the same name may occur again in another view. The faults go
// straight into the caller's list.
struct ViewCheck {
  std::string where;
  std::map<std::string, std::string> names;  // lower-cased name -> what carries it
  std::vector<std::string>& faults;

  void add(const std::string& what, const std::string& name) {
    // An unnamed thing is reported and not stored, so two of them give two faults for missing
    // names and none for a shared one.
    if (name.empty()) {
      faults.push_back(where + ": " + what + " has no name");
      return;
    }
    // Names are compared without regard to case: "Red key" and "red Key" clash. The cast to
    // unsigned char is needed because tolower is undefined for negative values.
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    // emplace keeps the first holder of a name, so a third thing with that name is reported
    // against the first, not the second.
    auto [it, fresh] = names.emplace(key, what);
    if (!fresh) faults.push_back(where + ": " + what + " and " + it->second + " are both named \"" + name + "\"");
  }
};

// Stands in for the translation that pieceDefault() expects, so the check compares the English
// names.
std::string english(const std::string& e) { return e; }

}  // namespace

std::vector<std::string> namingFaults(const RoomData& d) {
  std::vector<std::string> faults;
  std::string room = "level " + std::to_string(d.level);
  // A number out of range gives an empty name, which add() then reports as a missing one.
  auto item = [&](int k) { return k >= 1 && k < int(d.itemNames.size()) ? d.itemNames[size_t(k)] : ""; };
  auto zoomName = [&](int n) {
    const ZoomWords* w = zoomWords(d, n);
    return w && given(w->name) ? std::string(w->name) : std::string();
  };
  // The panel shows the items side by side.
  {
    ViewCheck panel{room + ", the panel", {}, faults};
    for (int k = 1; k <= d.items; ++k) panel.add("item " + std::to_string(k), item(k));
  }
  for (int s = 1; s <= 3; ++s) {
    ViewCheck wall{room + ", wall " + std::to_string(s), {}, faults};
    // The wall's own name is tested apart and not stored, so a hotspot may share it.
    if (!given(d.words.walls[size_t(s - 1)]))
      faults.push_back(wall.where + " has no name");
    // The row's columns run Right, Left, Up, Down, and only the first two are checked. With the
    // standard navigation, wall 1 has just RightBtn and wall 2 has both.
    const auto& row = d.buttons[size_t(s - 1)];
    if (row[0]) wall.add("RightBtn", kNextWall);
    if (row[1]) wall.add("LeftBtn", kPreviousWall);
    auto [first, last] = d.scenes[size_t(s - 1)];
    for (int n = first; n <= last; ++n) wall.add("hotspot m" + std::to_string(n), zoomName(n));
  }
  // Which close-ups and inspected views an item is used on (their drop target shows).
  std::set<int> dropZooms, dropFrames;
  for (const UseRecord& r : d.useRecords)
    for (int t : r.targets) (r.kind == UseRecord::ZoomPlay ? dropZooms : dropFrames).insert(t);
  for (int n = 1; n < int(d.zoomViews.size()); ++n) {
    const ZoomView& z = d.zoomViews[size_t(n)];
    const ZoomWords* w = zoomWords(d, n);
    ViewCheck view{room + ", close-up " + std::to_string(n), {}, faults};
    view.add("DownBtn", kBack);
    // A tap target counts if the view has a tap from the start or if any step of its labels arms
    // one later.
    bool taps = z.tap.has_value();
    for (const LabelScript& l : z.labels)
      for (const Step& st : l.steps) taps = taps || st.kind == Step::ArmTap;
    if (taps) view.add("clickmc", w && given(w->tap) ? std::string(w->tap) : zoomName(n));
    if (dropZooms.count(n)) view.add("hitMc", w && given(w->drop) ? w->drop : kUseHere);
    // Counts the pieces as they are checked; the total is compared with the names given in the
    // words below.
    int i = 0;
    for (const std::string& piece : z.puzzle.pieceNames()) {
      (void)piece;
      ++i;
      // The same choice as in pieceName(): a name from the words if there is one, else the default
      // by grid place or kind of puzzle.
      bool own = w && i <= kNamedPieces && given(w->pieces[size_t(i - 1)]);
      view.add("piece c" + std::to_string(i),
               own ? std::string(w->pieces[size_t(i - 1)]) : pieceDefault(z.puzzle, w ? w->columns : 0, i, english));
    }
    // Holds the position of the last name given, not how many there are: names at 1 and 4 give 4,
    // which is a fault for a puzzle of 3 pieces.
    int named = 0;
    for (int j = 0; w && j < kNamedPieces; ++j)
      if (given(w->pieces[j])) named = j + 1;
    if (named > i)
      faults.push_back(view.where + ": " + std::to_string(named) + " piece names for " + std::to_string(i) +
                       " pieces");
    // Offered items share the view with its pieces and buttons, so their names must differ from
    // those as well.
    for (int k : z.offers()) view.add("item obj" + std::to_string(k) + "_0", item(k));
  }
  for (int f = 1; f < int(d.inspectionViews.size()); ++f) {
    const InspectionView& v = d.inspectionViews[size_t(f)];
    const InspectedWords* w = inspectedWords(d, f);
    // The frame number is the index into the item table, and the item found there supplies the
    // fallback names below.
    int shown = f < int(d.inWinItems.size()) ? d.inWinItems[size_t(f)] : 0;
    ViewCheck view{room + ", inspected item " + std::to_string(shown), {}, faults};
    view.add("CloseBtn", kClose);
    if (v.tap) view.add("clickmc", w && given(w->tap) ? std::string(w->tap) : item(shown));
    if (dropFrames.count(f)) view.add("hitMc", w && given(w->drop) ? std::string(w->drop) : item(shown));
    for (const LabelScript& l : v.labels)
      for (const Step& st : l.steps)
        for (int k : st.items) view.add("item obj" + std::to_string(k) + "_0", item(k));
  }
  return faults;
}

}  // namespace engine
