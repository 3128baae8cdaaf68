// The zoom-view scripts: each zoom view's wiring, scene-state and view scripts, the label
// roles and stage patterns its interior is made of, its tap handler and the exit door, all run
// from the room's descriptions (zoom.h); the inspected views' scripts the same way. They tie
// the other systems together: the flags they set and test, the items they offer, the sub-view
// Down closes, the puzzle the ArmLock step arms. A system of the room (room.h).
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/room_context.h"
#include "engine/room_state.h"
#include "engine/zoom.h"
#include "platform/clip.h"

namespace engine {

class Inventory;
class Navigation;
class RoomPuzzles;

class ZoomScripts {
 public:
  ZoomScripts(RoomState& state, RoomContext& ctx, Navigation& navigation, Inventory& inventory,
              RoomPuzzles& puzzles);

  // Wires every zoom view of wall s (1..3), in ascending zoom number.
  void wireWall(int s);
  // Zoom n's scene-state script, as its hotspot's "a1" runs it.
  void sceneState(int n);
  // The scripts of the inspected view in_<frame>, now shown in the window.
  void attachInspectedView(int frame, platform::Clip& view);

  // A tap in the open close-up that reached nothing that reacts may be one of its answers.
  void watchAnswers();
  // The open close-up answers a tap on e's target (a tap on nothing that is not one of its
  // answers is the outlines' to answer).
  bool answers(const platform::PointerEvent& e) const;

  // Z_<n>_CLIP as the driver dumps them.
  void dumpBindings(nlohmann::json& out) const;

 private:
  void wire(int n);
  void viewScript(int n);
  // Attaches the scripts of an interior's (or an inspected view's) labels.
  void attachLabels(platform::Clip& clip, const std::vector<LabelScript>& labels, const ZoomView* zoom,
                    const InspectionView* view);
  void runSteps(platform::Clip& clip, const std::string& label, const std::vector<Step>& steps,
                const ZoomView* zoom, const InspectionView* view);
  void armTap(platform::Clip& clip, const TapHandler& tap, const std::string& name);
  void sceneStateDoor(const ZoomView& z, platform::Clip& hotspot);
  void hideTakenPictures(platform::Clip& holder, const std::vector<int>& items);
  const ZoomView* zoomView(int n) const;
  void answer(const platform::PointerEvent& e);
  const Answer* answerAt(const platform::PointerEvent& e, platform::Clip*& part, platform::Clip*& interior) const;
  void settleAnswers(platform::Clip& interior, const ZoomView& z);

  RoomState& state_;
  RoomContext& ctx_;
  Navigation& navigation_;
  Inventory& inventory_;
  RoomPuzzles& puzzles_;
  std::vector<platform::ClipPtr> hotspots_;  // 1..zooms: hotspot m<n> as its wiring found it
  // Per answering part, the answers given: only a part's latest delay puts it back.
  std::map<const platform::Clip*, int> answers_;
};

}  // namespace engine
