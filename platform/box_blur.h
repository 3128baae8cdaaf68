// The box blur of an outer glow, on an alpha plane: shared by every canvas backend so that a
// glow looks the same whatever draws it.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// `passes` times a box blur along rows (half-width rx) then columns (ry) of a w x h plane;
// pixels beyond the edge count as transparent. Radii are clamped to 0..1024, passes to 0..16.
void boxBlurAlpha(std::vector<uint8_t>& plane, int w, int h, int rx, int ry, int passes);

}  // namespace platform
