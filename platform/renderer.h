// Renderer: draws the display tree of a Stage through a Canvas. The stage (800 x 480 units) is
// stretched to fill the target in both directions, top-left aligned. Two paths:
//  - render: each graphics run, text field and glow is rasterised once into a cached layer
//    and blitted; only the rectangles whose picture changed since the last frame are
//    repainted, and nothing at all is done while the stage's change serial stands still;
//  - renderFull: every vector straight onto the target, nothing cached or remembered.
// Both give the same picture (docs/rendering.md).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/stage.h"

namespace platform {

// What one call of Renderer::render did.
struct FrameStats {
  bool skipped = false;     // nothing changed since the last frame: no work at all
  bool full = false;        // the whole target was repainted
  std::vector<Rect> dirty;  // device rectangles repainted (whole pixels); all of it if full
  int items = 0;            // entries of this frame's display list
  int drawn = 0;            // entries drawn into the repainted area
  int layersMade = 0;       // layers rasterised (cache misses)
};

class Renderer {
 public:
  explicit Renderer(const Stage& stage);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Painted wherever nothing else is; opaque white unless set.
  void setBackground(const Color& c);
  const Color& background() const;

  // The cached, incremental path. The target must keep its pixels from one call to the next;
  // a canvas on other pixels (another targetId) or of a new size is repainted whole.
  const FrameStats& render(Canvas& target);

  // Every vector, straight onto the target. Leaves the incremental state alone.
  void renderFull(Canvas& target);

  // The next render repaints everything (say, after the target's pixels were changed).
  void invalidate();
  // Forgets every cached layer (they are made again as needed).
  void dropCache();
  size_t cachedLayers() const;
  size_t cachedBytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
