/*
 * Blurs an alpha plane in place with a running sum per line, so the cost per pixel does not grow
 * with the radius. Rows and columns share one pass routine that differs only in its strides.
 */
#include "platform/box_blur.h"

#include <algorithm>

namespace platform {

namespace {

// One pass along `count` lines of `length` pixels, `lineStep` apart, pixels `step` apart.
void boxPass(std::vector<uint8_t>& plane, std::vector<uint8_t>& line, int count, int length,
             int lineStep, int step, int radius) {
  if (radius <= 0) return;
  const int window = 2 * radius + 1;
  line.resize(size_t(length));
  for (int l = 0; l < count; ++l) {
    uint8_t* base = plane.data() + size_t(l) * size_t(lineStep);
    // The results overwrite the plane, while the sum still needs the old values behind it.
    for (int i = 0; i < length; ++i) line[size_t(i)] = base[size_t(i) * size_t(step)];
    int sum = 0;
    for (int i = 0; i <= std::min(radius, length - 1); ++i) sum += line[size_t(i)];
    for (int i = 0; i < length; ++i) {
      base[size_t(i) * size_t(step)] = static_cast<uint8_t>((sum + window / 2) / window);
      int in = i + radius + 1, out = i - radius;
      if (in < length) sum += line[size_t(in)];
      if (out >= 0) sum -= line[size_t(out)];
    }
  }
}

}  // namespace

void boxBlurAlpha(std::vector<uint8_t>& plane, int w, int h, int rx, int ry, int passes) {
  if (w <= 0 || h <= 0 || plane.size() < size_t(w) * size_t(h)) return;
  std::vector<uint8_t> line;
  passes = std::clamp(passes, 0, 16);
  rx = std::clamp(rx, 0, 1024);
  ry = std::clamp(ry, 0, 1024);
  for (int p = 0; p < passes; ++p) {
    boxPass(plane, line, h, w, w, 1, rx);  // rows
    boxPass(plane, line, w, h, 1, w, ry);  // columns
  }
}

}  // namespace platform
