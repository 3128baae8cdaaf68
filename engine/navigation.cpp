// Walls and zoom views: the direction buttons, a wall's entry, hotspots and their completion,
// opening and closing zoom views.
#include "engine/navigation.h"

#include "engine/inspection.h"
#include "engine/tables.h"

namespace engine {

using platform::Clip;
using platform::PointerKind;

namespace {

// Counts the conditions whose flag or taken entry is exactly 1 and needs the count to equal the
// list's length: two met out of three gives false. An n outside the completion table is false too.
bool conditionsHold(const RoomState& s, const RoomData& d, int n) {
  if (n < 1 || n >= int(d.completion.size())) return false;
  const auto& conds = d.completion[size_t(n)];
  // An id of 0 or less, or past the table's end, reads as 0, so such a condition can't be met and
  // keeps its zoom unfinished.
  auto value = [&](int id, const std::vector<int>& table) {
    return id > 0 && id < int(table.size()) ? table[size_t(id)] : 0;
  };
  size_t met = 0;
  for (const Condition& c : conds)
    if (value(c.id, c.kind == Condition::Flag ? s.flags : s.taken) == 1) ++met;
  // The test for zero keeps a zoom with an empty condition list from counting as finished, since 0
  // == 0 would otherwise pass.
  return met != 0 && met == conds.size();
}

// Shared by open() and reopen(). Bringing the clip to the front changes its child index, so back()
// needs the index saved beforehand to undo it.
void openHotspot(Clip& m) {
  m.setButtonMode(false);
  m.gotoAndStop(2);
  if (Clip* sc = m.parent()) sc->bringToFront(&m);
}

}  // namespace

// Works on a copy and leaves the state untouched, applying the same test as checkFinished(). Scene
// frames 2 to 4 select scenes[0] to scenes[2]; with another frame or an open zoom the flags come
// back unchanged.
std::vector<int> finishedOnEntry(const RoomState& s, const RoomData& d) {
  std::vector<int> out = s.finished;
  if (s.openZoom != 0 || s.sceneFrame < 2 || s.sceneFrame > 4) return out;
  auto [first, last] = d.scenes[size_t(s.sceneFrame - 2)];
  for (int n = first; n <= last && n < int(out.size()); ++n)
    if (conditionsHold(s, d, n)) out[size_t(n)] = 1;
  return out;
}

Clip* Navigation::wallClip() const {
  // The wall's number is one less than the scene frame: frame 3 gives Clip2.
  return ctx_.levelClip().child("Clip" + std::to_string(state_.sceneFrame - 1));
}

void Navigation::bindButtons() {
  Clip& level = ctx_.levelClip();
  // The null at index 0 lets the Button values 1 to 4 index the array directly.
  buttons_ = {nullptr, level.childPtr("RightBtn"), level.childPtr("LeftBtn"), level.childPtr("UpBtn"),
              level.childPtr("DownBtn")};
}

void Navigation::armButtons() {
  for (int i = Right; i <= Down; ++i) {
    auto& b = buttons_[size_t(i)];
    if (!b) continue;
    b->arm(ctx_.owner(), "BTN_PROC_ARR", [this, i](const platform::PointerEvent&) { press(i); });
  }
}

void Navigation::showButtons() {
  // The table's columns count from 0 and the buttons from 1, hence i - 1: Left (2) reads column 1.
  for (int i = Right; i <= Up; ++i)
    if (buttons_[size_t(i)])
      buttons_[size_t(i)]->setVisible(state_.openZoom == 0 &&
                                      state_.buttonsShown[size_t(state_.sceneFrame)][size_t(i - 1)] == 1);
  if (buttons_[Down]) buttons_[Down]->setVisible(state_.openZoom >= 1);
  if (Clip* close = ctx_.levelClip().child("CloseBtn")) {
    // Hidden on every view change, unless the window could then never be closed again.
    close->setVisible(window_.closeButtonStaysShown());
    close->arm(ctx_.owner(), "CLOSE_BTN_FUN", [this](const platform::PointerEvent&) { window_.close(); });
  }
}

// Lasts only until the next showButtons(), which sets the visibility of both again.
void Navigation::hideSideButtons() {
  for (int i : {Right, Left})
    if (buttons_[size_t(i)]) buttons_[size_t(i)]->setVisible(false);
}

std::vector<Clip*> Navigation::shownButtons() const {
  std::vector<Clip*> out;
  for (int i = Right; i <= Down; ++i)
    if (Clip* b = buttons_[size_t(i)].get(); b && b->visibleOnStage()) out.push_back(b);
  return out;
}

void Navigation::press(int button) {
  if (button == Right || button == Left) {
    // Cleared before the jump, because enterWall() reopens a view instead of wiring hotspots while
    // openZoom is above 0.
    state_.openZoom = 0;
    const std::string& label = state_.buttonTargets[size_t(state_.sceneFrame)][size_t(button - 1)];
    if (label.empty()) {
      ctx_.fault("the direction button " + std::to_string(button) + " of scene frame " +
                 std::to_string(state_.sceneFrame) + " leads nowhere");
      return;
    }
    ctx_.levelClip().gotoAndStop(label);
  } else if (button == Down) {
    back();
  }
}

void Navigation::enterWall(int s) {
  Clip& level = ctx_.levelClip();
  level.gotoAndStop("a" + std::to_string(s));
  // Read back from the clip after the jump; showButtons() and wallClip() below both depend on the
  // new value.
  state_.sceneFrame = level.currentFrame();
  showButtons();
  Clip* wall = wallClip();
  if (!wall) {
    ctx_.fault("scene frame " + std::to_string(state_.sceneFrame) + " has no Clip" + std::to_string(s));
  } else if (state_.openZoom > 0) {
    // The saved state holds the zoom's number, so the clip is looked up afresh on this wall; if it
    // is absent the pointer is null, which reopen() handles.
    state_.openHotspot = wall->childPtr("m" + std::to_string(state_.openZoom));
    reopen();
  } else {
    auto [first, last] = ctx_.data().scenes[size_t(s - 1)];
    wireHotspots(*wall, first, last);
  }
}

void Navigation::wireHotspots(Clip& wall, int first, int last) {
  if (state_.openZoom != 0) return;
  for (int n = first; n <= last; ++n) {
    Clip* m = wall.child("m" + std::to_string(n));
    if (!m) {
      ctx_.fault(wall.path() + " has no hotspot m" + std::to_string(n));
      continue;
    }
    m->stop();
    // Where the hotspot stands among its siblings now: it comes back there when its view
    // closes. Kept per zoom, since a handler armed once is never armed again.
    hotspotIndex_[n] = wall.childIndex(m);
    // Must come before the test below, so that a hotspot whose conditions have just come to hold
    // is disarmed on this same entry. The flag is only ever set here, never cleared.
    checkFinished(n);
    if (state_.finished[size_t(n)] == 0) {
      m->arm(ctx_.owner(), "ZOOM_PRESS_FUN",
             [this, n](const platform::PointerEvent& e) { open(n, *e.current); });
    } else {
      m->disarm(ctx_.owner(), "ZOOM_PRESS_FUN");
    }
  }
}

void Navigation::checkFinished(int n) {
  if (conditionsHold(state_, ctx_.data(), n)) state_.finished[size_t(n)] = 1;
}

void Navigation::open(int n, Clip& m) {
  // The other hotspots keep their wiring under an open zoom view, but a press that reaches
  // one beside the close-up's pictures opens nothing: Down would close that one and leave
  // the first standing over the wall.
  if (state_.openZoom != 0) return;
  state_.openHotspot = m.shared_from_this();
  m.off(PointerKind::Click, ctx_.owner(), "ZOOM_PRESS_FUN");
  state_.openZoom = n;
  // The index noted at wiring is copied into the state before openHotspot() moves the clip to the
  // front. reopen() leaves the state's copy alone, so back() can still use it.
  state_.openHotspotIndex = hotspotIndex_[n];
  openHotspot(m);
  showButtons();
}

void Navigation::reopen() {
  if (!state_.openHotspot) {
    ctx_.fault("the saved zoom view " + std::to_string(state_.openZoom) + " is not in its scene");
    // Falls back to the plain wall: with openZoom at 0, showButtons() hides Down and shows the
    // wall's own buttons.
    state_.openZoom = state_.openHotspotIndex = 0;
    showButtons();
    return;
  }
  state_.openHotspot->off(PointerKind::Click, ctx_.owner(), "ZOOM_PRESS_FUN");
  openHotspot(*state_.openHotspot);
  showButtons();
}

// Closes one level per call: with a sub-view open, the zoom view stays and a second call closes
// it. With neither open it does nothing.
void Navigation::back() {
  if (state_.subView) {
    auto sub = std::move(state_.subView);
    state_.subView = nullptr;
    sub->gotoAndStop("a1");
    return;
  }
  if (!state_.openHotspot) return;
  auto m = std::move(state_.openHotspot);
  state_.openHotspot = nullptr;
  // Has to run before the index is zeroed below. A hotspot wired at index 3 goes from the front
  // back to 3, so it overlaps its siblings as before.
  if (Clip* wall = m->parent()) wall->setChildIndex(m.get(), state_.openHotspotIndex);
  state_.openZoom = state_.openHotspotIndex = 0;
  m->gotoAndStop(1);
  showButtons();
  ctx_.host().bindLevelLabels();
}

void Navigation::dumpBindings(nlohmann::json& o) const {
  // The leading empty string fills index 0, so the dumped positions match the button numbers 1 to
  // 4.
  nlohmann::json vis = nlohmann::json::array({""});
  for (int i = Right; i <= Down; ++i) vis.push_back(clipPath(buttons_[size_t(i)]));
  o["GME_VIS_BTNARR"] = vis;
}

}  // namespace engine
