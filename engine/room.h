// Room: the state and operations that every room shares: scenes and zoom views, the
// inventory, item use, the inspection window and the zoom-view scripts. The level controller
// (lifecycle/level.h) builds on it; each room gives its data (room_data.h, zoom.h).
#pragma once

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/host.h"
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

  // --- navigation and zoom views -----------------------------------------------------
  int GME_FRAME = 2;     // scene frame 2..4
  int GME_TOPCOUNT = 0;  // open zoom view, 0 = none
  int GME_ID = 0;        // child index the open hotspot had before it came to the front
  platform::ClipPtr GME_CLIP;
  std::array<platform::ClipPtr, 5> GME_VIS_BTNARR{};  // 1..4: Right, Left, Up, Down
  std::vector<std::vector<int>> GME_BTNARR;          // rows 2..4 (0 and 1 placeholders)
  std::vector<std::vector<std::string>> GME_LBLARR;  // same shape; "" stands for 0
  platform::ClipPtr DOWN_CLIP;
  bool DOWN_PRESS = false;
  std::vector<platform::ClipPtr> Z_CLIP;  // Z_<n>_CLIP, 1..zooms
  std::map<int, int> hotspotIndex_;        // hotspot n's child index when last wired

  // --- inventory and item use --------------------------------------------------------
  int GME_TOTAL = 0;
  std::vector<int> GME_ARRAY;                  // inventory order, most recent first
  std::vector<int> OBJECTTAKE_ARR;             // 1..items: the one value of row k
  std::vector<UseRecord> OBJECT_PROC_ARR;      // 1..items
  platform::ClipPtr GME_PAN_CLIP, GME_CAL_CLIP, GME_DRAG_CLIP;
  bool PAN_PRESSED = false;
  int SameCount = 0;
  bool SAME_HIT_ARR = false;

  // --- inspection window -------------------------------------------------------------
  platform::ClipPtr Z_IN_WIN_CLIP, GME_IW_CLIP;
  std::vector<int> GME_IN_WIN_ARR;
  std::vector<InspectionUse> GME_IN_WIN_OBJ_ARR;
  bool GME_IN_WIN_PRESSED = false;
  int GME_IN_WIN_NUM = 0;

  // --- story and completion ----------------------------------------------------------
  std::vector<int> HIT_ID_ARR;         // 1..flags
  std::vector<int> COMPLETE_ARR;       // 1..zooms
  std::vector<int> ZOOM_COMPLETE_ARR;  // 1..zooms: the one value of row n
  platform::Glow glow{{0, 1, 0, 1}, 2, 8, 8, 5, 2, false, false};

  // Sequence locks' counters and last tapped piece, by the lock's field prefix.
  struct SequenceState {
    int clicks = 0;  // <prefix>CLICK_COUNT
    int hits = 0;    // <prefix>ORDER_COUNT
    platform::ClipPtr last;  // <prefix>ORDER_CLIP
  };
  std::map<std::string, SequenceState> sequences;

  // --- scene navigation and zoom views -------------------------------------------------
  void DisabledFunc();
  void EnabledFunc();
  void BTN_PROCESS_FUN();
  void BTN_VISIBLE_FUN();
  void BTN_PROC_ARR(int num);  // 1..4: Right, Left, Up, Down
  void CLIP_1_FUN() { sceneEntry(1); }
  void CLIP_2_FUN() { sceneEntry(2); }
  void CLIP_3_FUN() { sceneEntry(3); }
  void ZOOM_CALL_FUN(platform::Clip& scene, int first, int last);
  void ZOOM_CHECK_FUN(int n);
  void ZOOM_PRESS_FUN(int n, platform::Clip& hotspot);
  void ZOOM_RE_SET_FUN();
  void DOWN_SET_FUN();
  void ZOOM_SHOTS_FUN(int scene);  // ZOOM_SHOTS_FUN_1 .. _3

  // --- inventory panel and pickup ------------------------------------------------------
  void OBJECT_INIT_FUN();
  void SCROLL_FUN();
  void Up_Arr_FUN();
  void Down_Arr_FUN();
  void OBJECT_PROC_FUN();
  void OBJ_ARRANGE_FUN();
  void SINGLE_OBJECT_PROC_FUN(platform::Clip& holder, const std::vector<int>& items);
  void S_CLIP_FUN(const platform::PointerEvent& e);
  void zoomfun1();
  void OBJECT_SPLICE_FUN(int k);

  // --- item drag and use -----------------------------------------------------------------
  void OBJECT_DRAG_FUN();
  void PAN_DOWN_FUN(const platform::PointerEvent& e);
  void PAN_ENTER_FUN();
  void PAN_UP_FUN(const platform::PointerEvent& e);
  bool MC_HIT_FUN(int k);
  bool IW_HIT_FUN(int k);

  // --- inspection window -----------------------------------------------------------------
  void IN_WIN_PAN_FUN();
  void IN_WIN_FUN(int i);  // IN_WIN_<i>_FUN
  void CLOSE_BTN_FUN();
  void IN_WIN_OBJ_FUN();
  bool windowOpen() const;

  // --- zoom-view scripts -----------------------------------------------------------------
  void Z_FUN(int n);           // Z_<n>_FUN: wiring
  void Z_CLIP_FUN_1(int n);    // scene-state script
  void Z_CLIP_FUN_2(int n);    // view script
  void NUM_CHANGE_FUN(int n, platform::Clip& wheel);
  void ORDER_CLICK(int n, int pieceNum, platform::Clip& piece);  // piece c<pieceNum>

  // Rebuilds every table from the room's start values (part of the level reset).
  void resetRoomTables();
  // Every field above by its name, in the shapes the tables have (placeholders included),
  // but for the saved ones: the level controller dumps those from its table of saved keys.
  void dumpRoom(nlohmann::json& out) const;

  // The level clip (GAME_LEVEL_1 / _2 / _3).
  platform::Clip& levelClip() const { return *levelClip_; }
  int flag(int id) const { return id > 0 && id < int(HIT_ID_ARR.size()) ? HIT_ID_ARR[id] : 0; }
  bool taken(int k) const { return k > 0 && k < int(OBJECTTAKE_ARR.size()) && OBJECTTAKE_ARR[k]; }

 protected:
  void sceneEntry(int scene);
  platform::Clip* levelChild(const char* name) const;
  platform::Clip* scene() const;  // the current scene clip
  void setFlag(int id);
  void fault(const std::string& what) const;
  void runSteps(platform::Clip& clip, const std::string& label, const std::vector<Step>& steps,
                const ZoomView* zoom);
  // Attaches the scripts of an interior's (or inspected view's) labels; `zoom` is null for an
  // inspected view.
  void attachLabels(platform::Clip& clip, const std::vector<LabelScript>& labels, const ZoomView* zoom);
  void armTap(platform::Clip& clip, const TapHandler& tap, const std::string& name);
  void armWheels(platform::Clip& interior, const ZoomView& z);
  void armSequence(platform::Clip& interior, const ZoomView& z);
  void disarmPieces(platform::Clip& interior, int count, const std::string& handler);
  void sceneStateDoor(const ZoomView& z, platform::Clip& hotspot);
  void hideTakenPictures(platform::Clip& holder, const std::vector<int>& items);
  bool closeButtonStaysShown() const;
  void showCloseButtonIfStuck();
  void endDrag();
  bool useItem(int k, const std::function<platform::Clip*(int target)>& clipFor);
  const ZoomView* zoomView(int n) const;

  // The switch grids, tile swaps and spot searches (puzzles.h) and their state.
  friend class Puzzles;
  Puzzles puzzles_{*this};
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
