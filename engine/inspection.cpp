// The inspection window: opening an inspected item's large view, its label scripts, closing
// it, and the pickups that use the inspected item up.
#include "engine/inspection.h"

#include <algorithm>

#include "engine/tables.h"

namespace engine {

using platform::Clip;

// Until this has run, or when the level has no such child, window_ is null: open() is then false
// and press() opens nothing.
void InspectionWindow::bind() { window_ = ctx_.levelClip().childPtr("IN_WIN_PAN"); }

void InspectionWindow::closeAtStart() {
  // Looked up by name rather than through window_, so it does not depend on bind() having run.
  if (Clip* win = ctx_.levelClip().child("IN_WIN_PAN")) win->gotoAndStop("empty");
}

bool InspectionWindow::open() const { return window_ && window_->currentLabel() != "empty"; }

bool InspectionWindow::inspects(int k) const {
  const auto& items = state_.windowItems;
  // Index 0 is the placeholder and is skipped: with items {0, 7, 12}, 7 and 12 are found and 0 is
  // not.
  return k >= 1 && items.size() > 1 && std::find(items.begin() + 1, items.end(), k) != items.end();
}

void InspectionWindow::forgetPress() {
  state_.windowPressed = false;
  state_.windowFrame = 0;
}

bool InspectionWindow::press(int k) {
  forgetPress();
  for (int i = 1; i < int(state_.windowItems.size()); ++i) {
    // A closed window accepts the item's first frame; an open one accepts only the frame it shows.
    // With items {0, 7, 12} and frame 1 open, pressing 7 keeps the window, while pressing 12
    // returns false.
    if (k == state_.windowItems[size_t(i)] && !ctx_.host().homePromptOpen() && window_ &&
        (!open() || window_->currentFrame() == i)) {
      state_.windowPressed = true;
      state_.windowFrame = i;
      break;
    }
  }
  if (!state_.windowPressed) return false;
  window_->gotoAndStop(state_.windowFrame);
  if (Clip* close = ctx_.levelClip().child("CloseBtn")) close->setVisible(true);
  return true;
}

void InspectionWindow::bindLabels(std::function<void(int, Clip&)> showView) {
  Clip* win = ctx_.levelClip().child("IN_WIN_PAN");
  if (!win) return;
  // Each script captures `this` and its own copy of showView, so this object must outlive the
  // scripts attached under the owner.
  for (int i = 1; i <= ctx_.data().inspectionFrames(); ++i)
    win->setLabelScript("a" + std::to_string(i), ctx_.owner(), [this, i, showView] { showFrame(i, showView); });
}

// IN_WIN_<i>_FUN: the window stops on frame i and its view gets its scripts.
void InspectionWindow::showFrame(int i, const std::function<void(int, Clip&)>& showView) {
  Clip* win = ctx_.levelClip().child("IN_WIN_PAN");
  if (!win) return;
  // Label "a<i>" has to stand on frame i, because press() moves by number and the tables are
  // indexed by currentFrame().
  win->gotoAndStop("a" + std::to_string(i));
  Clip* view = win->child("in_" + std::to_string(i));
  if (!view) {
    ctx_.fault("the inspection window has no in_" + std::to_string(i));
    return;
  }
  showView(i, *view);
}

void InspectionWindow::close() {
  state_.windowPressed = false;
  state_.windowFrame = 0;
  if (Clip* close = ctx_.levelClip().child("CloseBtn")) close->setVisible(false);
  if (window_) window_->gotoAndStop("empty");
}

// Inventory::pickUp asks this after marking the new item taken, so that item already counts.
// Conditions {3, 4}, both of kind 0, give 0 while only 3 is taken, and the shown item once 4 is
// too. A condition of another kind is never met here.
int InspectionWindow::usedUpItem() const {
  if (!open()) return 0;
  int f = window_->currentFrame();
  if (f < 1 || f >= int(state_.windowUses.size())) return 0;
  const InspectionUse& use = state_.windowUses[size_t(f)];
  size_t met = 0;
  for (size_t j = 0; j < use.kinds.size() && j < use.refs.size(); ++j)
    if (use.kinds[j] == 0 && ctx_.taken(use.refs[j])) ++met;
  // The test for zero keeps an item without conditions from counting as used up.
  return met != 0 && met == use.kinds.size() ? state_.windowItems[size_t(f)] : 0;
}

bool InspectionWindow::closeButtonStaysShown() const {
  if (!open()) return false;
  int f = window_->currentFrame();
  if (f < 1 || f >= int(state_.windowItems.size())) return false;
  const auto& order = state_.held;
  return std::find(order.begin(), order.end(), state_.windowItems[size_t(f)]) == order.end();
}

// Inventory::useUp calls this after erasing the item from the held list; any earlier, the item
// would still count as held and the button would not be shown.
void InspectionWindow::showCloseButtonIfStuck() {
  if (!closeButtonStaysShown()) return;
  if (Clip* close = ctx_.levelClip().child("CloseBtn")) close->setVisible(true);
}

void InspectionWindow::dumpBindings(nlohmann::json& o) const {
  o["Z_IN_WIN_CLIP"] = clipPath(window_);
  o["GME_IW_CLIP"] = clipPath(window_);
}

}  // namespace engine
