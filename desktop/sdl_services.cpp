/*
 * Carries the lifecycle, sounds and browser calls of the desktop game out through SDL2. A window
 * event is first read as active, inactive or neither; a change of that state sets the screen saver
 * and then signals the game. All sound hangs on one flag, set once the mixer is open: without it,
 * playing and stopping do nothing. What fails is written to the log and the game goes on.
 */
#include "desktop/sdl_services.h"

#include <ostream>

#include "platform/store.h"

namespace desktop {

namespace {
constexpr int kChannels = 16;
}  // namespace

// --- lifecycle -------------------------------------------------------------------------------

void DesktopLifecycle::keepAwake(bool on) {
  // The wish is kept even while the window is in the background, where it has no effect yet; the
  // next setActive(true) applies it.
  awake_ = on;
  applyScreenSaver();
}

void DesktopLifecycle::setActive(bool active) {
  if (active == active_) return;
  // Set before the signal goes out, so that a listener asking active() or calling keepAwake()
  // already works on the new state.
  active_ = active;
  applyScreenSaver();
  if (active)
    activated.emit();
  else
    deactivated.emit();
}

void DesktopLifecycle::applyScreenSaver() const {
  // Both are harmless before the video subsystem is up (tests); SDL then ignores them.
  if (screenKeptAwake())
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

std::optional<bool> activityOf(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      return false;
    default:
      return std::nullopt;
  }
}

// --- sound -----------------------------------------------------------------------------------

DesktopSound::DesktopSound(std::filesystem::path dir, std::ostream& log)
    : dir_(std::move(dir)), log_(log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_ << "escape-room: no audio (" << SDL_GetError() << "); the game runs silently\n";
    return;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log_ << "escape-room: no audio device (" << Mix_GetError() << "); the game runs silently\n";
    // open_ stays false on this path and the destructor then returns early, so the audio subsystem
    // has to be released here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // A room plays a few sounds at once (a wheel's tick and the lock opening, over a click).
  Mix_AllocateChannels(kChannels);
  open_ = true;
}

DesktopSound::~DesktopSound() {
  if (!open_) return;
  // The order matters: playing stops before the chunks it reads are freed, the chunks go while the
  // mixer is still open, and the subsystem, started first, ends last.
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int DesktopSound::play(const std::string& name) {
  if (!open_ || reported_.count(name)) return 0;
  Mix_Chunk* chunk = nullptr;
  if (auto it = chunks_.find(name); it != chunks_.end()) {
    chunk = it->second;
  } else {
    // Names come from the game's code; the store-name rule keeps them inside the folder.
    if (!platform::StoreFolder::validName(name)) {
      log_ << "escape-room: no sound can be named \"" << name << "\"\n";
      reported_.insert(name);
      return 0;
    }
    auto file = dir_ / (name + ".wav");
    chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
      log_ << "escape-room: sound " << file.string() << ": " << Mix_GetError() << "\n";
      reported_.insert(name);
      return 0;
    }
    // Only a chunk that loaded is stored, so a cached entry is never null and the destructor frees
    // each one once.
    chunks_[name] = chunk;
  }
  // The -1 asks for any free channel and the 0 means no repeats. Channel 0 is returned as 1 and
  // channel 15 as 16, while a failure (-1) becomes 0.
  int channel = Mix_PlayChannel(-1, chunk, 0);
  return channel < 0 ? 0 : channel + 1;  // every channel busy: the sound is dropped
}

void DesktopSound::stopAll() {
  if (open_) Mix_HaltChannel(-1);
}

// --- browser ---------------------------------------------------------------------------------

void DesktopBrowser::refused(const std::string& why) { log_ << "escape-room: " << why << "\n"; }

void DesktopBrowser::launch(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0)
    log_ << "escape-room: cannot open " << url << " in the browser: " << SDL_GetError() << "\n";
}

}  // namespace desktop
