// RoomHost: what the room engine needs from whoever hosts a room. The engine declares it and
// the level layer (lifecycle/) implements it, so the engine never reaches the shell itself.
// The input switch is not here: the room is handed the switch itself (room.h).
#pragma once

#include <string>

namespace engine {

class RoomHost {
 public:
  virtual ~RoomHost() = default;

  // The shell's home prompt is open: the panel and the inspection items do not react.
  virtual bool homePromptOpen() const = 0;
  // Every entry of a wall wires Hint and Home.
  virtual void wireHintAndHome() = 0;
  // A zoom view was closed: the level clip's label scripts are attached anew, so that the
  // current wall is entered again on the next frame (its hotspots wired, their completion
  // judged).
  virtual void bindLevelLabels() = 0;

  // The exit door's steps that reach the level's end: it starts to open (the open flag D is
  // set), it stands open, and it is built again already open.
  virtual void doorOpening(int doorOpenFlag) = 0;
  virtual void doorOpen() = 0;
  virtual void doorAlreadyOpen() = 0;

  // One of the room's sounds (sounds.h) for what just happened. It never changes the button
  // sound's record, and the host may keep it silent (muted, in the background).
  virtual void playRoomSound(const char* name) = 0;

  // What the room remembers changed: an item picked up or used, an event flag set. Called
  // once per action, after all of it (the host keeps it: the level is saved).
  virtual void progressMade() {}

  // The developer's trace (never shown to the player).
  virtual void trace(const std::string&) {}
};

}  // namespace engine
