/*
 * Reads lines aloud through a library opened at run time. The constructor loads it, looks up three
 * functions and connects; a step that fails logs one message and leaves connection_ null, which
 * turns say() into a no-op.
 */
#include "desktop/speech.h"

#include <dlfcn.h>

#include <ostream>

namespace desktop {

namespace {
// libspeechd's values (speechd_types.h, libspeechd.h).
constexpr int kModeSingle = 0;  // no thread of its own: said from the game's one thread
constexpr int kPriorityMessage = 2;
constexpr const char* kInstall = "apt-get install speech-dispatcher";
}  // namespace

DesktopSpeech::DesktopSpeech(bool on, std::ostream& log, const std::string& library) : log_(log) {
  if (!on) return;
  // RTLD_NOW makes unresolved symbols fail here, not at a later call.
  library_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    // dlerror() clears its message once read, so it is called once and kept.
    const char* why = dlerror();
    log_ << "escape-room: --speak: speech-dispatcher's library " << library
         << " is not installed, so nothing is read aloud (" << kInstall << "): "
         << (why ? why : "not found") << "\n";
    return;
  }
  auto open = reinterpret_cast<Open>(dlsym(library_, "spd_open"));
  say_ = reinterpret_cast<Say>(dlsym(library_, "spd_say"));
  close_ = reinterpret_cast<Close>(dlsym(library_, "spd_close"));
  if (!open || !say_ || !close_) {
    log_ << "escape-room: --speak: " << library
         << " is not speech-dispatcher's library (it lacks spd_open, spd_say or spd_close), so "
            "nothing is read aloud\n";
    // The library stays loaded here; the destructor unloads it.
    return;
  }
  connection_ = open("escape-room", "main", nullptr, kModeSingle);
  if (!connection_)
    log_ << "escape-room: --speak: speech-dispatcher does not answer, so nothing is read aloud ("
         << kInstall << ")\n";
}

DesktopSpeech::~DesktopSpeech() {
  // close_ points into the library, so the connection must end before dlclose.
  if (connection_) close_(connection_);
  if (library_) dlclose(library_);
}

void DesktopSpeech::say(const std::string& line) {
  if (connection_ && !line.empty()) say_(connection_, kPriorityMessage, line.c_str());
}

}  // namespace desktop
