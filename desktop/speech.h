// Speech on the desktop, with --speak: speech-dispatcher's client library (libspeechd), loaded
// at run time, so that the game runs on a system without it and a player who asked for speech
// is told plainly why there is none. Without --speak it says nothing and loads nothing.
#pragma once

#include <iosfwd>
#include <string>

#include "platform/services.h"

namespace desktop {

// The library Debian's libspeechd2 installs.
inline constexpr const char* kSpeechLibrary = "libspeechd.so.2";

class DesktopSpeech final : public platform::Speech {
 public:
  // Off: nothing at all. On: loads `library` and connects to speech-dispatcher; what fails is
  // said once on `log`, with what to install.
  DesktopSpeech(bool on, std::ostream& log, const std::string& library = kSpeechLibrary);
  ~DesktopSpeech() override;
  DesktopSpeech(const DesktopSpeech&) = delete;
  DesktopSpeech& operator=(const DesktopSpeech&) = delete;

  // Queued after what is being said (speech-dispatcher's "message" priority).
  void say(const std::string& line) override;
  bool speaking() const { return connection_ != nullptr; }

 private:
  using Open = void* (*)(const char*, const char*, const char*, int);
  using Say = int (*)(void*, int, const char*);
  using Close = void (*)(void*);

  std::ostream& log_;
  void* library_ = nullptr;
  void* connection_ = nullptr;
  Say say_ = nullptr;
  Close close_ = nullptr;
};

}  // namespace desktop
