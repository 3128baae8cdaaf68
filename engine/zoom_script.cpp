// The zoom-view template: wiring, scene-state and view scripts, label roles, the tap
// handler and the exit door, all run from the room's descriptions (zoom.h); the ArmLock step
// hands over to the zoom's puzzle (puzzles/).
#include <algorithm>

#include "engine/room.h"
#include "engine/room_puzzles.h"
#include "engine/sounds.h"

namespace engine {

using platform::Clip;
using platform::PointerKind;

namespace {
// In milliseconds, on the room's clock: how long the exit interior's last label stays in view
// before the close-up shuts.
constexpr double kExitCloseDelay = 120;
}  // namespace

// Gathers the items of every EndMark step in label order, keeping duplicates: labels ending in
// endMark({3}) and endMark({5, 7}) give 3, 5, 7. Steps of other kinds add nothing, even if their
// items are filled.
std::vector<int> ZoomView::offers() const {
  std::vector<int> out;
  for (auto& l : labels)
    for (auto& s : l.steps)
      if (s.kind == Step::EndMark) out.insert(out.end(), s.items.begin(), s.items.end());
  return out;
}

// Looks the hotspot up in the scene now on stage, so that scene must be in place first. A missing
// scene or a missing m<n> ends in the same fault, and Z_CLIP[n] keeps what it held.
void Room::Z_FUN(int n) {
  Clip* sc = navigation.scene();
  Clip* m = sc ? sc->child("m" + std::to_string(n)) : nullptr;
  if (!m) {
    fault("scene " + std::to_string(navigation.GME_FRAME - 1) + " has no hotspot m" +
          std::to_string(n) + " to wire");
    return;
  }
  // Stored before the scripts are attached: both scripts find their hotspot through Z_CLIP, and
  // attaching can run the script of the label the clip already stands on.
  navigation.Z_CLIP[n] = m->shared_from_this();
  m->setLabelScript("a1", owner_, [this, n] { Z_CLIP_FUN_1(n); });
  m->setLabelScript("a2", owner_, [this, n] { Z_CLIP_FUN_2(n); });
}

void Room::hideTakenPictures(Clip& holder, const std::vector<int>& items) {
  for (int k : items)
    if (taken(k))
      if (Clip* pic = holder.child("obj" + std::to_string(k) + "_0")) pic->setVisible(false);
}

// Derives the hotspot's look from flags and taken items each time it runs, so it can be repeated
// whenever they change. A hotspot not yet wired is passed over silently.
void Room::Z_CLIP_FUN_1(int n) {
  Clip* m = navigation.Z_CLIP[n].get();
  if (!m) return;
  m->gotoAndStop("a1");
  const ZoomView* z = zoomView(n);
  if (!z) return;
  // A door zoom leaves here: its own indicator rules replace the list below, and its hotspotItems
  // are not looked at.
  if (z->door) {
    sceneStateDoor(*z, *m);
    return;
  }
  if (!z->indicator.empty()) {
    Clip* ind = m->child("m" + std::to_string(n) + "_2");
    if (!ind) {
      fault(m->path() + " has no indicator m" + std::to_string(n) + "_2");
      return;
    }
    // The first set flag wins, so later stages belong earlier in the list. With {12, "a3"}, {11,
    // "a2"} and both flags set, the label is "a3"; in the reverse order it would stay "a2".
    std::string label = "a1";
    for (auto& [f, l] : z->indicator)
      if (flag(f) == 1) {
        label = l;
        break;
      }
    ind->gotoAndStop(label);
    hideTakenPictures(*ind, z->offers());
  }
  hideTakenPictures(*m, z->hotspotItems);
}

void Room::Z_CLIP_FUN_2(int n) {
  Clip* m = navigation.Z_CLIP[n].get();
  if (!m) return;
  m->gotoAndStop("a2");
  const ZoomView* z = zoomView(n);
  Clip* interior = m->child("m" + std::to_string(n) + "_1");
  if (!z || !interior) {
    if (!interior) fault(m->path() + " has no interior m" + std::to_string(n) + "_1");
    return;
  }
  attachLabels(*interior, z->labels, z);
}

// Each script keeps a reference to its LabelScript and the bare pointer z, so the descriptions
// must outlive the clip's scripts. The clip itself is held weakly, so its own script does not keep
// it alive.
void Room::attachLabels(Clip& clip, const std::vector<LabelScript>& labels, const ZoomView* z) {
  for (const LabelScript& ls : labels) {
    std::weak_ptr<Clip> weak = clip.shared_from_this();
    clip.setLabelScript(ls.label, owner_, [this, weak, &ls, z] {
      if (auto c = weak.lock()) runSteps(*c, ls.label, ls.steps, z);
    });
  }
}

void Room::runSteps(Clip& clip, const std::string& label, const std::vector<Step>& steps,
                    const ZoomView* z) {
  // Holds the clip for the whole loop, as a step may move the timeline or run scripts that drop it
  // from the stage.
  auto self = clip.shared_from_this();
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::EntryTest:
        // A set flag skips the label's remaining steps. With entry(7, "a3") followed by armTap(),
        // flag 7 set means the jump is made and this label arms no tap.
        if (flag(s.flag) == 1) {
          clip.gotoAndStop(s.label);
          return;
        }
        clip.gotoAndStop(label);
        break;
      case Step::Stop:
        clip.gotoAndStop(label);
        break;
      case Step::ArmTap:
        // A zoom brings its own handler. Without one the clip is an inspected view, recognised by
        // being the very child in_<frame> of the inspection window.
        if (z && z->tap)
          armTap(clip, *z->tap, "Z_" + std::to_string(z->n) + "_CLIP_CLICK");
        else if (!z)
          for (auto& v : data_.inspectionViews)
            if (v.tap && inspection.GME_IW_CLIP &&
                inspection.GME_IW_CLIP->child("in_" + std::to_string(v.frame)) == &clip)
              armTap(clip, *v.tap, "Z_IN_WIN_CLIP_in_" + std::to_string(v.frame) + "_CLICK");
        break;
      case Step::ArmLock:
        if (z)
          puzzles_->arm(z->n, clip, label);
        break;
      case Step::StartMark:
        setFlag(s.flag);
        DisabledFunc();
        break;
      case Step::SetFlag:
        setFlag(s.flag);
        break;
      case Step::BlockMark:
        DisabledFunc();
        break;
      case Step::Restore:
        EnabledFunc();
        break;
      case Step::EndMark:
        clip.gotoAndStop(label);
        EnabledFunc();
        inventory.SINGLE_OBJECT_PROC_FUN(clip, s.items);
        break;
      case Step::ReplayMark:
        if (flag(s.flag) == 1) clip.play();
        break;
      case Step::ClueMark:
        clip.gotoAndStop(label);
        setFlag(s.flag);
        break;
      case Step::ClearDown:
        navigation.DOWN_CLIP = nullptr;
        break;
      case Step::ExitClose:
        clip.gotoAndStop(label);
        // With the flag already set the label just stops and no second close is scheduled. The
        // flag number is copied because the callback runs after this loop has ended.
        if (flag(s.flag) == 0) {
          int closed = s.flag;
          rt_.clock().after(owner_, kExitCloseDelay, [this, closed] {
            setFlag(closed);
            EnabledFunc();
            navigation.DOWN_SET_FUN();
          });
        }
        break;
    }
  }
}

void Room::armTap(Clip& holder, const TapHandler& tap, const std::string& name) {
  Clip* target = holder.child("clickmc");
  if (!target) {
    fault(holder.path() + " has no clickmc to arm");
    return;
  }
  std::weak_ptr<Clip> weakHolder = holder.shared_from_this();
  target->arm(owner_, name, [this, weakHolder, tap, name](const platform::PointerEvent& e) {
    auto h = weakHolder.lock();
    if (!h) return;
    // The flag is set before the jump, so that a script at the target label already sees the new
    // stage when it tests it. Zero means there is no flag to set.
    if (tap.setFlag) setFlag(tap.setFlag);
    e.current->disarm(owner_, name);
    host_.playRoomSound(sounds::Open);
    if (tap.setDown) navigation.DOWN_CLIP = h;
    if (tap.play)
      h->gotoAndPlay(tap.to);
    else
      h->gotoAndStop(tap.to);
  });
}

// --- exit door -------------------------------------------------------------------------------

void Room::sceneStateDoor(const ZoomView& z, Clip& m) {
  const ExitDoor& d = *z.door;
  Clip* ind = m.child("m" + std::to_string(z.n) + "_2");
  if (!ind) {
    fault(m.path() + " has no indicator m" + std::to_string(z.n) + "_2");
    return;
  }
  // Until the final item has been used the indicator rests at "a1", and the door inside it is
  // neither looked up nor scripted.
  if (flag(d.finalUse) != 1) {
    ind->gotoAndStop("a1");
    return;
  }
  ind->gotoAndStop("a2");
  Clip* door = ind->child("door");
  if (!door) {
    fault(ind->path() + " has no door");
    return;
  }
  // A door that has opened and stands open has handed over to the level end: attached again,
  // the script of the label it stands on would run once more and start a second advert pause.
  if (flag(d.open) == 1 && (door->standsAt("a3") || door->standsAt("a4"))) return;
  std::weak_ptr<Clip> weak = door->shared_from_this();
  // Open outranks closed: with both flags set the door goes straight to "a4", with closed alone it
  // plays its opening from "a2", and with neither it is left as it stands.
  door->setLabelScript("a1", owner_, [this, weak, d] {
    auto dr = weak.lock();
    if (!dr) return;
    if (flag(d.open) == 1)
      dr->gotoAndStop("a4");
    else if (flag(d.closed) == 1)
      dr->gotoAndPlay("a2");
  });
  // The host receives the number of the open flag; this script does not set the flag itself.
  door->setLabelScript("a2", owner_, [this, d] {
    host_.playRoomSound(sounds::Door);
    host_.doorOpening(d.open);
  });
  door->setLabelScript("a3", owner_, [this, weak] {
    if (auto dr = weak.lock()) dr->gotoAndStop("a3");
    host_.doorOpen();
  });
  door->setLabelScript("a4", owner_, [this, weak] {
    if (auto dr = weak.lock()) dr->gotoAndStop("a4");
    host_.doorAlreadyOpen();
  });
}

}  // namespace engine
