/*
 * Builds one puzzle run for each zoom view that has a puzzle and stands between those runs and the
 * room. The constructor walks the room's data and files each run and its fresh state under the
 * zoom number; arm later hands the view's interior to the run with that number. From then on
 * control comes back through the overrides, which pass a run's requests to the room context, the
 * inventory, the outlines or the focus.
 */
#include "engine/room_puzzles.h"

#include "engine/room_focus.h"

#include "engine/inventory.h"
#include "engine/outlines.h"
#include "engine/sounds.h"
#include "platform/catalogue.h"
#include "platform/focus.h"

namespace engine {

namespace {
constexpr double kStuckNoteMs = 2500;  // long enough to read its one line twice
}  // namespace

RoomPuzzles::RoomPuzzles(RoomState& state, RoomContext& ctx, Inventory& inventory, Outlines& outlines,
                         const RoomFocus& focus)
    : state_(state), ctx_(ctx), inventory_(inventory), outlines_(outlines), focus_(focus) {
  const RoomData& d = ctx_.data();
  for (int n = 1; n <= d.zooms && n < int(d.zoomViews.size()); ++n) {
    const ZoomView& z = d.zoomViews[size_t(n)];
    // An entry whose own number is not its index gets neither run nor state, and arm then does
    // nothing for it.
    if (z.n != n) continue;
    // A null run leaves no state behind either. The fresh state goes in after the run is made and
    // replaces whatever the map held for n.
    if (auto run = z.puzzle.run(*this, n)) {
      state_.puzzles[n] = z.puzzle.freshState();
      runs_[n] = std::move(run);
    }
  }
}

void RoomPuzzles::arm(int zoom, platform::Clip& interior, const std::string& label) {
  if (auto it = runs_.find(zoom); it != runs_.end()) it->second->arm(interior, label);
}

int RoomPuzzles::flag(int id) const { return ctx_.flag(id); }
void RoomPuzzles::setFlag(int id) { ctx_.setFlag(id); }
void RoomPuzzles::useUp(int item) { inventory_.useUp(item); }
void RoomPuzzles::blockInput() { ctx_.blockInput(); }
void RoomPuzzles::restoreInput() { ctx_.restoreInput(); }
void RoomPuzzles::playSound(const char* name) { ctx_.playSound(name); }
void RoomPuzzles::pressMark(const platform::Clip& piece) { outlines_.ripple(piece); }
void RoomPuzzles::pieceChanged(const platform::Clip& piece) { focus_.sayPiece(piece); }
void RoomPuzzles::say(const char* english) { ctx_.say(english); }
void RoomPuzzles::clearPressMarks() { outlines_.clear(); }
const platform::Glow& RoomPuzzles::glow() const { return ctx_.glow(); }
void RoomPuzzles::stuck() {
  ctx_.playSound(sounds::Stuck);
  platform::Runtime& rt = ctx_.runtime();
  std::string line = rt.stage().catalogue().tr("Still stuck: something else has to come first.");
  rt.focus().say(line);
  platform::Clip* note = ctx_.levelClip().child("stuckNote");
  // The sound and the spoken line are already out, so a level without this clip still tells the
  // player.
  if (!note) return;
  if (platform::Clip* field = note->child("line")) field->setText(line);
  note->setVisible(true);
  // Each showing takes a new number, and its timer keeps a copy. If a second note comes 1000 ms
  // after the first, the first timer fires at 2500 ms holding 1 while stuckShown_ is 2, and leaves
  // the note up; the second hides it at 3500 ms.
  int shown = ++stuckShown_;
  rt.clock().after(ctx_.owner(), kStuckNoteMs, [this, shown] {
    if (shown != stuckShown_) return;
    // Looked up again, so that the callback holds no clip pointer across the delay.
    if (platform::Clip* n = ctx_.levelClip().child("stuckNote")) n->setVisible(false);
  });
}

platform::Clock& RoomPuzzles::clock() { return ctx_.runtime().clock(); }
platform::Tweener& RoomPuzzles::tweens() { return ctx_.runtime().tweens(); }
const platform::Owner& RoomPuzzles::owner() const { return ctx_.owner(); }
void RoomPuzzles::fault(const std::string& what) const { ctx_.fault(what); }
void RoomPuzzles::trace(const std::string& line) { ctx_.trace(line); }

}  // namespace engine
