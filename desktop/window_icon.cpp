/*
 * Copies a Cairo picture, pixel by pixel, into a new SDL surface the caller owns.
 */
#include "desktop/window_icon.h"

#include <cstdint>

namespace desktop {

SurfacePtr iconSurface(const cairo::PixelBuffer& picture) {
  const int w = picture.width(), h = picture.height();
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!s) return nullptr;
  SDL_LockSurface(s.get());
  for (int y = 0; y < h; ++y) {
    // The pitch counts bytes and may exceed w * 4, so the row is found in bytes before the cast.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch);
    for (int x = 0; x < w; ++x) {
      cairo::Rgba8 p = picture.rgba(x, y);  // Cairo keeps alpha premultiplied; this undoes it
      // Opaque red becomes 0xFFFF0000.
      row[x] = uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
    }
  }
  SDL_UnlockSurface(s.get());
  return s;
}

}  // namespace desktop
