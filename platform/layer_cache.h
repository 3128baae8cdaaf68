// The renderer's layer cache: each display-list entry rasterised once per (content, linear
// part, sub-pixel offset) and blitted at whole pixels, least recently drawn layers dropped
// past a budget. Also the direct path that draws an entry's vectors with nothing kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/display_list.h"

namespace platform {

class LayerCache {
 public:
  // Draws entry i of the list through a cached layer (or as vectors when it cannot have one);
  // (dx, dy) moves device space onto the canvas, alphaScale undoes an enclosing glow's alpha.
  void drawCached(Canvas& canvas, const std::vector<Item>& list, size_t i, int64_t dx,
                  int64_t dy, double alphaScale);

  // A new frame: layers drawn in it are kept by the next evict().
  void startFrame() {
    ++frameNo_;
    made_ = 0;
  }
  // Drops least recently drawn layers of earlier frames until at most 3/4 of the budget
  // is held, when more than the budget is.
  void evict(size_t budget);
  void clear();

  size_t layers() const { return layers_.size(); }
  size_t bytes() const { return bytes_; }
  int madeThisFrame() const { return made_; }  // layers rasterised (cache misses)

 private:
  struct Key {
    ItemKind kind;
    uint64_t content;
    int64_t q[4];
    int fx, fy;
    bool operator==(const Key& o) const;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    LayerPtr layer;
    uint64_t lastUsed = 0;
  };
  LayerPtr layerFor(Canvas& canvas, const std::vector<Item>& list, size_t i);

  std::unordered_map<Key, Entry, KeyHash> layers_;
  size_t bytes_ = 0;
  uint64_t frameNo_ = 0;
  int made_ = 0;
};

// Entry i's vectors straight onto the canvas (a glow through a layer made for the moment).
void drawDirect(Canvas& canvas, const std::vector<Item>& list, size_t i, int64_t dx, int64_t dy,
                double alphaScale);

}  // namespace platform
