// RoomContext: what the systems of a room (navigation, the inventory, the inspection window,
// the outlines, the zoom-view scripts) share besides the state they act on: the room's data and
// level clip, the one input switch, sounds, time, the owner every handler and delay belongs to,
// faults and the trace, the host's hooks, the event flags, and telling the host once an action
// changed what the room remembers. The room (room.h) makes one and hands it to each system.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/host.h"
#include "engine/room_data.h"
#include "engine/room_state.h"
#include "platform/clip.h"
#include "platform/owner.h"
#include "platform/runtime.h"

namespace engine {

class RoomContext {
 public:
  // `inputSwitch` is the one input switch of the game (the main timeline): the room blocks and
  // restores pointer input on it directly.
  RoomContext(const RoomData& data, platform::ClipPtr levelClip, RoomHost& host,
              platform::Clip& inputSwitch, platform::Runtime& rt, RoomState& state);
  RoomContext(const RoomContext&) = delete;
  RoomContext& operator=(const RoomContext&) = delete;

  const RoomData& data() const { return data_; }
  platform::Clip& levelClip() const { return *levelClip_; }
  platform::Clip* levelChild(const char* name) const;  // reports a missing one
  // The input switch's clip: everything the player sees hangs below it.
  platform::Clip& mainTimeline() const { return input_; }
  platform::Runtime& runtime() const { return rt_; }
  RoomHost& host() const { return host_; }
  const platform::Owner& owner() const { return owner_; }
  // The one glow: green, marking the piece or tile last chosen.
  const platform::Glow& glow() const { return glow_; }

  // Blocks and restores all pointer input: one switch, not a counter.
  void blockInput() { input_.setInputEnabled(false); }
  void restoreInput() { input_.setInputEnabled(true); }
  void playSound(const char* name) { host_.playRoomSound(name); }
  // One line for a player who cannot see (through the focus's speech): `english` in the
  // player's language, its blanks filled.
  void say(std::string_view english,
           std::initializer_list<std::pair<std::string_view, std::string_view>> blanks = {});
  // Item k's short name in the player's language.
  std::string itemName(int k) const;
  // A fault of the assets or the tables, reported with the level's number.
  void fault(const std::string& what) const;
  void trace(const std::string& line) { host_.trace(line); }

  // --- the event flags (HIT_ID_ARR) and pickups -----------------------------------------
  int flag(int id) const;
  bool taken(int k) const;
  void setFlag(int id);

  // What the room remembers changed: the host hears it once the action ends (RoomHost::
  // progressMade). An action is whatever runs inside a Batch (a pickup, a use and the frame
  // scripts it sets off); a change outside one is an action of its own.
  void progress();
  class Batch {
   public:
    explicit Batch(RoomContext& ctx) : ctx_(ctx) { ++ctx_.batches_; }
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    RoomContext& ctx_;
  };

  // Ends everything the room scheduled or attached (its controller is being dropped).
  void revoke() { owner_.revoke(); }
  bool silenced() const { return owner_.revoked(); }

 private:
  const RoomData& data_;
  platform::ClipPtr levelClip_;
  RoomHost& host_;
  platform::Clip& input_;
  platform::Runtime& rt_;
  RoomState& state_;
  int batches_ = 0;          // open Batches
  bool progressed_ = false;  // a change inside them, not yet told
  const platform::Glow glow_{{0, 1, 0, 1}, 2, 8, 8, 5, 2, false, false};
  platform::Owner owner_;
};

}  // namespace engine
