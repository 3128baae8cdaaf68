// The room as a whole: its state and systems, wired to one another, and what its controller
// asks of it.
#include "engine/room.h"

#include <algorithm>

#include "engine/room_puzzles.h"
#include "engine/state_keys.h"

namespace engine {

// Members are built in the order room.h declares them, whatever the order written here. Each
// system takes references to ones declared before it, and zoomScripts_ dereferences puzzles_, so
// moving a declaration can hand out something not yet built.
Room::Room(const RoomData& data, platform::ClipPtr levelClip, RoomHost& host,
           platform::Clip& inputSwitch, platform::Runtime& rt)
    : ctx_(data, std::move(levelClip), host, inputSwitch, rt, state_),
      window_(state_, ctx_),
      navigation_(state_, ctx_, window_),
      inventory_(state_, ctx_, window_),
      outlines_(state_, ctx_, navigation_, inventory_, window_),
      focus_(state_, ctx_, navigation_, inventory_, window_),
      puzzles_(std::make_unique<RoomPuzzles>(state_, ctx_, inventory_, outlines_, focus_)),
      zoomScripts_(state_, ctx_, navigation_, inventory_, *puzzles_) {
  // Runs last because it needs the room data through ctx_; the systems already hold state_ by
  // reference and so see the start values.
  reset();
}

// Defined here, where room_puzzles.h is included: the header only forward-declares RoomPuzzles,
// and unique_ptr needs the whole type to delete it.
Room::~Room() {
  outlines_.clear();
  ctx_.revoke();  // nothing of this room runs after this
}

void Room::silence() {
  outlines_.clear();
  ctx_.revoke();
}

void Room::reset() { resetRoom(state_, data()); }

void Room::enterWall(int s) {
  navigation_.enterWall(s);
  zoomScripts_.wireWall(s);
  ctx_.host().wireHintAndHome();
}

void Room::prepareForPlay() {
  window_.closeAtStart();
  navigation_.bindButtons();
  window_.bindLabels([this](int frame, platform::Clip& view) { zoomScripts_.attachInspectedView(frame, view); });
  navigation_.showButtons();
  navigation_.armButtons();
  inventory_.armArrows();
}

void Room::bindPanel() {
  inventory_.bindPanel();
  window_.bind();
  inventory_.armIcons();
  inventory_.rememberHomes();
  outlines_.watchPresses([this](const platform::PointerEvent& e) { return zoomScripts_.answers(e); });
  zoomScripts_.watchAnswers();
  focus_.listen();
}

// The engine:: prefix is needed, since the member's own name hides the free function.
void Room::writeSaved(platform::Store& store) const { engine::writeSaved(state_, data(), store); }

bool Room::savedDiffers(const platform::Store& store, std::initializer_list<std::string_view> except) const {
  return engine::savedDiffers(state_, data(), store, except);
}

std::optional<std::string> Room::checkSaved(const platform::Store& store) const {
  return readSaved(store, data());
}

// Same reader as checkSaved, but given the state to fill; without that pointer it only reports.
std::optional<std::string> Room::loadSaved(const platform::Store& store) {
  return readSaved(store, data(), &state_);
}

void Room::dump(nlohmann::json& o, bool storedOnly) const {
  dumpState(state_, data(), o, storedOnly);
  if (storedOnly) return;
  navigation_.dumpBindings(o);
  inventory_.dumpBindings(o);
  window_.dumpBindings(o);
  zoomScripts_.dumpBindings(o);
}

// The view holds references into this room, so it must not outlive it.
RoomView Room::view() const { return RoomView(*this); }

// Zoom numbers index the table directly and slot 0 is never read: with 5 entries, zooms 1 to 4 can
// be finished, while 0 and 5 give false.
bool RoomView::finished(int zoom) const {
  const auto& done = s_.finished;
  return zoom > 0 && zoom < int(done.size()) && done[size_t(zoom)] == 1;
}

bool RoomView::inPanel(int k) const {
  const auto& order = panel();
  return std::find(order.begin(), order.end(), k) != order.end();
}

}  // namespace engine
