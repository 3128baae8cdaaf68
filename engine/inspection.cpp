// The inspection window: opening an inspected item's large view, its label scripts, closing
// it, and the pickups that use the inspected item up.
#include "engine/inspection.h"

#include <algorithm>

#include "engine/room.h"

namespace engine {

using platform::Clip;

void InspectionWindow::reset() {
  GME_IN_WIN_ARR = room_.data().inWinItems;
  GME_IN_WIN_OBJ_ARR = room_.data().inWinUses;
}

bool InspectionWindow::windowOpen() const {
  // A closed window is one standing at "empty"; a missing clip counts as closed too.
  return GME_IW_CLIP && GME_IW_CLIP->currentLabel() != "empty";
}

bool InspectionWindow::pressIcon(int k) {
  // Cleared first, so that a refused press leaves no frame number from an earlier one.
  GME_IN_WIN_PRESSED = false;
  GME_IN_WIN_NUM = 0;
  for (int i = 1; i < int(GME_IN_WIN_ARR.size()); ++i) {
    // The index i is also the item's frame. With frame 2 open, pressing the item of frame 1 is
    // refused here, which leaves PAN_DOWN_FUN() free to drag it onto the open view.
    if (k == GME_IN_WIN_ARR[i] && !room_.host().homePromptOpen() && GME_IW_CLIP &&
        (!windowOpen() || GME_IW_CLIP->currentFrame() == i)) {
      GME_IN_WIN_PRESSED = true;
      GME_IN_WIN_NUM = i;
      break;
    }
  }
  if (!GME_IN_WIN_PRESSED) return false;
  GME_IW_CLIP->gotoAndStop(GME_IN_WIN_NUM);
  if (Clip* close = room_.levelClip().child("CloseBtn")) close->setVisible(true);
  return true;
}

void InspectionWindow::IN_WIN_PAN_FUN() {
  Clip* win = room_.levelClip().child("IN_WIN_PAN");
  if (!win) return;
  for (int i = 1; i <= room_.data().inspectionFrames(); ++i)
    win->setLabelScript("a" + std::to_string(i), room_.owner(), [this, i] { IN_WIN_FUN(i); });
}

void InspectionWindow::IN_WIN_FUN(int i) {
  Clip* win = room_.levelClip().child("IN_WIN_PAN");
  if (!win) return;
  win->gotoAndStop("a" + std::to_string(i));
  Clip* view = win->child("in_" + std::to_string(i));
  if (!view) {
    room_.fault("the inspection window has no in_" + std::to_string(i));
    return;
  }
  const auto& views = room_.data().inspectionViews;
  // An entry counts only when its own frame number equals its index; a gap in the table leaves the
  // view without label scripts.
  if (i < int(views.size()) && views[i].frame == i)
    room_.attachLabels(*view, views[i].labels, nullptr);
}

void InspectionWindow::CLOSE_BTN_FUN() {
  GME_IN_WIN_PRESSED = false;
  GME_IN_WIN_NUM = 0;
  if (Clip* close = room_.levelClip().child("CloseBtn")) close->setVisible(false);
  if (GME_IW_CLIP) GME_IW_CLIP->gotoAndStop("empty");
}

void InspectionWindow::IN_WIN_OBJ_FUN() {
  if (!windowOpen()) return;
  int f = GME_IW_CLIP->currentFrame();
  if (f < 1 || f >= int(GME_IN_WIN_OBJ_ARR.size())) return;
  const InspectionUse& use = GME_IN_WIN_OBJ_ARR[f];
  // Each pickup calls this after marking its item taken. With kinds {0, 0} and refs {4, 7}, taking
  // 4 meets one of two and changes nothing; taking 7 meets both, and the inspected item is used
  // up. An empty list never uses it up, nor does a list holding another kind.
  size_t met = 0;
  for (size_t j = 0; j < use.kinds.size() && j < use.refs.size(); ++j)
    if (use.kinds[j] == 0 && room_.taken(use.refs[j])) ++met;
  if (met != 0 && met == use.kinds.size()) room_.inventory.OBJECT_SPLICE_FUN(GME_IN_WIN_ARR[f]);
}

bool InspectionWindow::closeButtonStaysShown() const {
  if (!windowOpen()) return false;
  int f = GME_IW_CLIP->currentFrame();
  if (f < 1 || f >= int(GME_IN_WIN_ARR.size())) return false;
  const auto& order = room_.inventory.GME_ARRAY;
  // The held items are searched, not the taken marks: a used-up item stays taken but has left
  // GME_ARRAY.
  return std::find(order.begin(), order.end(), GME_IN_WIN_ARR[f]) == order.end();
}

// OBJECT_SPLICE_FUN() calls this after erasing the item; any earlier, the search would still find
// it.
void InspectionWindow::showCloseButtonIfStuck() {
  if (!closeButtonStaysShown()) return;
  if (Clip* close = room_.levelClip().child("CloseBtn")) close->setVisible(true);
}

}  // namespace engine
