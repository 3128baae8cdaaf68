// The inventory: the panel and its pages, picking items up, dragging an icon out and using
// the item where its use record allows. A system of the room (room.h) over its state.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/room_context.h"
#include "engine/room_state.h"
#include "platform/clip.h"

namespace engine {

class InspectionWindow;

class Inventory {
 public:
  Inventory(RoomState& state, RoomContext& ctx, InspectionWindow& window)
      : state_(state), ctx_(ctx), window_(window) {}

  // --- panel and pickup ----------------------------------------------------------------
  // The panel's content CONT_MC and the flying copy `called`, bound at level start
  // (GME_PAN_CLIP, GME_CAL_CLIP).
  void bindPanel();
  bool panelBound() const { return panel_ != nullptr; }
  void rememberHomes();  // every icon's place in the panel's first layout
  void armArrows();      // Up_Arr and Down_Arr page the panel
  void pageUp();
  void pageDown();
  // The panel's order made from the pickups (a new game: empty), then laid out.
  void rebuildFromTaken();
  void arrange();  // every held item's icon on its slot
  // The pictures obj<k>_0 of `holder` offered for pickup (hidden once taken).
  void offer(platform::Clip& holder, const std::vector<int>& items);
  // Item k leaves the panel (used up); its pickup flag stays.
  void useUp(int k);
  // Item k taken and shown in the panel, after the items already there (tools and tests).
  void give(int k);

  // --- drag and use ----------------------------------------------------------------------
  void armIcons();     // every icon reacts to a press
  void disarmIcons();  // the level's end
  // The drop targets an item of the panel would be used on now (hitMc of the open view whose
  // use record entry holds but for the overlap): what a look at the room outlines.
  std::vector<platform::Clip*> liveDropTargets() const;
  // A refused drop is flying back to its slot (input blocked meanwhile).
  bool missFlying() const { return missing_ != 0; }

  // GME_PAN_CLIP and GME_CAL_CLIP as the driver dumps them.
  void dumpBindings(nlohmann::json& out) const;

 private:
  void pickUp(int k, const platform::PointerEvent& e);  // the picture of item k tapped
  void landPickup();                                    // the picked-up item's flight lands
  void press(int k, const platform::PointerEvent& e);   // the icon of item k pressed
  void follow();                                        // each frame of a drag
  void release(const platform::PointerEvent& e);
  void endDrag();
  void detachDrag();
  // The pointer is still where the press began (within the slack a look allows): a tap.
  bool nearPress(platform::Point at) const;
  void parkProxy();
  // arrange() for every item but `flying` (0: all).
  void arrangeExcept(int flying);
  bool useItem(int k);
  // The clip entry `i` of item k's use record would play on now, or null (its view not shown,
  // its clip not at the label, the flag already set); the overlap with hitMc is not tested.
  platform::Clip* targetClip(int k, size_t i) const;
  // A refused drop at `at`: the proxy shakes there, then flies back onto the icon's slot, and
  // only then is the icon shown again.
  void missFlight(int k, platform::Point at);
  // Whether a stage point lies on another item's icon in the panel.
  bool overOtherIcon(platform::Point p) const;
  void shake(int step, double x0);
  void flyBack();
  // The refused icon back in its slot and the proxy parked; `early`: cut short by a new press
  // (input is on already).
  void landMiss(bool early);

  RoomState& state_;
  RoomContext& ctx_;
  InspectionWindow& window_;
  platform::ClipPtr panel_;  // CONT_MC
  platform::ClipPtr proxy_;  // `called`: the copy that flies and follows the pointer
  std::map<int, platform::Point> homes_;  // each icon's place in the panel's first layout
  int dragged_ = 0;                       // the item whose icon is being dragged
  int missing_ = 0;                       // the item whose refused drop is flying back
  int flying_ = 0;                        // the item picked up whose flight has not landed
  // The pressed icon is an inspected item's and the pointer has not wandered yet: letting go
  // opens its window.
  bool tapOpens_ = false;
  platform::Point pressAt_{};
};

}  // namespace engine
