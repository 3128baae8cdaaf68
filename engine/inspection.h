// The inspection window: the large view of an inspected item, opened from its icon, closed
// with CloseBtn, and the pickups that use the inspected item up. A system of the room (room.h)
// over its state.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/room_context.h"
#include "engine/room_state.h"
#include "platform/clip.h"

namespace engine {

class InspectionWindow {
 public:
  InspectionWindow(RoomState& state, RoomContext& ctx) : state_(state), ctx_(ctx) {}

  // The window IN_WIN_PAN, bound at level start (Z_IN_WIN_CLIP and GME_IW_CLIP).
  void bind();
  platform::Clip* clip() const { return window_.get(); }
  // Moves IN_WIN_PAN to "empty" (the window closed at level start).
  void closeAtStart();
  // Attaches to each of the window's labels a1..aN the script that stops it there and hands
  // its inspected view in_<i> to `showView`, which attaches the view's own scripts.
  void bindLabels(std::function<void(int frame, platform::Clip& view)> showView);

  bool open() const;
  // Item k's icon was tapped: opens (or keeps) its large view when k is an inspection item
  // that may be looked at now. False when the press is a drag instead.
  bool press(int k);
  // Item k is looked at in the window (its icon opens it on a tap).
  bool inspects(int k) const;
  // A press that may still become a drag: no window frame is chosen by it yet.
  void forgetPress();
  void close();  // CloseBtn
  // A pickup was made: the item the open window shows, when its conditions now hold and it is
  // therefore used up; 0 when none.
  int usedUpItem() const;
  // The window shows an item whose icon is gone: only CloseBtn can close it now.
  bool closeButtonStaysShown() const;
  void showCloseButtonIfStuck();

  // Z_IN_WIN_CLIP and GME_IW_CLIP as the driver dumps them.
  void dumpBindings(nlohmann::json& out) const;

 private:
  void showFrame(int i, const std::function<void(int, platform::Clip&)>& showView);

  RoomState& state_;
  RoomContext& ctx_;
  platform::ClipPtr window_;
};

}  // namespace engine
