/*
 * Flattens the stage's clip tree into a list of drawable entries and draws the vectors of a single
 * entry. The walk starts at the root, multiplying matrices and alphas on the way down; runs and
 * texts are measured in their own coordinates, then placed on the device grid with a quantised
 * matrix. A glow's entry stands ahead of its subtree and is filled in once that subtree is listed,
 * and highlights follow after the whole tree. Between frames the builder remembers which range of
 * the list a visited subtree took, so an unchanged one can be copied instead of walked.
 */
#include "platform/display_list.h"

#include <algorithm>
#include <cmath>

#include "platform/render_hash.h"
#include "platform/render_text.h"

namespace platform {

namespace {

// Positions beyond this (device pixels) are off in the weeds: such entries are not drawn.
constexpr double kFar = 1e8;
// When this many texts have been measured the whole cache is dropped and refilled, rather than
// single entries being evicted.
constexpr size_t kMaxTextBounds = 4096;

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
      canvas.addPolyline({s.points.begin(), s.points.end()}, true);
      break;
    case ShapeKind::Line:
      if (s.points.size() < 2) return;
      canvas.addPolyline({s.points.begin(), s.points.end()}, false);
      break;
  }
  // Two points enclose no area, so a polygon of two is stroked but not filled.
  if (s.fill && s.kind != ShapeKind::Line && !(s.kind == ShapeKind::Polygon && s.points.size() < 3))
    canvas.fill(*s.fill);
  if (s.stroke) canvas.stroke(*s.stroke, s.strokeWidth);
  // Leaves an empty path, so nothing of this shape leaks into what is drawn next.
  canvas.beginPath();
}

// Quantises the matrix and works out the device pixels the picture covers.
bool place(Item& item, const Matrix& m, double alpha, const Rect& local, Canvas& canvas) {
  // One sum tests all four numbers, since a NaN or an infinity in any of them makes the sum
  // non-finite.
  if (local.empty() || !std::isfinite(local.x + local.y + local.w + local.h)) return false;
  if (std::abs(m.tx) > kFar || std::abs(m.ty) > kFar) return false;
  item.m = m;
  item.alpha = alpha;
  const double lin[4] = {m.a, m.b, m.c, m.d};
  for (int i = 0; i < 4; ++i) item.q[i] = std::llround(lin[i] * kLinear);
  // Floor keeps the fraction non-negative: -0.25 becomes whole -1 and 192/256. A fraction that
  // rounds up to a full pixel is carried: 3.999 gives 256, so it becomes whole 4 and fraction 0.
  auto split = [](double t, int64_t& whole, int& frac) {
    whole = int64_t(std::floor(t));
    frac = int(std::lround((t - double(whole)) * kSubpixel));
    if (frac >= int(kSubpixel)) ++whole, frac = 0;
  };
  int64_t tx, ty;
  split(m.tx, tx, item.fx);
  split(m.ty, ty, item.fy);
  // The bounds are measured with the quantised matrix, without the whole-pixel part, because that
  // is what a layer is rasterised with; the exact matrix could give a box that differs from the
  // layer.
  Matrix lm{item.q[0] / kLinear, item.q[1] / kLinear, item.q[2] / kLinear,
            item.q[3] / kLinear, item.fx / kSubpixel, item.fy / kSubpixel};
  Rect r = lm.mapRect(local);
  // Written as a negated test so that NaN, which fails every comparison, is refused too.
  if (!(std::abs(r.x) < kFar && std::abs(r.y) < kFar && r.w < kFar && r.h < kFar)) return false;
  // One pixel of room on each side for antialiasing.
  item.lx = int64_t(std::floor(r.x)) - 1;
  item.ly = int64_t(std::floor(r.y)) - 1;
  // With r from 0.5 to 10.2, lx is -1 and w is 11 + 1 + 1 = 13, covering pixels -1 to 11.
  int64_t w = int64_t(std::ceil(r.right())) + 1 - item.lx;
  int64_t h = int64_t(std::ceil(r.bottom())) + 1 - item.ly;
  item.bounds = {tx + item.lx, ty + item.ly, w, h};
  // A layer far larger than the target (a hugely scaled clip) is drawn as vectors instead.
  int64_t targetArea = int64_t(canvas.width()) * canvas.height();
  // The limit is four times the target's area, but at least 1048576 pixels, so a small target
  // still caches moderate layers. An 800 by 600 target allows 1920000.
  item.cacheable = w <= canvas.maxLayerSide() && h <= canvas.maxLayerSide() &&
                   w * h <= std::max<int64_t>(4 * targetArea, int64_t(1) << 20);
  return true;
}

// A highlight as the shape it strokes.
Shape outlineOf(const Highlight& h) {
  Shape s;
  s.kind = ShapeKind::Rect;
  s.box = h.box;
  // Keeps the corners from overlapping on a small box: 10 on a box 12 high becomes 6, and a
  // negative radius becomes 0.
  s.radius = std::max(0.0, std::min({h.radius, h.box.w / 2, h.box.h / 2}));
  s.stroke = h.color;
  s.strokeWidth = h.width;
  s.hit = false;
  return s;
}

}  // namespace

void drawContent(Canvas& canvas, const Item& item) {
  if (item.kind == ItemKind::Highlight) {
    drawShape(canvas, outlineOf(*item.highlight));
  } else if (item.kind == ItemKind::Run) {
    for (const Shape& s : item.placement->shapes) drawShape(canvas, s);
    for (const TextSpec& t : item.placement->texts) drawText(canvas, t, item.words);
  } else if (item.kind == ItemKind::Text) {
    drawText(canvas, *item.text, item.words);
  }
}

// `out` must be a different vector from `previous`, since build clears it before anything is
// copied. After the swap drawn_ knows just the subtrees met in this frame, so clips that are gone
// drop out.
void DisplayListBuilder::buildFrom(Canvas& canvas, const std::vector<Item>& previous,
                                   std::vector<Item>& out) {
  previous_ = &previous;
  drawing_.clear();
  build(canvas, out);
  drawn_.swap(drawing_);
  previous_ = nullptr;
}

// Copies the subtree's range when serial, parent matrix and parent alpha all match exactly. The
// check of d.end keeps the copy inside the previous list.
bool DisplayListBuilder::reuse(const Clip& c, const Matrix& parentM, double parentAlpha,
                               std::vector<Item>& out) {
  auto it = drawn_.find(&c);
  if (it == drawn_.end()) return false;
  const Drawn& d = it->second;
  if (d.serial != c.subtreeSerial() || !(d.parentM == parentM) || d.parentAlpha != parentAlpha ||
      d.end > previous_->size())
    return false;
  size_t begin = out.size();
  out.insert(out.end(), previous_->begin() + long(d.begin), previous_->begin() + long(d.end));
  // A glow's end counts from the start of the list.
  for (size_t i = begin; i < out.size(); ++i)
    if (out[i].kind == ItemKind::Glow) out[i].end += int(begin) - int(d.begin);
  // Only the top of the copied subtree is recorded, not the clips inside it. If it changes in the
  // next frame, those are walked anew once before they can be reused again.
  drawing_[&c] = Drawn{d.serial, parentM, parentAlpha, begin, out.size()};
  return true;
}

void DisplayListBuilder::build(Canvas& canvas, std::vector<Item>& out) {
  out.clear();
  // Another language: every text is laid out anew, and nothing of the last frame is reused.
  if (stage_.languageSerial() != language_) {
    language_ = stage_.languageSerial();
    runBounds_.clear();
    textBounds_.clear();
    drawn_.clear();
  }
  double sw = stage_.width(), sh = stage_.height();
  // Falls back to one pixel per unit when the stage has no usable size, which avoids dividing by
  // zero.
  unitX_ = sw > 0 && std::isfinite(sw) ? canvas.width() / sw : 1;
  unitY_ = sh > 0 && std::isfinite(sh) ? canvas.height() / sh : 1;
  visit(canvas, stage_.root(), Matrix::scale(unitX_, unitY_), 1.0, out);
  addHighlights(canvas, out);
}

// Over everything, in stage units. Each is its own entry, known by its place in the stage's
// list and by what it draws, so a fading outline repaints only itself.
void DisplayListBuilder::addHighlights(Canvas& canvas, std::vector<Item>& out) {
  for (const Highlight& h : stage_.highlights()) {
    double alpha = clampUnit(h.alpha);
    if (alpha <= 0 || h.box.empty() || !(h.width > 0) || h.color.a <= 0) continue;
    // Half the stroke lies outside the box, plus one stage unit of room: a width of 7 pads by 4.5.
    double pad = h.width / 2 + 1;
    Rect local{h.box.x - pad, h.box.y - pad, h.box.w + 2 * pad, h.box.h + 2 * pad};
    Item item;
    item.kind = ItemKind::Highlight;
    item.owner = &h;
    item.highlight = &h;
    // Alpha is left out of the hash because samePicture compares it separately.
    Hasher hash;
    for (double v : {h.box.x, h.box.y, h.box.w, h.box.h, h.width, h.radius, h.color.r, h.color.g,
                     h.color.b, h.color.a})
      hash.add(v);
    item.content = hash.h;
    if (place(item, Matrix::scale(unitX_, unitY_), alpha, local, canvas)) out.push_back(item);
  }
}

void DisplayListBuilder::visit(Canvas& canvas, const Clip& c, const Matrix& parentM,
                               double parentAlpha, std::vector<Item>& out) {
  if (!c.visible()) return;
  if (previous_ && reuse(c, parentM, parentAlpha, out)) return;
  size_t begin = out.size();
  visitAnew(canvas, c, parentM, parentAlpha, out);
  // A subtree that drew nothing is recorded too, as an empty range, so it is skipped cheaply next
  // time.
  if (previous_) drawing_[&c] = Drawn{c.subtreeSerial(), parentM, parentAlpha, begin, out.size()};
}

void DisplayListBuilder::visitAnew(Canvas& canvas, const Clip& c, const Matrix& parentM,
                                   double parentAlpha, std::vector<Item>& out) {
  double alpha = parentAlpha * clampUnit(c.alpha());
  if (alpha <= 0) return;
  Matrix m = parentM * c.localMatrix();
  if (!m.drawable()) return;
  // Inner glows are not drawn; the clip itself is (docs/rendering.md).
  const std::optional<Glow>& glow = c.glow();
  size_t glowAt = out.size();
  bool glowing = glow && !glow->inner;
  // Holds the glow's place ahead of its subtree. Its bounds and signature depend on entries not
  // yet listed, so finishGlow fills it in or removes it.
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

void DisplayListBuilder::addRun(Canvas& canvas, const Clip& owner, const Placement& p,
                                const Matrix& m, double alpha, std::vector<Item>& out) {
  // Bounds are in the run's own coordinates and keyed by address, so clips showing the same
  // placement share one measurement whatever their matrices. The placement's art must therefore
  // stay unchanged while its address is in use here.
  auto it = runBounds_.find(&p);
  if (it == runBounds_.end()) {
    Rect r;
    for (const Shape& s : p.shapes)
      if (s.paints()) r = r.united(s.bounds());
    for (const TextSpec& t : p.texts) r = r.united(textBounds(canvas, t, &stage_.catalogue()));
    it = runBounds_.emplace(&p, r).first;
  }
  Item item;
  item.kind = ItemKind::Run;
  item.owner = &owner;
  item.placement = &p;
  item.words = &stage_.catalogue();
  item.content = reinterpret_cast<uintptr_t>(&p);
  if (place(item, m, alpha, it->second, canvas)) out.push_back(item);
}

void DisplayListBuilder::addText(Canvas& canvas, const Clip& field, const Matrix& m,
                                 double alpha, std::vector<Item>& out) {
  const TextSpec* spec = field.textSpec();
  if (!spec || spec->text.empty()) return;
  const Catalogue* words = &stage_.catalogue();
  // The hash takes in the text as shown in the current language, and serves both as the cache key
  // and as the entry's content, so a changed text counts as a changed picture.
  uint64_t h = hashText(*spec, shownText(*spec, words));
  auto it = textBounds_.find(h);
  if (it == textBounds_.end()) {
    if (textBounds_.size() >= kMaxTextBounds) textBounds_.clear();
    it = textBounds_.emplace(h, textBounds(canvas, *spec, words)).first;
  }
  Item item;
  item.kind = ItemKind::Text;
  item.owner = &field;
  item.text = spec;
  item.words = words;
  item.content = h;
  if (place(item, m, alpha, it->second, canvas)) out.push_back(item);
}

void DisplayListBuilder::finishGlow(Canvas& canvas, const Clip& c, const Glow& g,
                                    const Matrix& m, double alpha, size_t at,
                                    std::vector<Item>& out) {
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
  f.radiusX = radius(g.blurX, unitX_);
  f.radiusY = radius(g.blurY, unitY_);
  // Each pass can spread by one radius, with a pixel to spare: radius 15 over 3 passes reaches 46
  // pixels.
  int64_t mx = int64_t(f.radiusX) * f.passes + 1, my = int64_t(f.radiusY) * f.passes + 1;
  // This reference stays valid because nothing is added to `out` from here on.
  Item& item = out[at];
  item.kind = ItemKind::Glow;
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
    // Taken relative to the glow's own alpha, so fading the whole clip leaves the ratio alone,
    // rounding aside: 0.25 under 0.5 counts as 0.5. The division is sound because visitAnew
    // returns early unless alpha is above zero.
    h.add(s.alpha / alpha);
  }
  item.content = h.h;
}

}  // namespace platform
