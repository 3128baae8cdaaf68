// The inventory: the panel and its pages, picking items up, dragging an icon out and using
// the item where its use record allows. One part of a Room (room.h).
#pragma once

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

  // The drop targets an item of the panel would be used on now (hitMc of the open view whose
  // use record entry holds but for the overlap): what a look at the room outlines.
  std::vector<platform::Clip*> liveDropTargets() const;
  // A refused drop is flying back to its slot (input blocked meanwhile).
  bool missFlying() const { return missing_ != 0; }

  void reset();  // the room's start values
  bool taken(int k) const { return k > 0 && k < int(OBJECTTAKE_ARR.size()) && OBJECTTAKE_ARR[k]; }

 private:
  void endDrag();
  void detachDrag();
  void parkProxy();
  // OBJ_ARRANGE_FUN for every item but `flying` (0: all).
  void arrangeExcept(int flying);
  bool useItem(int k);
  // The clip entry `i` of item k's use record would play on now, or null (its view not shown,
  // its clip not at the label, the flag already set); the overlap with hitMc is not tested.
  platform::Clip* targetClip(int k, size_t i) const;
  // A refused drop at `at`: the proxy shakes there, then flies back onto the icon's slot, and
  // only then is the icon shown again.
  void missFlight(int k, platform::Point at);
  void shake(int step, double x0);
  void flyBack();
  // The refused icon back in its slot and the proxy parked; `early`: cut short by a new press
  // (input is on already).
  void landMiss(bool early);

  Room& room_;
  std::map<int, platform::Point> homes_;  // each icon's place in the panel's first layout
  int dragged_ = 0;                       // the item whose icon is being dragged
  int missing_ = 0;                       // the item whose refused drop is flying back
  int flying_ = 0;                        // the item picked up whose flight has not landed
};

}  // namespace engine
