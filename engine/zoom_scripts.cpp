// The zoom-view template: wiring, scene-state and view scripts, label roles, the tap
// handler and the exit door, all run from the room's descriptions (zoom.h); the ArmLock step
// hands over to the zoom's puzzle (puzzles/).
#include "engine/zoom_scripts.h"

#include <algorithm>

#include "engine/inventory.h"
#include "engine/navigation.h"
#include "engine/room_puzzles.h"
#include "engine/sounds.h"
#include "engine/tables.h"

namespace engine {

using platform::Clip;
using platform::PointerKind;

namespace {
// In milliseconds: the pause between reaching the exit interior's last label and stepping back out
// of the close-up.
constexpr double kExitCloseDelay = 120;
}  // namespace

// The result follows label order, then step order, and keeps repeats. It is worked out afresh from
// the EndMark steps at each call, so the room lists its offered items in one place.
std::vector<int> ZoomView::offers() const {
  std::vector<int> out;
  for (auto& l : labels)
    for (auto& s : l.steps)
      if (s.kind == Step::EndMark) out.insert(out.end(), s.items.begin(), s.items.end());
  return out;
}

// One slot more than there are zooms, so that zoom n sits at index n. Slot 0 stays null, as does
// each slot whose hotspot has not been wired.
ZoomScripts::ZoomScripts(RoomState& state, RoomContext& ctx, Navigation& navigation, Inventory& inventory,
                         RoomPuzzles& puzzles)
    : state_(state),
      ctx_(ctx),
      navigation_(navigation),
      inventory_(inventory),
      puzzles_(puzzles),
      hotspots_(size_t(ctx.data().zooms) + 1) {}

// The table is indexed by zoom number and may have gaps: an entry left at its default n of 0 does
// not match its index and reads as no description, just like a number out of range.
const ZoomView* ZoomScripts::zoomView(int n) const {
  const RoomData& d = ctx_.data();
  if (n < 1 || n >= int(d.zoomViews.size()) || d.zoomViews[size_t(n)].n != n) return nullptr;
  return &d.zoomViews[size_t(n)];
}

// Walls count from 1 and the pair's last zoom is included: wall 1 with the pair {1, 4} in
// scenes[0] wires zooms 1, 2, 3 and 4. The caller must pass a wall that exists.
void ZoomScripts::wireWall(int s) {
  auto [first, last] = ctx_.data().scenes[size_t(s - 1)];
  for (int n = first; n <= last; ++n) wire(n);
}

// Z_<n>_FUN: the hotspot's two frames get their scripts.
void ZoomScripts::wire(int n) {
  Clip* wall = navigation_.wallClip();
  Clip* m = wall ? wall->child("m" + std::to_string(n)) : nullptr;
  if (!m) {
    ctx_.fault("scene " + std::to_string(state_.sceneFrame - 1) + " has no hotspot m" + std::to_string(n) +
               " to wire");
    return;
  }
  // Kept before the scripts are attached, because both of them start from hotspots_[n] and
  // attaching may run one at once.
  hotspots_[size_t(n)] = m->shared_from_this();
  m->setLabelScript("a1", ctx_.owner(), [this, n] { sceneState(n); });
  m->setLabelScript("a2", ctx_.owner(), [this, n] { viewScript(n); });
}

// Pictures are hidden here and not shown again. An item without a picture obj<k>_0 in this holder
// is skipped without a fault.
void ZoomScripts::hideTakenPictures(Clip& holder, const std::vector<int>& items) {
  for (int k : items)
    if (ctx_.taken(k))
      if (Clip* pic = holder.child("obj" + std::to_string(k) + "_0")) pic->setVisible(false);
}

// Z_<n>_CLIP_FUN_1: the hotspot as it stands in the wall, its indicator chosen by the flags.
void ZoomScripts::sceneState(int n) {
  // Callers outside the class may pass a number with no zoom behind it, or one whose wall is not
  // wired yet; both end quietly here.
  Clip* m = n > 0 && n < int(hotspots_.size()) ? hotspots_[size_t(n)].get() : nullptr;
  if (!m) return;
  m->gotoAndStop("a1");
  const ZoomView* z = zoomView(n);
  if (!z) return;
  // The door has an indicator with rules of its own, so neither the flag list nor the hotspot
  // pictures below apply to it.
  if (z->door) {
    sceneStateDoor(*z, *m);
    return;
  }
  if (!z->indicator.empty()) {
    Clip* ind = m->child("m" + std::to_string(n) + "_2");
    if (!ind) {
      ctx_.fault(m->path() + " has no indicator m" + std::to_string(n) + "_2");
      return;
    }
    // The list is searched from the front and stops at the first set flag, so the most advanced
    // stage must come first. For {9, "a3"}, {8, "a2"}: flag 8 alone gives "a2", both give "a3",
    // neither gives "a1".
    std::string label = "a1";
    for (auto& [f, l] : z->indicator)
      if (ctx_.flag(f) == 1) {
        label = l;
        break;
      }
    ind->gotoAndStop(label);
    hideTakenPictures(*ind, z->offers());
  }
  hideTakenPictures(*m, z->hotspotItems);
}

// Z_<n>_CLIP_FUN_2: the zoom view open; its interior's labels get their scripts.
void ZoomScripts::viewScript(int n) {
  Clip* m = hotspots_[size_t(n)].get();
  if (!m) return;
  m->gotoAndStop("a2");
  const ZoomView* z = zoomView(n);
  Clip* interior = m->child("m" + std::to_string(n) + "_1");
  if (!z || !interior) {
    if (!interior) ctx_.fault(m->path() + " has no interior m" + std::to_string(n) + "_1");
    return;
  }
  // Needed besides the settling in runSteps, which happens just at labels that have a script: an
  // interior resting on a label without one would otherwise show its words from the start.
  settleAnswers(*interior, *z);
  attachLabels(*interior, z->labels, z, nullptr);
}

// The answering parts stand still on their first frame until tapped (a part standing only on
// some frames is made anew there, so every label puts them back).
void ZoomScripts::settleAnswers(Clip& interior, const ZoomView& z) {
  for (const Answer& a : z.answers) {
    if (Clip* part = interior.child(a.part)) part->gotoAndStop(1);
    if (Clip* says = a.says.empty() ? nullptr : interior.child(a.says)) says->setVisible(false);
  }
}

namespace {
// The English words a clip shows: its first text field's or its art's first static text.
std::string wordsOf(const Clip& c) {
  // Searches depth first and stops at the first words found. A text field gives its own text even
  // if that is empty, without a look at static art or children.
  if (c.isTextField()) return c.text();
  if (const platform::Symbol* sym = c.symbol())
    for (const platform::Placement& p : sym->items)
      if (p.kind == platform::PlacementKind::Graphics && !p.texts.empty()) return p.texts.front().text;
  for (const Clip* child : c.children())
    if (std::string w = wordsOf(*child); !w.empty()) return w;
  return {};
}
}  // namespace

// Listens on the whole level clip, so clicks from anywhere in the level reach answer(), and
// answerAt sorts out those that concern the open close-up.
void ZoomScripts::watchAnswers() {
  ctx_.levelClip().on(platform::PointerKind::Click, ctx_.owner(), "ANSWER_FUN",
                      [this](const platform::PointerEvent& e) { answer(e); });
}

// The open view's answer to a tap on e's target, and the part that gives it; null for none.
const Answer* ZoomScripts::answerAt(const platform::PointerEvent& e, Clip*& part, Clip*& interior) const {
  const ZoomView* z = zoomView(state_.openZoom);
  Clip* m = z && !z->answers.empty() ? hotspots_[size_t(state_.openZoom)].get() : nullptr;
  interior = m ? m->child("m" + std::to_string(state_.openZoom) + "_1") : nullptr;
  if (!interior) return nullptr;
  // Climbs from the tapped clip to the interior's direct child. A tap on art inside the part
  // "handle" passes that art first, then matches "handle" by name. The walk stops short of the
  // level clip, whose own ANSWER_FUN handler would otherwise count as something that reacts.
  for (Clip* c = e.target; c && c != &ctx_.levelClip(); c = c->parent()) {
    // A press on something that reacts is that thing's own.
    if (c->hasAnyHandler(platform::PointerKind::Click) || c->hasAnyHandler(platform::PointerKind::Down))
      return nullptr;
    if (c->parent() != interior) continue;
    for (const Answer& a : z->answers)
      if (a.part == c->name() && (a.label.empty() || interior->currentLabel() == a.label)) {
        part = c;
        return &a;
      }
    // This was the interior's direct child, so nothing further up can be an answering part.
    return nullptr;
  }
  return nullptr;
}

// Asks the same search as answer() but plays and changes nothing, so it can be called before the
// click is handled.
bool ZoomScripts::answers(const platform::PointerEvent& e) const {
  Clip *part = nullptr, *interior = nullptr;
  return answerAt(e, part, interior) != nullptr;
}

void ZoomScripts::answer(const platform::PointerEvent& e) {
  Clip *c = nullptr, *interior = nullptr;
  if (const Answer* found = answerAt(e, c, interior)) {
    {
      const Answer& a = *found;
      ctx_.playSound(a.sound);
      Clip* says = a.says.empty() ? nullptr : interior->child(a.says);
      // A part with a single frame has no movement to show; the sound and the word still come.
      if (c->totalFrames() >= 2) c->gotoAndStop(2);
      if (says) {
        says->setVisible(true);
        // The word shown is said too, for a player who cannot see it.
        if (std::string words = wordsOf(*says); !words.empty()) ctx_.say(words);
      }
      std::weak_ptr<Clip> weakPart = c->shared_from_this();
      std::weak_ptr<Clip> weakSays = says ? says->shared_from_this() : nullptr;
      const Clip* key = c;  // compared only, never followed: the part may be gone by then
      // Numbers the taps on one part so that an older delay cannot cut a newer answer short. With
      // a hold of 400 ms and taps at 0 and 300, the delay ending at 400 carries 1, finds 2 and
      // leaves; the one ending at 700 matches and puts the part back.
      int given = ++answers_[key];
      ctx_.runtime().clock().after(ctx_.owner(), a.holdMs, [this, key, weakPart, weakSays, given] {
        auto it = answers_.find(key);
        if (it == answers_.end() || it->second != given) return;
        // Dropping the entry keeps the map down to parts with an answer still running, and the
        // next tap counts from 1 again.
        answers_.erase(it);
        if (auto part = weakPart.lock()) part->gotoAndStop(1);
        if (auto says = weakSays.lock()) says->setVisible(false);
      });
    }
  }
}

// Views are indexed by frame, and an entry whose own frame differs counts as a gap: that item's
// view gets no scripts. The null zoom marks the labels as an inspected view's.
void ZoomScripts::attachInspectedView(int frame, Clip& view) {
  const auto& views = ctx_.data().inspectionViews;
  if (frame < int(views.size()) && views[size_t(frame)].frame == frame)
    attachLabels(view, views[size_t(frame)].labels, nullptr, &views[size_t(frame)]);
}

// The scripts refer to the room's descriptions instead of copying them, so labels, z and view must
// stay in place as long as the clip can run them. The weak pointer lets the clip go in the
// meantime.
void ZoomScripts::attachLabels(Clip& clip, const std::vector<LabelScript>& labels, const ZoomView* z,
                               const InspectionView* view) {
  for (const LabelScript& ls : labels) {
    std::weak_ptr<Clip> weak = clip.shared_from_this();
    clip.setLabelScript(ls.label, ctx_.owner(), [this, weak, &ls, z, view] {
      if (auto c = weak.lock()) runSteps(*c, ls.label, ls.steps, z, view);
    });
  }
}

void ZoomScripts::runSteps(Clip& clip, const std::string& label, const std::vector<Step>& steps,
                           const ZoomView* z, const InspectionView* view) {
  if (z) settleAnswers(clip, *z);
  // Keeps the clip alive until the last step is done, even if a jump or a script it sets off takes
  // it from the stage.
  auto self = clip.shared_from_this();
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::EntryTest:
        // The jump hands over to the target label's script, and the steps after this one are
        // skipped. With entry(4, "a5"), armTap() and flag 4 clear, the clip stops here and the tap
        // is armed.
        if (ctx_.flag(s.flag) == 1) {
          clip.gotoAndStop(s.label);
          return;
        }
        clip.gotoAndStop(label);
        break;
      case Step::Stop:
        clip.gotoAndStop(label);
        break;
      case Step::ArmTap:
        if (z && z->tap)
          armTap(clip, *z->tap, "Z_" + std::to_string(z->n) + "_CLIP_CLICK");
        else if (view && view->tap)
          armTap(clip, *view->tap, "Z_IN_WIN_CLIP_in_" + std::to_string(view->frame) + "_CLICK");
        break;
      case Step::ArmLock:
        if (z) puzzles_.arm(z->n, clip, label);
        break;
      case Step::StartMark:
        ctx_.setFlag(s.flag);
        ctx_.blockInput();
        break;
      case Step::SetFlag:
        ctx_.setFlag(s.flag);
        break;
      case Step::BlockMark:
        ctx_.blockInput();
        break;
      case Step::Restore:
        ctx_.restoreInput();
        break;
      case Step::EndMark:
        // The clip is stopped and input is back before the items are offered. An endMark() without
        // items passes on an empty list.
        clip.gotoAndStop(label);
        ctx_.restoreInput();
        inventory_.offer(clip, s.items);
        break;
      case Step::ReplayMark:
        // With the flag clear nothing happens, and the clip stays as the earlier steps left it.
        if (ctx_.flag(s.flag) == 1) clip.play();
        break;
      case Step::ClueMark:
        clip.gotoAndStop(label);
        ctx_.setFlag(s.flag);
        break;
      case Step::ClearDown:
        state_.subView = nullptr;
        break;
      case Step::ExitClose:
        clip.gotoAndStop(label);
        // The closed flag also guards against a repeat: a later visit to this label with the flag
        // set schedules nothing. In the callback the flag is set before back(), so whatever is
        // redrawn on the way out can already see it.
        if (ctx_.flag(s.flag) == 0) {
          int closed = s.flag;
          ctx_.runtime().clock().after(ctx_.owner(), kExitCloseDelay, [this, closed] {
            ctx_.setFlag(closed);
            ctx_.restoreInput();
            navigation_.back();
          });
        }
        break;
    }
  }
}

void ZoomScripts::armTap(Clip& holder, const TapHandler& tap, const std::string& name) {
  Clip* target = holder.child("clickmc");
  if (!target) {
    ctx_.fault(holder.path() + " has no clickmc to arm");
    return;
  }
  std::weak_ptr<Clip> weakHolder = holder.shared_from_this();
  // The handler copies tap and name, and disarms under the same owner and name it was armed with,
  // so one tap uses it up. If the holder is gone by then, the tap changes nothing.
  target->arm(ctx_.owner(), name, [this, weakHolder, tap, name](const platform::PointerEvent& e) {
    auto h = weakHolder.lock();
    if (!h) return;
    // Set ahead of the jump, because the label jumped to may begin with a test of this very flag.
    if (tap.setFlag) ctx_.setFlag(tap.setFlag);
    e.current->disarm(ctx_.owner(), name);
    ctx_.playSound(sounds::Open);
    if (tap.setDown) state_.subView = h;
    if (tap.play)
      h->gotoAndPlay(tap.to);
    else
      h->gotoAndStop(tap.to);
  });
}

// --- exit door -------------------------------------------------------------------------------

void ZoomScripts::sceneStateDoor(const ZoomView& z, Clip& m) {
  const ExitDoor& d = *z.door;
  Clip* ind = m.child("m" + std::to_string(z.n) + "_2");
  if (!ind) {
    ctx_.fault(m.path() + " has no indicator m" + std::to_string(z.n) + "_2");
    return;
  }
  if (ctx_.flag(d.finalUse) != 1) {
    ind->gotoAndStop("a1");
    return;
  }
  // The indicator moves to "a2" before the door is looked up, so the door is taken from the frame
  // that is to be shown.
  ind->gotoAndStop("a2");
  Clip* door = ind->child("door");
  if (!door) {
    ctx_.fault(ind->path() + " has no door");
    return;
  }
  // A door that has opened and stands open has handed over to the level end: attached again,
  // the script of the label it stands on would run once more and start a second advert pause.
  if (ctx_.flag(d.open) == 1 && (door->standsAt("a3") || door->standsAt("a4"))) return;
  std::weak_ptr<Clip> weak = door->shared_from_this();
  // Taken by reference into the door's scripts, so the host must outlive them.
  RoomHost& host = ctx_.host();
  // Chooses where the door starts: "a4" if the open flag is set, the opening played from "a2" if
  // just the closed flag is, and no move while the exit view has yet to be closed.
  door->setLabelScript("a1", ctx_.owner(), [this, weak, d] {
    auto dr = weak.lock();
    if (!dr) return;
    if (ctx_.flag(d.open) == 1)
      dr->gotoAndStop("a4");
    else if (ctx_.flag(d.closed) == 1)
      dr->gotoAndPlay("a2");
  });
  // Hands the host the open flag's number along with the news that the door is opening; the flag
  // is not set here.
  door->setLabelScript("a2", ctx_.owner(), [this, &host, d] {
    ctx_.playSound(sounds::Door);
    host.doorOpening(d.open);
  });
  door->setLabelScript("a3", ctx_.owner(), [weak, &host] {
    if (auto dr = weak.lock()) dr->gotoAndStop("a3");
    host.doorOpen();
  });
  door->setLabelScript("a4", ctx_.owner(), [weak, &host] {
    if (auto dr = weak.lock()) dr->gotoAndStop("a4");
    host.doorAlreadyOpen();
  });
}

// Starts at 1 to leave out the unused slot. A zoom that has not been wired still gets its key,
// with null as the value.
void ZoomScripts::dumpBindings(nlohmann::json& o) const {
  for (int n = 1; n < int(hotspots_.size()); ++n) o["Z_" + std::to_string(n) + "_CLIP"] = clipPath(hotspots_[size_t(n)]);
}

}  // namespace engine
