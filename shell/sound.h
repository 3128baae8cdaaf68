// The shell's sound: the button click, which it records, and the room's sounds, both heard only
// while the player has not muted the game and the app is in front; the speaker button and the
// mute switch, kept in the preferences so that they hold across launches.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/preferences.h"
#include "platform/store.h"
#include "shell/context.h"

namespace shell {

class SystemKeys;

class ShellSound {
 public:
  ShellSound(ShellContext& ctx, const SystemKeys& keys) : ctx_(ctx), keys_(keys) {}

  // The player's choices, read once the store notices listen: the mute switch is kept there.
  void usePreferences(platform::Preferences& prefs);

  // The button sound ("Button"); its name is recorded even when nothing is heard.
  void playButton(const std::string& name);
  // A sound of the room (engine/sounds.h); it leaves the button sound's record alone.
  void playRoom(const std::string& name);
  bool muted() const { return muted_; }
  void setMuted(bool on);
  // The speaker button of the screen shown: armed, and on the frame that says how it stands.
  // It does not click: switching the sound on says so by the sound itself.
  void wireButton();

  // subSoundClass, subSoundChannel and muted as the driver dumps them.
  void dump(nlohmann::json& out) const;

 private:
  bool audible() const;  // not muted, the app in front

  ShellContext& ctx_;
  const SystemKeys& keys_;
  platform::Preferences* prefs_ = nullptr;
  bool muted_ = false;
  std::string lastButton_;  // subSoundClass: the button sound last played
  int lastChannel_ = 0;     // subSoundChannel
};

}  // namespace shell
