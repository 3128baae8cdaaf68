// The renderer's layer cache: each display-list entry rasterised once per (content, linear
// part, sub-pixel offset) and blitted at whole pixels, least recently drawn layers dropped
// past a budget. A picture is drawn as vectors the first time and gets its layer only when it
// is drawn again: one drawn once (a first frame, a clip passing a sub-pixel position) costs
// no offscreen buffer. Also the direct path that draws an entry's vectors with nothing kept.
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

  // What a target of w x h pixels may keep: two buffers of it (what the pictures on screen
  // need, overlapping, with some to spare), 2 MB at the least. A policy of the renderer, the
  // same for every backend.
  static size_t budgetFor(int w, int h);
  // Frames (that repainted something) a layer that no entry of the frame on screen uses is
  // kept for, at the least, in case its picture comes back (a blink, a view opened and shut);
  // it goes within twice that.
  static constexpr uint64_t kUnshownFrames = 8;

  // A new frame: layers drawn in it are kept by the next evict().
  void startFrame() { made_ = 0; }
  // After a frame that repainted something (the only frames that count here): drops the layers
  // that no entry of `shown` (the frame on screen) uses and no frame has drawn for
  // kUnshownFrames (a scene left, a position passed), then, past the budget, the least
  // recently drawn ones of earlier frames until at most 3/4 of it is held.
  void evict(size_t budget, const std::vector<Item>& shown);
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
    uint64_t lastUsed = 0;   // the last frame that drew it
    uint64_t lastShown = 0;  // the last look that found an entry of the frame shown for it
  };
  static Key keyOf(const Item& item);
  LayerPtr layerFor(Canvas& canvas, const std::vector<Item>& list, size_t i);
  void drop(std::unordered_map<Key, Entry, KeyHash>::iterator it);
  void dropUnneeded(size_t budget, const std::vector<Item>& shown);

  std::unordered_map<Key, Entry, KeyHash> layers_;
  // Pictures drawn once, as vectors, and the frame that drew them: a second drawing makes the
  // layer. Forgotten after kUnshownFrames frames.
  std::unordered_map<Key, uint64_t, KeyHash> seenOnce_;
  size_t bytes_ = 0;
  uint64_t frameNo_ = 0;
  int made_ = 0;
};

// Entry i's vectors straight onto the canvas (a glow through a layer made for the moment).
void drawDirect(Canvas& canvas, const std::vector<Item>& list, size_t i, int64_t dx, int64_t dy,
                double alphaScale);

}  // namespace platform
