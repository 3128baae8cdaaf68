/*
 * Turns the renderer's drawing calls into operations on browser 2D contexts, each reached through
 * an integer handle that the JavaScript bridge gives out. Drawing goes to the last handle on a
 * stack: opening a group pushes a fresh canvas, and ending it pops that canvas and composites it
 * onto the one below. A parallel stack of flags, one entry for the target and one per open save or
 * group, switches drawing off while an unusable matrix is in force. Layers own their canvas and
 * free it with their last reference. A glow is computed in memory from a layer's alpha and becomes
 * a layer of its own.
 */
#include "web/web_canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/box_blur.h"
#include "platform/utf8.h"

// The calls into the bridge (web/bridge.js), one per canvas operation. Colours arrive as four
// channels 0..1, already clamped.
// clang-format off
EM_JS(int, er_cv_new, (int w, int h), { return ER.newCanvas(w, h); });
EM_JS(void, er_cv_free, (int id), { ER.freeCanvas(id); });
EM_JS(void, er_cv_save, (int id), { ER.ctx(id).save(); });
EM_JS(void, er_cv_restore, (int id), { ER.ctx(id).restore(); });
// Replaces the context's matrix, where er_cv_transform below multiplies onto the one already
// there.
EM_JS(void, er_cv_set_matrix, (int id, double a, double b, double c, double d, double e, double f),
      { ER.ctx(id).setTransform(a, b, c, d, e, f); });
EM_JS(void, er_cv_transform, (int id, double a, double b, double c, double d, double e, double f),
      { ER.ctx(id).transform(a, b, c, d, e, f); });
EM_JS(void, er_cv_begin_path, (int id), { ER.ctx(id).beginPath(); });
EM_JS(void, er_cv_rect, (int id, double x, double y, double w, double h),
      { ER.ctx(id).rect(x, y, w, h); });
// Clipping leaves the path in place, so a new one is begun at once; otherwise the clip's
// rectangles would still be there for a later fill to paint.
EM_JS(void, er_cv_clip, (int id), { ER.ctx(id).clip("nonzero"); ER.ctx(id).beginPath(); });
EM_JS(void, er_cv_clear, (int id, double r, double g, double b, double a), { ER.clear(id, r, g, b, a); });
EM_JS(void, er_cv_round_rect, (int id, double x, double y, double w, double h, double rad),
      { ER.roundRect(id, x, y, w, h, rad); });
EM_JS(void, er_cv_ellipse, (int id, double cx, double cy, double rx, double ry),
      { ER.ellipse(id, cx, cy, rx, ry); });
EM_JS(void, er_cv_move_to, (int id, double x, double y), { ER.ctx(id).moveTo(x, y); });
EM_JS(void, er_cv_line_to, (int id, double x, double y), { ER.ctx(id).lineTo(x, y); });
EM_JS(void, er_cv_close, (int id), { ER.ctx(id).closePath(); });
EM_JS(void, er_cv_fill, (int id, double r, double g, double b, double a), { ER.fill(id, r, g, b, a); });
EM_JS(void, er_cv_stroke, (int id, double r, double g, double b, double a, double width),
      { ER.stroke(id, r, g, b, a, width); });
// Strings cross as addresses in the module's memory, hence UTF8ToString; the call is synchronous,
// so `out` may point at the caller's stack.
EM_JS(void, er_cv_font_metrics, (const char* family, double size, int bold, double* out),
      { ER.fontMetrics(UTF8ToString(family), size, bold, out); });
EM_JS(void, er_cv_measure, (const char* family, double size, int bold, const char* text, double* out),
      { ER.measure(UTF8ToString(family), size, bold, UTF8ToString(text), out); });
EM_JS(void, er_cv_fill_text, (int id, const char* family, double size, int bold, const char* text,
                              double x, double y, double r, double g, double b, double a),
      { ER.fillText(id, UTF8ToString(family), size, bold, UTF8ToString(text), x, y, r, g, b, a); });
EM_JS(int, er_cv_begin_group, (int id), { return ER.beginGroup(id); });
EM_JS(void, er_cv_end_group, (int id, int group, double alpha), { ER.endGroup(id, group, alpha); });
EM_JS(void, er_cv_draw_layer, (int id, int layer, double a, double b, double c, double d, double e,
                               double f, double alpha),
      { ER.drawLayer(id, layer, a, b, c, d, e, f, alpha); });
EM_JS(void, er_cv_read_alpha, (int id, uint8_t* out), { ER.readAlpha(id, out); });
EM_JS(void, er_cv_write_rgba, (int id, const uint8_t* rgba), { ER.writeRgba(id, rgba); });
// clang-format on

namespace web {

namespace {

double unit(double v) { return platform::clampUnit(v); }

// Sole owner of one bridge canvas. It can't be copied, because each copy would free the same
// handle again.
class WebLayer final : public platform::Layer {
 public:
  WebLayer(int handle, int w, int h) : handle_(handle), w_(w), h_(h) {}
  ~WebLayer() override { er_cv_free(handle_); }
  WebLayer(const WebLayer&) = delete;
  WebLayer& operator=(const WebLayer&) = delete;
  int width() const override { return w_; }
  int height() const override { return h_; }
  int handle() const { return handle_; }

 private:
  int handle_, w_, h_;
};

// One test covers four fields: a NaN or an infinity in any of them carries into the sum, and
// opposite infinities add up to NaN.
bool finiteRect(const platform::Rect& r) { return std::isfinite(r.x + r.y + r.w + r.h); }

// A NaN size fails the comparison, and an infinite one passes it but fails the second test.
bool usableFont(const platform::FontSpec& f) { return f.size > 0 && std::isfinite(f.size); }

// The pointer may lead into `f` itself, so it holds only while that spec is alive and unchanged;
// callers here pass it straight to the bridge.
const char* familyOf(const platform::FontSpec& f) {
  return f.family.empty() ? "DejaVu Sans" : f.family.c_str();
}

}  // namespace

// The handle is borrowed: destroying this object leaves the canvas alone, so a layer's canvas
// outlives the WebCanvas that drew it.
WebCanvas::WebCanvas(int handle, int w, int h, uint64_t target)
    : width_(w), height_(h), target_(target), handles_{handle} {}

// The flag is copied along with the context's state, and the context is saved even while drawing
// is off, so that both stacks keep the same depth.
void WebCanvas::save() {
  er_cv_save(current());
  degenerate_.push_back(degenerate_.back());
}

void WebCanvas::restore() {
  if (degenerate_.size() <= 1) return;  // unbalanced: ignore, as the Cairo canvas does
  er_cv_restore(current());
  degenerate_.pop_back();
}

// An unusable matrix never reaches the context; it only raises the flag. A usable one set
// afterwards is sent on but doesn't lower the flag, so after a zero scale and then an identity
// matrix, shapes are still skipped until restore pops the entry.
void WebCanvas::setMatrix(const platform::Matrix& m) {
  if (!m.drawable()) {
    degenerate_.back() = true;
    return;
  }
  er_cv_set_matrix(current(), m.a, m.b, m.c, m.d, m.tx, m.ty);
}

void WebCanvas::transform(const platform::Matrix& m) {
  if (!m.drawable()) {
    degenerate_.back() = true;
    return;
  }
  er_cv_transform(current(), m.a, m.b, m.c, m.d, m.tx, m.ty);
}

// All rectangles go into one path, so the new clip is their union, cut further by the clip already
// in force. While the matrix is unusable none is added, and nothing shows.
void WebCanvas::clipRects(const std::vector<platform::Rect>& rects) {
  er_cv_begin_path(current());
  if (drawable())
    for (const auto& r : rects)
      if (!r.empty()) er_cv_rect(current(), r.x, r.y, r.w, r.h);
  er_cv_clip(current());  // an empty path clips everything away, as an empty union should
}

// Goes through whatever the matrix flag says, unlike the shapes below.
void WebCanvas::clear(const platform::Color& c) {
  er_cv_clear(current(), unit(c.r), unit(c.g), unit(c.b), unit(c.a));
}

void WebCanvas::beginPath() { er_cv_begin_path(current()); }

void WebCanvas::addRect(const platform::Rect& r, double cornerRadius) {
  if (!drawable() || r.empty() || !finiteRect(r)) return;
  // The radius is held to half the shorter side: a 10 x 4 rectangle asked for radius 5 gets min(5,
  // 5, 2) = 2. A negative or non-finite radius gives square corners.
  double rad = std::isfinite(cornerRadius) ? std::min({cornerRadius, r.w / 2, r.h / 2}) : 0;
  if (rad <= 0)
    er_cv_rect(current(), r.x, r.y, r.w, r.h);
  else
    er_cv_round_rect(current(), r.x, r.y, r.w, r.h, rad);
}

void WebCanvas::addEllipse(const platform::Rect& box) {
  if (!drawable() || box.empty() || !finiteRect(box)) return;
  // The box becomes a centre and two radii: 30 x 40 at (10, 20) gives centre (25, 40) and radii 15
  // and 20.
  er_cv_ellipse(current(), box.x + box.w / 2, box.y + box.h / 2, box.w / 2, box.h / 2);
}

void WebCanvas::addPolyline(const std::vector<platform::Point>& points, bool closed) {
  if (!drawable() || points.size() < 2) return;
  // Every point is checked before the first is sent, so a bad one leaves the path untouched
  // instead of half drawn.
  for (const auto& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  er_cv_move_to(current(), points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) er_cv_line_to(current(), points[i].x, points[i].y);
  if (closed) er_cv_close(current());
}

void WebCanvas::fill(const platform::Color& c) {
  if (!drawable() || unit(c.a) <= 0) return;
  er_cv_fill(current(), unit(c.r), unit(c.g), unit(c.b), unit(c.a));
}

void WebCanvas::stroke(const platform::Color& c, double width) {
  // Written as !(width > 0) so that a NaN width is turned away together with zero and negative
  // ones.
  if (!drawable() || unit(c.a) <= 0 || !(width > 0) || !std::isfinite(width)) return;
  er_cv_stroke(current(), unit(c.r), unit(c.g), unit(c.b), unit(c.a), width);
}

platform::FontMetrics WebCanvas::fontMetrics(const platform::FontSpec& f) {
  if (!usableFont(f)) return {};
  double out[3] = {0, 0, 0};
  er_cv_font_metrics(familyOf(f), f.size, f.bold, out);
  return {out[0], out[1], out[2]};
}

platform::TextMetrics WebCanvas::measureText(const platform::FontSpec& f, std::string_view line) {
  if (!usableFont(f) || line.empty()) return {};
  // The copy also supplies the terminating zero that the bridge reads up to, which a string_view
  // doesn't promise.
  std::string text = platform::validUtf8(line);
  double out[5] = {0, 0, 0, 0, 0};
  er_cv_measure(familyOf(f), f.size, f.bold, text.c_str(), out);
  return {out[0], {out[1], out[2], out[3], out[4]}};
}

void WebCanvas::fillText(const platform::FontSpec& f, std::string_view line,
                         platform::Point baseline, const platform::Color& c) {
  if (!drawable() || line.empty() || unit(c.a) <= 0 || !usableFont(f) ||
      !std::isfinite(baseline.x) || !std::isfinite(baseline.y))
    return;
  std::string text = platform::validUtf8(line);
  er_cv_fill_text(current(), familyOf(f), f.size, f.bold, text.c_str(), baseline.x, baseline.y,
                  unit(c.r), unit(c.g), unit(c.b), unit(c.a));
}

// The group inherits the flag, so one opened under an unusable matrix draws nothing either.
void WebCanvas::beginGroup() {
  handles_.push_back(er_cv_begin_group(current()));
  degenerate_.push_back(degenerate_.back());
}

// Saves made inside the group must be restored by now, as just one flag is popped. The handle
// comes off first so that current() is the parent, which receives the group; the bridge is called
// even at alpha 0, to match its beginGroup.
void WebCanvas::endGroup(double alpha) {
  if (handles_.size() <= 1 || degenerate_.size() <= 1) return;
  int group = handles_.back();
  handles_.pop_back();
  degenerate_.pop_back();
  er_cv_end_group(current(), group, unit(alpha));
}

platform::LayerPtr WebCanvas::makeLayer(int w, int h, const std::function<void(Canvas&)>& draw) {
  if (w <= 0 || h <= 0 || w > maxLayerSide() || h > maxLayerSide()) return nullptr;
  int handle = er_cv_new(w, h);
  if (handle <= 0) return nullptr;
  // The layer takes the handle before `draw` runs, so an exception thrown there still frees the
  // canvas.
  auto layer = std::make_shared<WebLayer>(handle, w, h);
  WebCanvas sub(handle, w, h);
  if (draw) draw(sub);
  return layer;
}

void WebCanvas::drawLayer(const platform::Layer& layer, const platform::Matrix& m, double alpha) {
  // A layer from another backend has no bridge handle and is skipped.
  auto* wl = dynamic_cast<const WebLayer*>(&layer);
  double a = unit(alpha);
  if (!wl || !drawable() || a <= 0 || !m.drawable()) return;
  er_cv_draw_layer(current(), wl->handle(), m.a, m.b, m.c, m.d, m.tx, m.ty, a);
}

// Only the source's alpha counts; its colours are ignored. The result has the source's size, so
// blur reaching past its edges is lost, and a source needs its own margin.
platform::LayerPtr WebCanvas::makeGlow(const platform::Layer& source,
                                       const platform::GlowFilter& g) {
  auto* src = dynamic_cast<const WebLayer*>(&source);
  if (!src) return nullptr;
  const int w = src->width(), h = src->height();
  std::vector<uint8_t> plane(size_t(w) * size_t(h));
  er_cv_read_alpha(src->handle(), plane.data());
  platform::boxBlurAlpha(plane, w, h, g.radiusX, g.radiusY, g.passes);

  auto finiteOr0 = [](double v) { return std::isfinite(v) ? std::max(v, 0.0) : 0.0; };
  // Maps a blurred byte to opacity. With alpha 0.5, strength 4 and an opaque colour the factor is
  // 2/255: a byte of 100 becomes 200, and 200 is capped at 255. Strength may exceed 1, so it is
  // only kept finite and non-negative.
  const double factor = finiteOr0(g.alpha) * finiteOr0(g.strength) * unit(g.color.a) / 255.0;
  const auto r = uint8_t(std::lround(unit(g.color.r) * 255)),
             gr = uint8_t(std::lround(unit(g.color.g) * 255)),
             b = uint8_t(std::lround(unit(g.color.b) * 255));
  // Straight (not premultiplied) RGBA, as ImageData holds it.
  std::vector<uint8_t> rgba(plane.size() * 4);
  for (size_t i = 0; i < plane.size(); ++i) {
    double a = std::min(1.0, plane[i] * factor);
    rgba[4 * i] = r;
    rgba[4 * i + 1] = gr;
    rgba[4 * i + 2] = b;
    rgba[4 * i + 3] = uint8_t(std::lround(a * 255));
  }
  int handle = er_cv_new(w, h);
  if (handle <= 0) return nullptr;
  er_cv_write_rgba(handle, rgba.data());
  return std::make_shared<WebLayer>(handle, w, h);
}

}  // namespace web
