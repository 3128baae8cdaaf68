#include "platform/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace platform {

namespace {

// A cached layer is placed to 1/256 of a device pixel and its linear part to 1/65536: finer
// differences cannot show, and coarser keys let a clip moved by whole pixels reuse its layer.
constexpr double kSubpixel = 256;
constexpr double kLinear = 65536;
// Positions beyond this (device pixels) are off in the weeds: such entries are not drawn.
constexpr double kFar = 1e8;
constexpr size_t kMinCacheBytes = size_t(64) << 20;
constexpr size_t kMaxTextBounds = 4096;
constexpr int kMaxDirtyRects = 24;
constexpr double kFullRepaintShare = 0.5;  // past this share of the target, repaint it whole

bool finite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

bool usable(const Matrix& m) {
  double det = m.determinant();
  return finite(m) && std::isfinite(det) && std::abs(det) > 1e-12;
}

double alphaOf(double a) { return std::isfinite(a) ? std::clamp(a, 0.0, 1.0) : 0.0; }

// Whole device pixels.
struct IRect {
  int64_t x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  int64_t right() const { return x + w; }
  int64_t bottom() const { return y + h; }
  int64_t area() const { return empty() ? 0 : w * h; }
  bool intersects(const IRect& o) const {
    return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() &&
           o.y < bottom();
  }
  IRect united(const IRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    int64_t l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }
  IRect intersected(const IRect& o) const {
    int64_t l = std::max(x, o.x), t = std::max(y, o.y);
    int64_t r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
  }
  IRect shifted(int64_t dx, int64_t dy) const { return {x + dx, y + dy, w, h}; }
  Rect toRect() const { return {double(x), double(y), double(w), double(h)}; }
  bool operator==(const IRect&) const = default;
};

// FNV-1a over the fields that decide a picture.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes(&v, sizeof v);
  }
  void add(std::string_view s) {
    add(s.size());
    bytes(s.data(), s.size());
  }
};

uint64_t hashText(const TextSpec& t) {
  Hasher h;
  h.add(std::string_view(t.text));
  h.add(std::string_view(t.style.font));
  h.add(t.style.size);
  h.add(t.style.bold);
  h.add(t.style.color.r);
  h.add(t.style.color.g);
  h.add(t.style.color.b);
  h.add(t.style.color.a);
  h.add(t.style.align);
  h.add(t.box.x);
  h.add(t.box.y);
  h.add(t.box.w);
  h.add(t.box.h);
  return h.h;
}

FontSpec fontOf(const TextStyle& s) { return {s.font, s.size, s.bold}; }

// Lines split on '\n' only (a '\r' before it is dropped); the first baseline one font size
// below the box top, as TextSpec promises; each line aligned in the box by its advance.
template <class Fn>
void layOutText(Canvas& canvas, const TextSpec& t, Fn&& perLine) {
  FontSpec font = fontOf(t.style);
  if (!(font.size > 0) || !std::isfinite(font.size) || t.text.empty()) return;
  FontMetrics fm = canvas.fontMetrics(font);
  std::string_view rest = t.text;
  for (int i = 0;; ++i) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    double y = t.box.y + font.size + i * fm.lineHeight;
    if (!line.empty()) {
      TextMetrics tm = canvas.measureText(font, line);
      double x = t.box.x;
      if (t.style.align == Align::Center) x += (t.box.w - tm.advance) / 2;
      if (t.style.align == Align::Right) x += t.box.w - tm.advance;
      perLine(font, line, Point{x, y}, tm, fm);
    }
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
}

// Where the text's ink can fall, in its own coordinates: the laid-out line boxes and the
// glyphs' ink (which may overhang them).
Rect textBounds(Canvas& canvas, const TextSpec& t) {
  Rect r;
  layOutText(canvas, t,
             [&](const FontSpec& f, std::string_view, Point at, const TextMetrics& tm,
                 const FontMetrics& fm) {
               Rect box{at.x, at.y - fm.ascent, std::max(tm.advance, 0.0), fm.ascent + fm.descent};
               Rect ink{at.x + tm.ink.x, at.y + tm.ink.y, tm.ink.w, tm.ink.h};
               Rect line = box.united(ink);
               double pad = f.size * 0.05 + 0.5;
               r = r.united({line.x - pad, line.y - pad, line.w + 2 * pad, line.h + 2 * pad});
             });
  return r;
}

void drawText(Canvas& canvas, const TextSpec& t) {
  layOutText(canvas, t,
             [&](const FontSpec& f, std::string_view line, Point at, const TextMetrics&,
                 const FontMetrics&) { canvas.fillText(f, line, at, t.style.color); });
}

// The area a shape can ink, round joins and caps included (the renderer strokes with those).
Rect shapeBounds(const Shape& s) {
  Rect r;
  bool stroked = s.stroke && s.stroke->a > 0 && s.strokeWidth > 0;
  bool filled = s.fill && s.fill->a > 0 && s.kind != ShapeKind::Line;
  if (!stroked && !filled) return {};
  if (s.kind == ShapeKind::Polygon || s.kind == ShapeKind::Line) {
    if (s.points.size() < 2) return {};
    double l = s.points[0].x, t = s.points[0].y, rr = l, bb = t;
    for (const Point& p : s.points) {
      l = std::min(l, p.x);
      t = std::min(t, p.y);
      rr = std::max(rr, p.x);
      bb = std::max(bb, p.y);
    }
    r = {l, t, rr - l, bb - t};
  } else {
    if (!(s.box.w > 0 && s.box.h > 0)) return {};
    r = s.box;
  }
  if (stroked) {
    double h = s.strokeWidth / 2;
    r = {r.x - h, r.y - h, r.w + 2 * h, r.h + 2 * h};
  }
  // A horizontal or vertical line has no area of its own; the stroke gave it one.
  if (!(r.w > 0 && r.h > 0)) return {};
  return r;
}

void drawShape(Canvas& canvas, const Shape& s) {
  canvas.beginPath();
  switch (s.kind) {
    case ShapeKind::Rect:
      canvas.addRect(s.box, s.radius);
      break;
    case ShapeKind::Ellipse:
      canvas.addEllipse(s.box);
      break;
    case ShapeKind::Polygon:
      if (s.points.size() < 2) return;
      canvas.addPolyline(s.points, true);
      break;
    case ShapeKind::Line:
      if (s.points.size() < 2) return;
      canvas.addPolyline(s.points, false);
      break;
  }
  if (s.fill && s.kind != ShapeKind::Line && !(s.kind == ShapeKind::Polygon && s.points.size() < 3))
    canvas.fill(*s.fill);
  if (s.stroke) canvas.stroke(*s.stroke, s.strokeWidth);
  canvas.beginPath();
}

void drawRun(Canvas& canvas, const Placement& p) {
  for (const Shape& s : p.shapes) drawShape(canvas, s);
  for (const TextSpec& t : p.texts) drawText(canvas, t);
}

enum class Kind : uint8_t { Run, Text, Glow };

// One entry of a frame's flat display list. Entries of a later frame are compared with
// those of the one before by value only: owner and placement are identities, never
// dereferenced once their frame is over.
struct Item {
  Kind kind = Kind::Run;
  const void* owner = nullptr;           // the clip that holds it
  const Placement* placement = nullptr;  // Run: the graphics run
  const TextSpec* text = nullptr;        // Text: valid during its frame only
  uint64_t content = 0;                  // what is drawn: run address, text hash, glow signature
  Matrix m;                              // exact local-to-device matrix
  double alpha = 1;
  // The quantised placement: the layer key and where the layer lands.
  int64_t q[4] = {0, 0, 0, 0};
  int fx = 0, fy = 0;
  IRect bounds;            // device pixels the picture covers
  int64_t lx = 0, ly = 0;  // layer origin relative to the whole-pixel translation
  bool cacheable = true;
  int end = 0;      // Glow: one past its subtree's last entry
  GlowFilter glow;  // Glow

  bool sameIdentity(const Item& o) const {
    return kind == o.kind && owner == o.owner && placement == o.placement;
  }
  bool samePicture(const Item& o) const {
    return sameIdentity(o) && content == o.content && alpha == o.alpha && bounds == o.bounds &&
           std::equal(q, q + 4, o.q) && fx == o.fx && fy == o.fy && cacheable == o.cacheable;
  }
  // The matrix a layer is rasterised with: the quantised one, moved to the layer's origin.
  Matrix layerMatrix() const {
    return {q[0] / kLinear,
            q[1] / kLinear,
            q[2] / kLinear,
            q[3] / kLinear,
            fx / kSubpixel - double(lx),
            fy / kSubpixel - double(ly)};
  }
};

struct LayerKey {
  Kind kind;
  uint64_t content;
  int64_t q[4];
  int fx, fy;
  bool operator==(const LayerKey& o) const {
    return kind == o.kind && content == o.content && std::equal(q, q + 4, o.q) && fx == o.fx &&
           fy == o.fy;
  }
};

struct LayerKeyHash {
  size_t operator()(const LayerKey& k) const {
    Hasher h;
    h.add(k.kind);
    h.add(k.content);
    h.add(k.q);
    h.add(k.fx);
    h.add(k.fy);
    return size_t(h.h);
  }
};

struct IdKey {
  const void* owner;
  const void* placement;
  Kind kind;
  bool operator==(const IdKey&) const = default;
};

struct IdKeyHash {
  size_t operator()(const IdKey& k) const {
    return std::hash<const void*>()(k.owner) * 31 + std::hash<const void*>()(k.placement) * 7 +
           size_t(k.kind);
  }
};

struct CachedLayer {
  LayerPtr layer;
  uint64_t lastUsed = 0;
};

// Indices of one longest strictly increasing subsequence of `seq` (entries < 0 skipped).
std::vector<char> inLongestIncreasing(const std::vector<int>& seq) {
  std::vector<int> tails, tailIdx, prev(seq.size(), -1);
  for (size_t i = 0; i < seq.size(); ++i) {
    if (seq[i] < 0) continue;
    auto it = std::lower_bound(tails.begin(), tails.end(), seq[i]);
    size_t pos = size_t(it - tails.begin());
    if (it == tails.end()) {
      tails.push_back(seq[i]);
      tailIdx.push_back(int(i));
    } else {
      *it = seq[i];
      tailIdx[pos] = int(i);
    }
    prev[i] = pos > 0 ? tailIdx[pos - 1] : -1;
  }
  std::vector<char> keep(seq.size(), 0);
  for (int i = tailIdx.empty() ? -1 : tailIdx.back(); i >= 0; i = prev[size_t(i)])
    keep[size_t(i)] = 1;
  return keep;
}

// Few rectangles, each a union of overlapping or nearby ones; one bounding box past a limit.
std::vector<IRect> mergeRects(std::vector<IRect> rects) {
  if (rects.size() > size_t(kMaxDirtyRects) * 4) {
    IRect all;
    for (const IRect& r : rects) all = all.united(r);
    return {all};
  }
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        IRect u = rects[i].united(rects[j]);
        // Merging pays when the union wastes little over the two parts.
        if (rects[i].intersects(rects[j]) ||
            u.area() <= (rects[i].area() + rects[j].area()) * 5 / 4 + 256) {
          rects[i] = u;
          rects.erase(rects.begin() + long(j));
          merged = true;
          break;
        }
      }
    }
  }
  if (rects.size() > size_t(kMaxDirtyRects)) {
    IRect all;
    for (const IRect& r : rects) all = all.united(r);
    return {all};
  }
  return rects;
}

}  // namespace

struct Renderer::Impl {
  const Stage& stage;
  Color background{1, 1, 1, 1};

  // The incremental state: what the target shows.
  std::vector<Item> shown;
  uint64_t shownSerial = 0;
  uint64_t shownTarget = 0;
  int shownW = 0, shownH = 0;
  bool mustRepaint = true;
  FrameStats stats;

  std::unordered_map<LayerKey, CachedLayer, LayerKeyHash> layers;
  size_t layerBytes = 0;
  uint64_t frameNo = 0;

  std::unordered_map<const Placement*, Rect> runBounds;
  std::unordered_map<uint64_t, Rect> textBoundsCache;

  // Scratch of the frame being built.
  std::vector<Item> building;
  double unitX = 1, unitY = 1;  // device pixels per stage unit

  explicit Impl(const Stage& s) : stage(s) {}

  // --- display list ---------------------------------------------------------------------

  void buildList(Canvas& canvas, std::vector<Item>& out) {
    out.clear();
    double sw = stage.width(), sh = stage.height();
    unitX = sw > 0 && std::isfinite(sw) ? canvas.width() / sw : 1;
    unitY = sh > 0 && std::isfinite(sh) ? canvas.height() / sh : 1;
    visit(canvas, stage.root(), Matrix::scale(unitX, unitY), 1.0, out);
  }

  void visit(Canvas& canvas, const Clip& c, const Matrix& parentM, double parentAlpha,
             std::vector<Item>& out) {
    if (!c.visible()) return;
    double alpha = parentAlpha * alphaOf(c.alpha());
    if (alpha <= 0) return;
    Matrix m = parentM * c.localMatrix();
    if (!usable(m)) return;
    // Inner glows are not drawn; the clip itself is (docs/rendering.md).
    const std::optional<Glow>& glow = c.glow();
    size_t glowAt = out.size();
    bool glowing = glow && !glow->inner;
    if (glowing) out.emplace_back();
    if (c.isTextField()) {
      addText(canvas, c, m, alpha, out);
    } else {
      for (const Clip::Entry& e : c.entries()) {
        if (e.clip)
          visit(canvas, *e.clip, m, alpha, out);
        else if (e.placement && e.placement->kind == PlacementKind::Graphics)
          addRun(canvas, c, *e.placement, m, alpha, out);
      }
    }
    if (glowing) finishGlow(canvas, c, *glow, m, alpha, glowAt, out);
  }

  void addRun(Canvas& canvas, const Clip& owner, const Placement& p, const Matrix& m, double alpha,
              std::vector<Item>& out) {
    auto it = runBounds.find(&p);
    if (it == runBounds.end()) {
      Rect r;
      for (const Shape& s : p.shapes) r = r.united(shapeBounds(s));
      for (const TextSpec& t : p.texts) r = r.united(textBounds(canvas, t));
      it = runBounds.emplace(&p, r).first;
    }
    Item item;
    item.kind = Kind::Run;
    item.owner = &owner;
    item.placement = &p;
    item.content = reinterpret_cast<uintptr_t>(&p);
    if (place(item, m, alpha, it->second, canvas)) out.push_back(item);
  }

  void addText(Canvas& canvas, const Clip& field, const Matrix& m, double alpha,
               std::vector<Item>& out) {
    const TextSpec* spec = field.textSpec();
    if (!spec || spec->text.empty()) return;
    uint64_t h = hashText(*spec);
    auto it = textBoundsCache.find(h);
    if (it == textBoundsCache.end()) {
      if (textBoundsCache.size() >= kMaxTextBounds) textBoundsCache.clear();
      it = textBoundsCache.emplace(h, textBounds(canvas, *spec)).first;
    }
    Item item;
    item.kind = Kind::Text;
    item.owner = &field;
    item.text = spec;
    item.content = h;
    if (place(item, m, alpha, it->second, canvas)) out.push_back(item);
  }

  // Quantises the matrix and works out the device pixels the picture covers.
  bool place(Item& item, const Matrix& m, double alpha, const Rect& local, Canvas& canvas) {
    if (local.empty() || !std::isfinite(local.x + local.y + local.w + local.h)) return false;
    if (std::abs(m.tx) > kFar || std::abs(m.ty) > kFar) return false;
    item.m = m;
    item.alpha = alpha;
    const double lin[4] = {m.a, m.b, m.c, m.d};
    for (int i = 0; i < 4; ++i) item.q[i] = std::llround(lin[i] * kLinear);
    auto split = [](double t, int64_t& whole, int& frac) {
      whole = int64_t(std::floor(t));
      frac = int(std::lround((t - double(whole)) * kSubpixel));
      if (frac >= int(kSubpixel)) ++whole, frac = 0;
    };
    int64_t tx, ty;
    split(m.tx, tx, item.fx);
    split(m.ty, ty, item.fy);
    Matrix lm{item.q[0] / kLinear, item.q[1] / kLinear, item.q[2] / kLinear,
              item.q[3] / kLinear, item.fx / kSubpixel, item.fy / kSubpixel};
    Rect r = lm.mapRect(local);
    if (!(std::abs(r.x) < kFar && std::abs(r.y) < kFar && r.w < kFar && r.h < kFar)) return false;
    // One pixel of room on each side for antialiasing.
    item.lx = int64_t(std::floor(r.x)) - 1;
    item.ly = int64_t(std::floor(r.y)) - 1;
    int64_t w = int64_t(std::ceil(r.right())) + 1 - item.lx;
    int64_t h = int64_t(std::ceil(r.bottom())) + 1 - item.ly;
    item.bounds = {tx + item.lx, ty + item.ly, w, h};
    // A layer far larger than the target (a hugely scaled clip) is drawn as vectors instead.
    int64_t targetArea = int64_t(canvas.width()) * canvas.height();
    item.cacheable = w <= canvas.maxLayerSide() && h <= canvas.maxLayerSide() &&
                     w * h <= std::max<int64_t>(4 * targetArea, int64_t(1) << 20);
    return true;
  }

  void finishGlow(Canvas& canvas, const Clip& c, const Glow& g, const Matrix& m, double alpha,
                  size_t at, std::vector<Item>& out) {
    if (out.size() == at + 1) {  // nothing to glow around
      out.pop_back();
      return;
    }
    IRect content;
    for (size_t i = at + 1; i < out.size(); ++i) content = content.united(out[i].bounds);
    GlowFilter f;
    f.color = g.color;
    f.alpha = g.alpha;
    f.strength = g.strength;
    f.passes = std::clamp(g.quality, 0, 16);
    // Blur is given in stage units: it scales with the target, not with the clip.
    auto radius = [](double blur, double unit) {
      double r = std::isfinite(blur) ? std::max(blur, 0.0) * unit / 2 : 0;
      return int(std::lround(std::min(r, 1024.0)));
    };
    f.radiusX = radius(g.blurX, unitX);
    f.radiusY = radius(g.blurY, unitY);
    int64_t mx = int64_t(f.radiusX) * f.passes + 1, my = int64_t(f.radiusY) * f.passes + 1;
    Item& item = out[at];
    item.kind = Kind::Glow;
    item.owner = &c;
    item.m = m;
    item.alpha = alpha;
    item.glow = f;
    item.end = int(out.size());
    // Drawing farther than the blur's reach beyond the target cannot tint it: the offscreen
    // source stops there, which bounds its size by the target's.
    IRect reach{-mx, -my, canvas.width() + 2 * mx, canvas.height() + 2 * my};
    item.bounds =
        IRect{content.x - mx, content.y - my, content.w + 2 * mx, content.h + 2 * my}.intersected(
            reach);
    item.cacheable = !item.bounds.empty() && item.bounds.w <= canvas.maxLayerSide() &&
                     item.bounds.h <= canvas.maxLayerSide();
    // The glow's picture is decided by its filter and by where and what its subtree draws
    // relative to it; moving the whole clip by whole pixels keeps the signature.
    Hasher h;
    h.add(f.color.r);
    h.add(f.color.g);
    h.add(f.color.b);
    h.add(f.color.a);
    h.add(f.alpha);
    h.add(f.strength);
    h.add(f.radiusX);
    h.add(f.radiusY);
    h.add(f.passes);
    h.add(item.bounds.w);
    h.add(item.bounds.h);
    for (size_t i = at + 1; i < out.size(); ++i) {
      const Item& s = out[i];
      h.add(s.kind);
      h.add(s.content);
      h.add(s.q);
      h.add(s.fx);
      h.add(s.fy);
      h.add(s.bounds.x - item.bounds.x);
      h.add(s.bounds.y - item.bounds.y);
      h.add(s.bounds.w);
      h.add(s.bounds.h);
      h.add(s.alpha / alpha);
    }
    item.content = h.h;
  }

  // --- drawing --------------------------------------------------------------------------

  static IRect canvasRect(Canvas& c) { return {0, 0, c.width(), c.height()}; }

  void drawContent(Canvas& canvas, const Item& item) {
    if (item.kind == Kind::Run)
      drawRun(canvas, *item.placement);
    else if (item.kind == Kind::Text)
      drawText(canvas, *item.text);
  }

  // Vectors, straight onto the canvas; (dx, dy) moves device space onto the canvas.
  void drawDirect(Canvas& canvas, const std::vector<Item>& list, size_t i, int64_t dx, int64_t dy,
                  double alphaScale) {
    const Item& item = list[i];
    double a = std::min(1.0, item.alpha * alphaScale);
    IRect b = item.bounds.shifted(dx, dy);
    if (!b.intersects(canvasRect(canvas))) return;
    if (item.kind == Kind::Glow) {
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
      canvas.clipRect(b.toRect());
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

  static void blit(Canvas& canvas, const LayerPtr& layer, const IRect& at, double alpha) {
    if (!layer) return;
    canvas.save();
    canvas.setMatrix({});
    canvas.drawLayer(*layer, Matrix::translate(double(at.x), double(at.y)), alpha);
    canvas.restore();
  }

  // Through the layer cache.
  void drawCached(Canvas& canvas, const std::vector<Item>& list, size_t i, int64_t dx, int64_t dy,
                  double alphaScale) {
    const Item& item = list[i];
    IRect b = item.bounds.shifted(dx, dy);
    if (!b.intersects(canvasRect(canvas))) return;
    if (!item.cacheable) {
      drawDirect(canvas, list, i, dx, dy, alphaScale);
      return;
    }
    blit(canvas, layerFor(canvas, list, i), b, std::min(1.0, item.alpha * alphaScale));
  }

  LayerPtr layerFor(Canvas& canvas, const std::vector<Item>& list, size_t i) {
    const Item& item = list[i];
    LayerKey key{
        item.kind, item.content, {item.q[0], item.q[1], item.q[2], item.q[3]}, item.fx, item.fy};
    if (item.kind == Kind::Glow) std::fill(key.q, key.q + 4, 0), key.fx = key.fy = 0;
    auto it = layers.find(key);
    if (it != layers.end()) {
      it->second.lastUsed = frameNo;
      return it->second.layer;
    }
    LayerPtr layer;
    int w = int(item.bounds.w), h = int(item.bounds.h);
    if (item.kind == Kind::Glow) {
      LayerPtr source = canvas.makeLayer(w, h, [&](Canvas& s) {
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
    if (!layer) return nullptr;
    ++stats.layersMade;
    layerBytes += layer->bytes();
    layers.emplace(key, CachedLayer{layer, frameNo});
    return layer;
  }

  // --- frames ---------------------------------------------------------------------------

  std::vector<IRect> diff(const std::vector<Item>& before, const std::vector<Item>& now) {
    std::vector<IRect> dirty;
    bool sameOrder = before.size() == now.size();
    for (size_t i = 0; sameOrder && i < now.size(); ++i) sameOrder = before[i].sameIdentity(now[i]);
    if (sameOrder) {
      for (size_t i = 0; i < now.size(); ++i)
        if (!before[i].samePicture(now[i])) {
          dirty.push_back(before[i].bounds);
          dirty.push_back(now[i].bounds);
        }
      return dirty;
    }
    // Entries came, went or changed places: pair them up by identity. Of the unchanged ones,
    // those outside a longest run kept in order changed their stacking and are repainted.
    std::unordered_map<IdKey, int, IdKeyHash> index;
    index.reserve(before.size() * 2);
    for (size_t i = 0; i < before.size(); ++i)
      index.emplace(IdKey{before[i].owner, before[i].placement, before[i].kind}, int(i));
    std::vector<char> kept(before.size(), 0);
    std::vector<int> order(now.size(), -1);
    for (size_t j = 0; j < now.size(); ++j) {
      auto it = index.find(IdKey{now[j].owner, now[j].placement, now[j].kind});
      if (it != index.end() && !kept[size_t(it->second)] &&
          before[size_t(it->second)].samePicture(now[j])) {
        kept[size_t(it->second)] = 1;
        order[j] = it->second;
      } else {
        dirty.push_back(now[j].bounds);
      }
    }
    for (size_t i = 0; i < before.size(); ++i)
      if (!kept[i]) dirty.push_back(before[i].bounds);
    std::vector<char> inOrder = inLongestIncreasing(order);
    for (size_t j = 0; j < now.size(); ++j)
      if (order[j] >= 0 && !inOrder[j]) dirty.push_back(now[j].bounds);
    return dirty;
  }

  void evict(size_t budget) {
    if (layerBytes <= budget) return;
    std::vector<std::pair<uint64_t, LayerKey>> old;
    for (auto& [key, c] : layers)
      if (c.lastUsed < frameNo) old.emplace_back(c.lastUsed, key);
    std::sort(old.begin(), old.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [used, key] : old) {
      if (layerBytes <= budget * 3 / 4) break;
      auto it = layers.find(key);
      layerBytes -= it->second.layer->bytes();
      layers.erase(it);
    }
  }

  void renderIncremental(Canvas& target, uint64_t targetId) {
    stats = {};
    const int W = target.width(), H = target.height();
    bool sameTarget = targetId == shownTarget && W == shownW && H == shownH;
    if (sameTarget && !mustRepaint && stage.changeSerial() == shownSerial) {
      stats.skipped = true;
      stats.items = int(shown.size());
      return;
    }
    if (W != shownW || H != shownH) dropLayers();  // another scale: no layer fits any more
    ++frameNo;
    buildList(target, building);
    stats.items = int(building.size());
    const IRect screen{0, 0, W, H};

    std::vector<IRect> dirty;
    bool full = !sameTarget || mustRepaint;
    if (!full) {
      for (const IRect& r : diff(shown, building)) {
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
      for (const IRect& r : dirty) clip.push_back(r.toRect());
      if (!full) target.clipRects(clip);
      target.clear(background);
      for (size_t i = 0; i < building.size(); ++i) {
        const IRect& b = building[i].bounds;
        if (!std::any_of(dirty.begin(), dirty.end(),
                         [&](const IRect& r) { return r.intersects(b); }))
          continue;
        drawCached(target, building, i, 0, 0, 1);
        ++stats.drawn;
      }
      target.restore();
      stats.dirty = std::move(clip);
    }
    stats.full = full;
    shown.swap(building);
    shownSerial = stage.changeSerial();
    shownTarget = targetId;
    shownW = W;
    shownH = H;
    mustRepaint = false;
    evict(std::max(kMinCacheBytes, size_t(W) * size_t(H) * 4 * 12));
  }

  void renderDirect(Canvas& target) {
    std::vector<Item> list;
    buildList(target, list);
    target.save();
    target.setMatrix({});
    target.clear(background);
    for (size_t i = 0; i < list.size(); ++i) drawDirect(target, list, i, 0, 0, 1);
    target.restore();
  }

  void dropLayers() {
    layers.clear();
    layerBytes = 0;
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

void Renderer::dropCache() { impl_->dropLayers(); }

size_t Renderer::cachedLayers() const { return impl_->layers.size(); }
size_t Renderer::cachedBytes() const { return impl_->layerBytes; }
const FrameStats& Renderer::lastFrame() const { return impl_->stats; }

}  // namespace platform
