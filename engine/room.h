// Room: what every room shares. It owns the room's state (room_state.h), one value of all the
// room remembers, and the systems that act on it through a small context (room_context.h):
// navigation (walls and zoom views), the inventory (panel, pickup, drag and use), the
// inspection window, the outlines, the puzzles and the zoom-view scripts that tie them
// together. A level controller (lifecycle/level.h) owns one and hosts it (host.h); each room
// gives its data (room_data.h, zoom.h).
#pragma once

#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host.h"
#include "engine/inspection.h"
#include "engine/inventory.h"
#include "engine/navigation.h"
#include "engine/outlines.h"
#include "engine/room_context.h"
#include "engine/room_data.h"
#include "engine/room_focus.h"
#include "engine/room_state.h"
#include "engine/tables.h"
#include "engine/zoom_scripts.h"
#include "platform/assets.h"
#include "platform/runtime.h"
#include "platform/store.h"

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

  const RoomData& data() const { return ctx_.data(); }
  platform::Clip& levelClip() const { return ctx_.levelClip(); }
  platform::Clip* levelChild(const char* name) const { return ctx_.levelChild(name); }  // reports a missing one
  const platform::Owner& owner() const { return ctx_.owner(); }

  // --- the state ---------------------------------------------------------------------------
  const RoomState& state() const { return state_; }
  // The level's run, which its controller keeps (the room never reads it).
  LevelRun& run() { return state_.run; }
  int flag(int id) const { return ctx_.flag(id); }
  void setFlag(int id) { ctx_.setFlag(id); }
  // What tools and tests may read of the room in play.
  RoomView view() const;

  // --- what the level controller does with it -------------------------------------------
  // The room's start values: the player on the first wall with nothing open, every table
  // rebuilt (the level reset). The level's run and the puzzles are left alone.
  void reset();
  // The direction buttons as the level clip's current frame holds them.
  void bindButtons() { navigation_.bindButtons(); }
  // The wall s (1..3) is entered (its label's script): its hotspots, its zoom-view scripts,
  // then the host wires Hint and Home.
  void enterWall(int s);
  // Setting a level up for play: the window closed and its labels bound, the buttons shown
  // and armed, the panel's arrows armed; then, once the host has wired Hint and Home, the
  // panel, the flying copy and the window bound, the icons armed, long presses watched.
  void prepareForPlay();
  void bindPanel();
  void rebuildPanel() { inventory_.rebuildFromTaken(); }  // a new game: from the pickups
  void arrangePanel() { inventory_.arrange(); }           // a continued game: the saved order
  void disarmPanel() { inventory_.disarmIcons(); }        // the level's end
  void blockInput() { ctx_.blockInput(); }
  void restoreInput() { ctx_.restoreInput(); }
  void hideSideButtons() { navigation_.hideSideButtons(); }  // the exit door is opening
  void reveal() { outlines_.reveal(); }                       // a look at what reacts
  // Setting a stage up without playing to it (tools and tests): item k taken and shown in the
  // panel after the items already there; zoom n's scene-state script once more, as a later
  // entry of its wall runs it.
  void give(int k) { inventory_.give(k); }
  void rerunSceneState(int zoom) { zoomScripts_.sceneState(zoom); }

  // --- the store, through the key table (state_keys.h) ------------------------------------
  void writeSaved(platform::Store& store) const;
  // The store holds other values than a save would write now, the keys `except` aside.
  bool savedDiffers(const platform::Store& store, std::initializer_list<std::string_view> except) const;
  // The first fault of the stored set, or none.
  std::optional<std::string> checkSaved(const platform::Store& store) const;
  // Restores the stored fields; the fault, and nothing changed, when the set is damaged.
  std::optional<std::string> loadSaved(const platform::Store& store);

  // Every field by its name in the dump, tables in their stored shapes; `storedOnly`: the
  // stored keys alone.
  void dump(nlohmann::json& out, bool storedOnly = false) const;

  // Ends everything the room scheduled or attached (its controller is being dropped), and
  // takes its outlines off the stage.
  void silence();
  bool silenced() const { return ctx_.silenced(); }

 private:
  friend class RoomView;

  RoomState state_;
  RoomContext ctx_;
  InspectionWindow window_;
  Navigation navigation_;
  Inventory inventory_;
  Outlines outlines_;
  RoomFocus focus_;
  std::unique_ptr<RoomPuzzles> puzzles_;
  ZoomScripts zoomScripts_;
};

// What tools and tests may read of a room in play, without reaching into its systems. The
// driver's dump holds all of it and more.
class RoomView {
 public:
  explicit RoomView(const Room& room) : room_(room), s_(room.state_) {}
  int sceneFrame() const { return s_.sceneFrame; }  // 2..4
  int openZoom() const { return s_.openZoom; }      // 0: none
  bool subViewOpen() const { return s_.subView != nullptr; }
  bool finished(int zoom) const;                      // COMPLETE_ARR
  const std::vector<int>& panel() const { return s_.held; }  // newest first
  bool inPanel(int k) const;
  bool taken(int k) const { return room_.ctx_.taken(k); }
  const std::vector<int>& takenTable() const { return s_.taken; }
  int flag(int id) const { return room_.flag(id); }
  const std::vector<int>& flagTable() const { return s_.flags; }
  bool dragging() const { return s_.dragging; }
  bool panelBound() const { return room_.inventory_.panelBound(); }  // set up once
  bool windowOpen() const { return room_.window_.open(); }
  int inspectedFrame() const { return s_.windowFrame; }  // 0: none
  // What the last look at the room outlined; whether outlines show now.
  const std::vector<Outlines::Revealed>& revealed() const { return room_.outlines_.revealed(); }
  bool outlinesShowing() const { return room_.outlines_.showing(); }
  bool missFlying() const { return room_.inventory_.missFlying(); }
  const RoomData& data() const { return room_.data(); }

 private:
  const Room& room_;
  const RoomState& s_;
};

// What a room's descriptions bind in the assets below the level clip at `levelPath`.
std::vector<platform::Binding> roomBindings(const RoomData& room, const std::string& levelPath);

}  // namespace engine
