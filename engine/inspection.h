// The inspection window: the large view of an inspected item, opened from its icon, closed
// with CloseBtn, and the pickups that use the inspected item up. One part of a Room (room.h).
#pragma once

#include <vector>

#include "engine/room_data.h"
#include "platform/clip.h"

namespace engine {

class Room;

class InspectionWindow {
 public:
  explicit InspectionWindow(Room& room) : room_(room) {}

  platform::ClipPtr Z_IN_WIN_CLIP, GME_IW_CLIP;
  std::vector<int> GME_IN_WIN_ARR;
  std::vector<InspectionUse> GME_IN_WIN_OBJ_ARR;
  bool GME_IN_WIN_PRESSED = false;
  int GME_IN_WIN_NUM = 0;

  void IN_WIN_PAN_FUN();
  void IN_WIN_FUN(int i);  // IN_WIN_<i>_FUN
  void CLOSE_BTN_FUN();
  void IN_WIN_OBJ_FUN();

  void reset();  // the room's start values
  bool windowOpen() const;
  // Item k's icon was pressed: opens (or keeps) its large view when k is an inspection item
  // that may be looked at now. False when the press is a drag instead.
  bool pressIcon(int k);
  // The window shows an item whose icon is gone: only CloseBtn can close it now.
  bool closeButtonStaysShown() const;
  void showCloseButtonIfStuck();

 private:
  Room& room_;
};

}  // namespace engine
