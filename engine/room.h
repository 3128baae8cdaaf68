// Room: what every room shares, composed of its parts: navigation (scenes and zoom views), the
// inventory (panel, pickup, drag and use), the inspection window and the locks, with the
// event flags and the zoom-view scripts that tie them together. The level controller
// (lifecycle/level.h) builds on it; each room gives its data (room_data.h, zoom.h).
#pragma once

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/host.h"
#include "engine/inspection.h"
#include "engine/inventory.h"
#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/puzzles.h"
#include "engine/room_data.h"
#include "platform/assets.h"
#include "platform/runtime.h"
#include "platform/services.h"

namespace engine {

class Room {
 public:
  Room(const RoomData& data, platform::ClipPtr levelClip, RoomHost& host,
       platform::Runtime& rt, platform::Services services);
  virtual ~Room();
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;

  const RoomData& data() const { return data_; }

  // --- the parts, each with its own state ----------------------------------------------
  Navigation navigation;
  Inventory inventory;
  InspectionWindow inspection;
  Locks locks;
  Puzzles puzzles;  // switch grids, tile swaps and spot searches

  // --- story ---------------------------------------------------------------------------
  std::vector<int> HIT_ID_ARR;  // 1..flags
  platform::Glow glow{{0, 1, 0, 1}, 2, 8, 8, 5, 2, false, false};
  int flag(int id) const { return id > 0 && id < int(HIT_ID_ARR.size()) ? HIT_ID_ARR[id] : 0; }
  bool taken(int k) const { return inventory.taken(k); }
  void setFlag(int id);

  // --- the input switch ----------------------------------------------------------------
  void DisabledFunc();
  void EnabledFunc();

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

  // --- what the parts share --------------------------------------------------------------
  platform::Clip& levelClip() const { return *levelClip_; }
  platform::Clip* levelChild(const char* name) const;  // reports a missing one
  RoomHost& host() const { return host_; }
  platform::Runtime& runtime() const { return rt_; }
  const platform::Owner& owner() const { return owner_; }
  const ZoomView* zoomView(int n) const;
  void fault(const std::string& what) const;

 protected:
  void runSteps(platform::Clip& clip, const std::string& label, const std::vector<Step>& steps,
                const ZoomView* zoom);
  void armTap(platform::Clip& clip, const TapHandler& tap, const std::string& name);
  void sceneStateDoor(const ZoomView& z, platform::Clip& hotspot);
  void hideTakenPictures(platform::Clip& holder, const std::vector<int>& items);

  const RoomData& data_;
  RoomHost& host_;
  platform::Runtime& rt_;
  platform::Services svc_;
  platform::ClipPtr levelClip_;
  // Declared last so that it is destroyed first: nothing of this room runs after that.
  platform::Owner owner_;
};

// What a room's descriptions bind in the assets below the level clip at `levelPath`.
std::vector<platform::Binding> roomBindings(const RoomData& room, const std::string& levelPath);

// A clip field as the driver dumps it: the clip's path, or null.
inline nlohmann::json clipPath(const platform::ClipPtr& c) {
  return c ? nlohmann::json(c->path()) : nlohmann::json(nullptr);
}

// OBJECT_PROC_ARR[k] as the driver dumps it.
nlohmann::json useRecordTable(const UseRecord& r);

}  // namespace engine
