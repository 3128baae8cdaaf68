/*
 * Draws display-list entries as vectors or from cached layers, and decides how long the layers
 * live. drawCached asks layerFor for a layer and turns to drawDirect when it gets none; a glow's
 * layer is made from the entries that follow it, drawn through drawCached again. Time is counted
 * in calls of evict, which belongs after a frame's drawing. bytes_ has to change whenever layers_
 * does.
 */
#include "platform/layer_cache.h"

#include <algorithm>

#include "platform/render_hash.h"

namespace platform {

namespace {

IRect canvasRect(Canvas& c) { return {0, 0, c.width(), c.height()}; }

void blit(Canvas& canvas, const LayerPtr& layer, const IRect& at, double alpha) {
  if (!layer) return;
  canvas.save();
  canvas.setMatrix({});
  canvas.drawLayer(*layer, Matrix::translate(double(at.x), double(at.y)), alpha);
  canvas.restore();
}

}  // namespace

void drawDirect(Canvas& canvas, const std::vector<Item>& list, size_t i, int64_t dx, int64_t dy,
                double alphaScale) {
  const Item& item = list[i];
  // Alphas in the list include the enclosing glow's: in a glow of 0.5, a child of 0.25 is drawn at
  // 0.25 / 0.5 = 0.5, and blitting the glow at 0.5 brings it back to 0.25. The min catches a
  // result rounded above 1.
  double a = std::min(1.0, item.alpha * alphaScale);
  IRect b = item.bounds.shifted(dx, dy);
  if (!b.intersects(canvasRect(canvas))) return;
  if (item.kind == ItemKind::Glow) {
    if (!item.cacheable) return;
    LayerPtr source = canvas.makeLayer(int(b.w), int(b.h), [&](Canvas& s) {
      for (size_t j = i + 1; j < size_t(item.end); ++j)
        drawDirect(s, list, j, -item.bounds.x, -item.bounds.y, 1 / item.alpha);
    });
    if (source) blit(canvas, canvas.makeGlow(*source, item.glow), b, a);
    return;
  }
  canvas.save();
  if (a < 1) {
    // The alpha applies to the run as a whole, as it does to its cached layer.
    canvas.setMatrix({});
    canvas.clipRect(toRect(b));
    canvas.beginGroup();
  }
  Matrix m = item.m;
  m.tx += double(dx);
  m.ty += double(dy);
  canvas.setMatrix(m);
  drawContent(canvas, item);
  if (a < 1) canvas.endGroup(a);
  canvas.restore();
}

bool LayerCache::Key::operator==(const Key& o) const {
  return kind == o.kind && content == o.content && std::equal(q, q + 4, o.q) && fx == o.fx &&
         fy == o.fy;
}

// Takes in the same fields as operator==, so equal keys hash alike.
size_t LayerCache::KeyHash::operator()(const Key& k) const {
  Hasher h;
  h.add(k.kind);
  h.add(k.content);
  h.add(k.q);
  h.add(k.fx);
  h.add(k.fy);
  return size_t(h.h);
}

void LayerCache::drawCached(Canvas& canvas, const std::vector<Item>& list, size_t i, int64_t dx,
                            int64_t dy, double alphaScale) {
  const Item& item = list[i];
  IRect b = item.bounds.shifted(dx, dy);
  if (!b.intersects(canvasRect(canvas))) return;
  LayerPtr layer = item.cacheable ? layerFor(canvas, list, i) : nullptr;
  if (!layer) {
    drawDirect(canvas, list, i, dx, dy, alphaScale);
    return;
  }
  blit(canvas, layer, b, std::min(1.0, item.alpha * alphaScale));
}

LayerCache::Key LayerCache::keyOf(const Item& item) {
  Key key{item.kind, item.content, {item.q[0], item.q[1], item.q[2], item.q[3]}, item.fx, item.fy};
  // A glow is looked up by kind and content alone, so one layer serves it at any linear part and
  // sub-pixel offset.
  if (item.kind == ItemKind::Glow) std::fill(key.q, key.q + 4, 0), key.fx = key.fy = 0;
  return key;
}

LayerPtr LayerCache::layerFor(Canvas& canvas, const std::vector<Item>& list, size_t i) {
  const Item& item = list[i];
  Key key = keyOf(item);
  auto it = layers_.find(key);
  if (it != layers_.end()) {
    it->second.lastUsed = frameNo_;
    return it->second.layer;
  }
  // A glow is drawn through a layer either way: it has its cached one at once.
  if (item.kind != ItemKind::Glow) {
    // emplace leaves an earlier entry as it is. A picture drawn twice in frame 5 is vectors both
    // times; drawn again in frame 6, it gets its layer.
    auto [seen, first] = seenOnce_.emplace(key, frameNo_);
    if (first || seen->second == frameNo_) return nullptr;  // drawn as vectors this time
    seenOnce_.erase(seen);
  }
  LayerPtr layer;
  int w = int(item.bounds.w), h = int(item.bounds.h);
  if (item.kind == ItemKind::Glow) {
    LayerPtr source = canvas.makeLayer(w, h, [&](Canvas& s) {
      // This comes back into layerFor and may add to both maps, so `it` from above must not be
      // used afterwards.
      for (size_t j = i + 1; j < size_t(item.end); ++j)
        drawCached(s, list, j, -item.bounds.x, -item.bounds.y, 1 / item.alpha);
    });
    if (source) layer = canvas.makeGlow(*source, item.glow);
  } else {
    layer = canvas.makeLayer(w, h, [&](Canvas& s) {
      s.setMatrix(item.layerMatrix());
      drawContent(s, item);
    });
  }
  // A failure is not remembered. A picture other than a glow has also left seenOnce_, so its next
  // drawing counts as a first one.
  if (!layer) return nullptr;
  ++made_;
  bytes_ += layer->bytes();
  layers_.emplace(key, Entry{layer, frameNo_, frameNo_});
  return layer;
}

size_t LayerCache::budgetFor(int w, int h) {
  constexpr size_t kBuffers = 2, kLeast = size_t(2) << 20;
  // At four bytes a pixel, 800 x 600 gives 3,840,000 bytes; 320 x 200 would give 512,000 and gets
  // the 2 MB floor.
  return std::max(kLeast, size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4 * kBuffers);
}

void LayerCache::drop(std::unordered_map<Key, Entry, KeyHash>::iterator it) {
  bytes_ -= it->second.layer->bytes();
  layers_.erase(it);
}

void LayerCache::evict(size_t budget, const std::vector<Item>& shown) {
  dropUnneeded(budget, shown);
  // Comes last, so that layers drawn in this frame still have lastUsed equal to frameNo_ while
  // dropUnneeded runs.
  ++frameNo_;
}

void LayerCache::dropUnneeded(size_t budget, const std::vector<Item>& shown) {
  // Every kUnshownFrames frames, the layers neither shown nor drawn since the last time go,
  // and the pictures drawn once that long ago are forgotten. Looking every frame would cost
  // each frame a look-up per entry.
  if (frameNo_ % kUnshownFrames == 0)
    std::erase_if(seenOnce_, [&](const auto& s) { return s.second + kUnshownFrames <= frameNo_; });
  if (layers_.empty()) return;
  if (frameNo_ % kUnshownFrames == 0) {
    for (const Item& item : shown)
      if (item.cacheable)
        if (auto it = layers_.find(keyOf(item)); it != layers_.end())
          it->second.lastShown = frameNo_;
    for (auto it = layers_.begin(); it != layers_.end();) {
      auto next = std::next(it);
      const Entry& e = it->second;
      // A layer last drawn in frame 9 and no longer shown stays at frame 16, since 9 + 8 is past
      // it, and goes at 24.
      if (e.lastShown != frameNo_ && e.lastUsed + kUnshownFrames <= frameNo_) drop(it);
      it = next;
    }
  }
  if (bytes_ <= budget) return;
  std::vector<std::pair<uint64_t, Key>> old;
  for (auto& [key, e] : layers_)
    if (e.lastUsed < frameNo_) old.emplace_back(e.lastUsed, key);
  std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [used, key] : old) {
    // Stopping well under the budget keeps the next new layer from starting another sort: with a
    // budget of 4 MB, 5 MB is cut to 3 MB or less, unless this frame's own layers, which are not
    // in `old`, hold more.
    if (bytes_ <= budget * 3 / 4) break;
    drop(layers_.find(key));
  }
}

void LayerCache::clear() {
  layers_.clear();
  seenOnce_.clear();
  bytes_ = 0;
}

}  // namespace platform
