// The locks of the zoom views: digit wheels and tap sequences, armed by a view's ArmLock step
// and solved from the room's descriptions (zoom.h). One part of a Room (room.h).
#pragma once

#include <map>
#include <string>

#include "engine/zoom.h"
#include "platform/clip.h"

namespace engine {

class Room;

class Locks {
 public:
  explicit Locks(Room& room);

  // Sequence locks' counters and last tapped piece, by the lock's field prefix.
  struct SequenceState {
    int clicks = 0;          // <prefix>CLICK_COUNT
    int hits = 0;            // <prefix>ORDER_COUNT
    platform::ClipPtr last;  // <prefix>ORDER_CLIP
  };
  const SequenceState& sequence(const std::string& prefix) const;

  void arm(platform::Clip& interior, const ZoomView& z);  // every wheel or piece back to frame 1
  void NUM_CHANGE_FUN(int n, platform::Clip& wheel);
  void ORDER_CLICK(int n, int pieceNum, platform::Clip& piece);  // piece c<pieceNum>

 private:
  void armWheels(platform::Clip& interior, const ZoomView& z);
  void armSequence(platform::Clip& interior, const ZoomView& z);
  void disarmPieces(platform::Clip& interior, int count, const std::string& handler);

  Room& room_;
  std::map<std::string, SequenceState> sequences_;
};

}  // namespace engine
