// The renderer's frames: build the display list (display_list.h), find what changed since
// the frame shown (dirty_rects.h), repaint just that through the layer cache (layer_cache.h).
#include "platform/renderer.h"

#include <algorithm>

#include "platform/dirty_rects.h"
#include "platform/display_list.h"
#include "platform/layer_cache.h"

namespace platform {

namespace {
constexpr double kFullRepaintShare = 0.5;  // past this share of the target, repaint it whole
}  // namespace

struct Renderer::Impl {
  const Stage& stage;
  Color background{1, 1, 1, 1};
  DisplayListBuilder lists;
  LayerCache cache;

  // The incremental state: what the target shows.
  std::vector<Item> shown;
  uint64_t shownSerial = 0;
  uint64_t shownLanguage = 0;
  uint64_t shownTarget = 0;
  int shownW = 0, shownH = 0;
  bool mustRepaint = true;
  FrameStats stats;

  std::vector<Item> building;  // scratch of the frame being built

  explicit Impl(const Stage& s) : stage(s), lists(s) {}

  void renderIncremental(Canvas& target, uint64_t targetId) {
    stats = {};
    const int W = target.width(), H = target.height();
    bool sameTarget = targetId == shownTarget && W == shownW && H == shownH;
    if (sameTarget && !mustRepaint && stage.changeSerial() == shownSerial) {
      stats.skipped = true;
      stats.items = int(shown.size());
      return;
    }
    if (W != shownW || H != shownH) cache.clear();  // another scale: no layer fits any more
    // Another language: a run's layer is known by the run, whose words it no longer shows.
    if (stage.languageSerial() != shownLanguage) cache.clear(), mustRepaint = true;
    cache.startFrame();
    lists.buildFrom(target, shown, building);
    stats.items = int(building.size());
    const IRect screen{0, 0, W, H};

    std::vector<IRect> dirty;
    bool full = !sameTarget || mustRepaint;
    if (!full) {
      for (const IRect& r : changedAreas(shown, building)) {
        IRect c = r.intersected(screen);
        if (!c.empty()) dirty.push_back(c);
      }
      dirty = mergeRects(std::move(dirty));
      int64_t area = 0;
      for (const IRect& r : dirty) area += r.area();
      full = double(area) > kFullRepaintShare * double(screen.area());
    }
    if (full) dirty = {screen};

    if (!dirty.empty()) {
      target.save();
      target.setMatrix({});
      std::vector<Rect> clip;
      for (const IRect& r : dirty) clip.push_back(toRect(r));
      if (!full) target.clipRects(clip);
      target.clear(background);
      for (size_t i = 0; i < building.size(); ++i) {
        const IRect& b = building[i].bounds;
        if (!std::any_of(dirty.begin(), dirty.end(),
                         [&](const IRect& r) { return r.intersects(b); }))
          continue;
        cache.drawCached(target, building, i, 0, 0, 1);
        ++stats.drawn;
      }
      target.restore();
      stats.dirty = std::move(clip);
    }
    stats.full = full;
    stats.layersMade = cache.madeThisFrame();
    shown.swap(building);
    shownSerial = stage.changeSerial();
    shownLanguage = stage.languageSerial();
    shownTarget = targetId;
    shownW = W;
    shownH = H;
    mustRepaint = false;
    // What the screen needs: the layers of the frame shown, within LayerCache::budgetFor. A
    // scene left is dropped, and rasterised anew if entered again. A frame that repainted
    // nothing (a clip that plays off the stage) changed nothing there.
    if (!stats.dirty.empty()) cache.evict(LayerCache::budgetFor(W, H), shown);
  }

  void renderDirect(Canvas& target) {
    std::vector<Item> list;
    lists.build(target, list);
    target.save();
    target.setMatrix({});
    target.clear(background);
    for (size_t i = 0; i < list.size(); ++i) drawDirect(target, list, i, 0, 0, 1);
    target.restore();
  }
};

Renderer::Renderer(const Stage& stage) : impl_(std::make_unique<Impl>(stage)) {}
Renderer::~Renderer() = default;

void Renderer::setBackground(const Color& c) {
  if (impl_->background == c) return;
  impl_->background = c;
  impl_->mustRepaint = true;
}

const Color& Renderer::background() const { return impl_->background; }

const FrameStats& Renderer::render(Canvas& target) {
  impl_->renderIncremental(target, target.targetId());
  return impl_->stats;
}

void Renderer::renderFull(Canvas& target) { impl_->renderDirect(target); }

void Renderer::invalidate() { impl_->mustRepaint = true; }

void Renderer::dropCache() { impl_->cache.clear(); }

size_t Renderer::cachedLayers() const { return impl_->cache.layers(); }
size_t Renderer::cachedBytes() const { return impl_->cache.bytes(); }

}  // namespace platform
