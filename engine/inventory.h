// The inventory: the panel and its pages, picking items up, dragging an icon out and using
// the item where its use record allows. One part of a Room (room.h).
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/room_data.h"
#include "platform/clip.h"

namespace engine {

class Room;

class Inventory {
 public:
  explicit Inventory(Room& room) : room_(room) {}

  int GME_TOTAL = 0;
  std::vector<int> GME_ARRAY;              // inventory order, most recent first
  std::vector<int> OBJECTTAKE_ARR;         // 1..items: the one value of row k
  std::vector<UseRecord> OBJECT_PROC_ARR;  // 1..items
  platform::ClipPtr GME_PAN_CLIP, GME_CAL_CLIP, GME_DRAG_CLIP;
  bool PAN_PRESSED = false;
  int SameCount = 0;
  bool sameHit = false;  // SAME_HIT_ARR in the store

  // --- panel and pickup ----------------------------------------------------------------
  void OBJECT_INIT_FUN();
  void SCROLL_FUN();
  void Up_Arr_FUN();
  void Down_Arr_FUN();
  void OBJECT_PROC_FUN();
  void OBJ_ARRANGE_FUN();
  void SINGLE_OBJECT_PROC_FUN(platform::Clip& holder, const std::vector<int>& items);
  void S_CLIP_FUN(int k, const platform::PointerEvent& e);  // the picture of item k
  void zoomfun1();
  void OBJECT_SPLICE_FUN(int k);

  // --- drag and use ----------------------------------------------------------------------
  void OBJECT_DRAG_FUN();
  void PAN_DOWN_FUN(int k, const platform::PointerEvent& e);  // the icon of item k
  void PAN_ENTER_FUN();
  void PAN_UP_FUN(const platform::PointerEvent& e);
  bool MC_HIT_FUN(int k);
  bool IW_HIT_FUN(int k);

  void reset();  // the room's start values
  bool taken(int k) const { return k > 0 && k < int(OBJECTTAKE_ARR.size()) && OBJECTTAKE_ARR[k]; }

 private:
  void endDrag();
  // OBJ_ARRANGE_FUN for every item but `flying` (0: all).
  void arrangeExcept(int flying);
  bool useItem(int k, const std::function<platform::Clip*(int target)>& clipFor);

  Room& room_;
  std::map<int, platform::Point> homes_;  // each icon's place in the panel's first layout
  int dragged_ = 0;                       // the item whose icon is being dragged
};

}  // namespace engine
