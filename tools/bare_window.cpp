// bare-window: the least an SDL2 program does to show a window the size of the game's and wait,
// the yardstick tools/measure-window.sh holds the game against. It takes the game's options
// and ignores them, except --debug (a "trace: present" line, as the game writes) and --audio
// (SDL's audio device kept open, playing silence, as the game could keep it).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  bool debug = false, audio = false;
  for (int i = 1; i < argc; ++i) {
    debug = debug || std::strcmp(argv[i], "--debug") == 0;
    audio = audio || std::strcmp(argv[i], "--audio") == 0;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // as the game's surface path
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
  SDL_AudioDeviceID device = 0;
  if (audio) {
    SDL_AudioSpec want{};
    want.freq = 44100;  // as the game opens it
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = [](void*, Uint8* out, int len) { SDL_memset(out, 0, size_t(len)); };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !(device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0)))
      return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    SDL_PauseAudioDevice(device, 0);
  }
  SDL_Rect usable{0, 0, 800, 480 + 48};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = std::max(1, std::min(usable.w / 800, (usable.h - 48) / 480));  // as the game's window
  SDL_Window* window = SDL_CreateWindow("Escape the Room", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        800 * scale, 480 * scale, SDL_WINDOW_RESIZABLE);
  if (!window) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
  auto paint = [&] {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 40, 40, 48));
    SDL_UpdateWindowSurface(window);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    if (debug) std::fprintf(stderr, "trace: present %lld 1 rects\n", (long long)ms.count());
  };
  paint();
  for (SDL_Event e; SDL_WaitEvent(&e) && e.type != SDL_QUIT;)
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) paint();
  if (device) SDL_CloseAudioDevice(device);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
