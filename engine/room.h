// Room: what every room shares, composed of its parts: navigation (scenes and zoom views), the
// inventory (panel, pickup, drag and use), the inspection window and the zoom views' puzzles,
// with the event flags and the zoom-view scripts that tie them together. A level controller
// (lifecycle/level.h) owns one and hosts it (host.h); each room gives its data (room_data.h,
// zoom.h).
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/host.h"
#include "engine/inspection.h"
#include "engine/inventory.h"
#include "engine/navigation.h"
#include "engine/outlines.h"
#include "engine/room_data.h"
#include "engine/tables.h"
#include "platform/assets.h"
#include "platform/runtime.h"

namespace engine {

class RoomPuzzles;
class RoomView;

class Room {
 public:
  // `inputSwitch` is the one input switch of the game (the main timeline): the room blocks and
  // restores pointer input on it directly.
  Room(const RoomData& data, platform::ClipPtr levelClip, RoomHost& host,
       platform::Clip& inputSwitch, platform::Runtime& rt);
  ~Room();
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;

  const RoomData& data() const { return data_; }

  // --- the parts, each with its own state ----------------------------------------------
  Navigation navigation;
  Inventory inventory;
  InspectionWindow inspection;
  Outlines outlines;

  // --- story: the event flags HIT_ID_ARR, 1..flags ---------------------------------------
  int flag(int id) const { return id > 0 && id < int(flags_.size()) ? flags_[id] : 0; }
  bool taken(int k) const { return inventory.taken(k); }
  void setFlag(int id);
  // What the room remembers changed: the host hears it once the action ends (RoomHost::
  // progressMade). An action is whatever runs inside a Batch (a pickup, a use and the frame
  // scripts it sets off); a change outside one is an action of its own.
  void progress();
  class Batch {
   public:
    explicit Batch(Room& room) : room_(room) { ++room_.batches_; }
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Room& room_;
  };
  // The whole table, element 0 unused (saving and loading).
  std::vector<int>& flagTable() { return flags_; }
  const std::vector<int>& flagTable() const { return flags_; }
  const platform::Glow glow{{0, 1, 0, 1}, 2, 8, 8, 5, 2, false, false};

  // --- the input switch ----------------------------------------------------------------
  void DisabledFunc() { input_.setInputEnabled(false); }
  void EnabledFunc() { input_.setInputEnabled(true); }

  // --- zoom-view scripts (zoom_script.cpp) -----------------------------------------------
  void Z_FUN(int n);         // Z_<n>_FUN: wiring
  void Z_CLIP_FUN_1(int n);  // scene-state script
  void Z_CLIP_FUN_2(int n);  // view script
  // Attaches the scripts of an interior's (or inspected view's) labels; `zoom` is null for an
  // inspected view.
  void attachLabels(platform::Clip& clip, const std::vector<LabelScript>& labels,
                    const ZoomView* zoom);

  // Rebuilds every table from the room's start values (part of the level reset).
  void resetRoomTables();
  // Every field of the parts by its name, in the shapes the tables have (placeholders
  // included), but for the saved ones: the level controller dumps those from its table of
  // saved keys.
  void dumpRoom(nlohmann::json& out) const;
  // What tools and tests may read of the room in play.
  RoomView view() const;

  // --- what the parts share --------------------------------------------------------------
  platform::Clip& levelClip() const { return *levelClip_; }
  platform::Clip& mainTimeline() const { return input_; }  // the input switch's clip
  platform::Clip* levelChild(const char* name) const;  // reports a missing one
  RoomHost& host() const { return host_; }
  platform::Runtime& runtime() const { return rt_; }
  const platform::Owner& owner() const { return owner_; }
  const ZoomView* zoomView(int n) const;
  void fault(const std::string& what) const;
  // Ends everything the room scheduled or attached (its controller is being dropped), and
  // takes its outlines off the stage.
  void silence() {
    outlines.clear();
    owner_.revoke();
  }
  bool silenced() const { return owner_.revoked(); }

 private:
  void runSteps(platform::Clip& clip, const std::string& label, const std::vector<Step>& steps,
                const ZoomView* zoom);
  void armTap(platform::Clip& clip, const TapHandler& tap, const std::string& name);
  void sceneStateDoor(const ZoomView& z, platform::Clip& hotspot);
  void hideTakenPictures(platform::Clip& holder, const std::vector<int>& items);

  const RoomData& data_;
  RoomHost& host_;
  platform::Clip& input_;
  platform::Runtime& rt_;
  platform::ClipPtr levelClip_;
  std::vector<int> flags_;                              // HIT_ID_ARR
  std::unique_ptr<RoomPuzzles> puzzles_;
  int batches_ = 0;         // open Batches
  bool progressed_ = false;  // a change inside them, not yet told
  // Declared last so that it is destroyed first: nothing of this room runs after that.
  platform::Owner owner_;
};

// What tools and tests may read of a room in play, without reaching into its parts. The
// driver's dump holds all of it and more.
class RoomView {
 public:
  explicit RoomView(const Room& room) : room_(room) {}
  int sceneFrame() const { return room_.navigation.GME_FRAME; }  // 2..4
  int openZoom() const { return room_.navigation.GME_TOPCOUNT; }  // 0: none
  bool subViewOpen() const { return room_.navigation.DOWN_CLIP != nullptr; }
  bool finished(int zoom) const;                                   // COMPLETE_ARR
  const std::vector<int>& panel() const { return room_.inventory.GME_ARRAY; }  // newest first
  bool inPanel(int k) const;
  bool taken(int k) const { return room_.taken(k); }
  const std::vector<int>& takenTable() const { return room_.inventory.OBJECTTAKE_ARR; }
  int flag(int id) const { return room_.flag(id); }
  const std::vector<int>& flagTable() const { return room_.flagTable(); }
  bool dragging() const { return room_.inventory.PAN_PRESSED; }
  bool panelBound() const { return room_.inventory.GME_PAN_CLIP != nullptr; }  // set up once
  bool windowOpen() const { return room_.inspection.windowOpen(); }
  int inspectedFrame() const { return room_.inspection.GME_IN_WIN_NUM; }  // 0: none
  // What the last look at the room outlined; whether outlines show now.
  const std::vector<Outlines::Revealed>& revealed() const { return room_.outlines.revealed(); }
  bool outlinesShowing() const { return room_.outlines.showing(); }
  bool missFlying() const { return room_.inventory.missFlying(); }
  const RoomData& data() const { return room_.data(); }

 private:
  const Room& room_;
};

// What a room's descriptions bind in the assets below the level clip at `levelPath`.
std::vector<platform::Binding> roomBindings(const RoomData& room, const std::string& levelPath);

// OBJECT_PROC_ARR[k] as the driver dumps it.
nlohmann::json useRecordTable(const UseRecord& r);

}  // namespace engine
