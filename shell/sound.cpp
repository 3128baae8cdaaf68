/*
 * Decides which sounds are heard and keeps the mute switch in step with the preferences and the
 * speaker button. Both play methods ask audible(), which needs a sound service, no mute and the
 * app in front.
 */
#include "shell/sound.h"

#include "shell/system_keys.h"

namespace shell {

namespace {
constexpr const char* kMutedKey = "muted";  // in the preferences store
}  // namespace

void ShellSound::usePreferences(platform::Preferences& prefs) {
  prefs_ = &prefs;
  muted_ = prefs_->flag(kMutedKey, false);
}

bool ShellSound::audible() const { return ctx_.services().sound && !muted_ && !keys_.inBackground(); }

void ShellSound::playButton(const std::string& name) {
  lastButton_ = name;
  // Channel 0 records a click that was not played.
  lastChannel_ = audible() ? ctx_.services().sound->play(name) : 0;
}

void ShellSound::playRoom(const std::string& name) {
  if (audible()) ctx_.services().sound->play(name);
}

void ShellSound::setMuted(bool on) {
  muted_ = on;
  // The mute flag only holds back later sounds; those already playing have to be stopped here.
  if (on && ctx_.services().sound) ctx_.services().sound->stopAll();
  if (prefs_) prefs_->set(kMutedKey, on);
  if (platform::Clip* b = ctx_.main().child("soundBtn")) b->gotoAndStop(on ? "off" : "on");
}

void ShellSound::wireButton() {
  platform::Clip* b = ctx_.main().child("soundBtn");
  if (!b) return;
  b->gotoAndStop(muted_ ? "off" : "on");
  ctx_.button(b, "SOUND_BTN_FUN", [this] { setMuted(!muted_); });
}

void ShellSound::dump(nlohmann::json& o) const {
  o["subSoundClass"] = lastButton_;
  o["subSoundChannel"] = lastChannel_;
  o["muted"] = muted_;
}

}  // namespace shell
