/*
 * Passes a room's speech, faults and changes on to the stage and the host, and guards reads of its
 * state. Reading a flag or pickup number out of range gives 0 or false, while setting such a flag
 * reports a fault. A newly set flag goes through progress(), which tells the host at once or,
 * while a Batch is open, waits until the last one closes. Once the owner is revoked, neither
 * speech nor progress goes out.
 */
#include "engine/room_context.h"

#include "platform/catalogue.h"
#include "platform/stage.h"

namespace engine {

RoomContext::RoomContext(const RoomData& data, platform::ClipPtr levelClip, RoomHost& host,
                         platform::Clip& inputSwitch, platform::Runtime& rt, RoomState& state)
    : data_(data), levelClip_(std::move(levelClip)), host_(host), input_(inputSwitch), rt_(rt), state_(state) {}

void RoomContext::say(std::string_view english,
                      std::initializer_list<std::pair<std::string_view, std::string_view>> blanks) {
  if (owner_.revoked()) return;
  rt_.focus().say(platform::fill(rt_.stage().catalogue().tr(english), blanks));
}

std::string RoomContext::itemName(int k) const {
  const auto& names = data_.itemNames;
  if (k < 1 || k >= int(names.size())) return {};
  return rt_.stage().catalogue().tr(names[size_t(k)]);
}

void RoomContext::fault(const std::string& what) const {
  rt_.stage().reportError("level " + std::to_string(data_.level) + ": " + what);
}

platform::Clip* RoomContext::levelChild(const char* name) const {
  platform::Clip* c = levelClip_->child(name);
  if (!c)
    fault(std::string("the level clip has no ") + name + " on frame " +
          std::to_string(levelClip_->currentFrame()));
  return c;
}

int RoomContext::flag(int id) const {
  return id > 0 && id < int(state_.flags.size()) ? state_.flags[size_t(id)] : 0;
}

bool RoomContext::taken(int k) const {
  return k > 0 && k < int(state_.taken.size()) && state_.taken[size_t(k)];
}

void RoomContext::setFlag(int id) {
  if (id > 0 && id < int(state_.flags.size())) {
    if (state_.flags[size_t(id)] == 1) return;  // a start mark sets its stage flag again: nothing new
    state_.flags[size_t(id)] = 1;
    progress();
  } else {
    fault("event flag " + std::to_string(id) + " is outside 1.." + std::to_string(data_.flags));
  }
}

void RoomContext::progress() {
  if (batches_ > 0) {
    progressed_ = true;
    return;
  }
  if (!silenced()) host_.progressMade();
}

RoomContext::Batch::~Batch() {
  // Only the outermost Batch reports, so three flags set in one pickup make one call. By then
  // batches_ is 0, so progress() reaches the host instead of setting the mark again.
  if (--ctx_.batches_ > 0 || !ctx_.progressed_) return;
  ctx_.progressed_ = false;
  ctx_.progress();
}

}  // namespace engine
