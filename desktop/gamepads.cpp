#include "desktop/gamepads.h"

namespace desktop {

Gamepads::Gamepads() {
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Gamepads::~Gamepads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::update(platform::Micros now) {
  if (!started_ || now < next_) return;
  SDL_GameControllerUpdate();
  next_ = now + (pads_.empty() ? kLookEvery : kReadEvery);
}

std::optional<platform::PadInput> Gamepads::take(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is the device index here; the pad is known by its instance id from now on.
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) return std::nullopt;
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      if (pads_.count(id)) {
        SDL_GameControllerClose(c);  // SDL may report a pad twice; it is open once
      } else {
        pads_[id].controller = c;
        next_ = 0;  // read it from now on
      }
      return std::nullopt;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second.controller);
        pads_.erase(it);
      }
      return std::nullopt;
    case SDL_CONTROLLERBUTTONDOWN:
      if (auto b = padButtonFor(e.cbutton)) return platform::PadInput{*b};
      return std::nullopt;
    case SDL_CONTROLLERAXISMOTION:
      if (auto it = pads_.find(e.caxis.which); it != pads_.end())
        if (auto b = it->second.stick.map(e.caxis)) return platform::PadInput{*b};
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace desktop
