/*
 * Draws shapes, text, offscreen layers and glows through Cairo onto 32-bit image surfaces. A
 * PixelBuffer holds one surface, and a CairoCanvas is a drawing context over it, or over the
 * surface of a layer being made. Shapes gather in one current path, which fill and stroke leave in
 * place until a new one is begun. Bad matrices, sizes and text are stopped before they reach
 * Cairo, because an error in a context lasts as long as the context does.
 */
#include "cairo/cairo_canvas.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include "platform/box_blur.h"
#include "platform/utf8.h"

namespace cairo {

using platform::boxBlurAlpha;
using platform::clampUnit;
using platform::validUtf8;

namespace {

// Incremented before use, so the first buffer gets 1 and 0 is left to mean a buffer that was moved
// from.
std::atomic<uint64_t> nextBufferId{0};

// Cairo's order is xx, yx, xy, yy, x0, y0, so x becomes a*x + c*y + tx and y becomes b*x + d*y +
// ty.
cairo_matrix_t toCairo(const platform::Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

void setColor(cairo_t* cr, const platform::Color& c) {
  cairo_set_source_rgba(cr, clampUnit(c.r), clampUnit(c.g), clampUnit(c.b), clampUnit(c.a));
}

// Takes over the caller's reference to the surface and drops it when the last LayerPtr goes.
class CairoLayer final : public platform::Layer {
 public:
  explicit CairoLayer(cairo_surface_t* s) : surface_(s) {}
  ~CairoLayer() override { cairo_surface_destroy(surface_); }
  CairoLayer(const CairoLayer&) = delete;
  CairoLayer& operator=(const CairoLayer&) = delete;
  int width() const override { return cairo_image_surface_get_width(surface_); }
  int height() const override { return cairo_image_surface_get_height(surface_); }
  cairo_surface_t* surface() const { return surface_; }

 private:
  cairo_surface_t* surface_;
};

// Null means a side out of range or a failed allocation; otherwise the caller owns the surface.
// Cairo reports failure with an error surface, not a null pointer, hence the status test.
cairo_surface_t* newImage(int w, int h) {
  if (w <= 0 || h <= 0 || w > PixelBuffer::kMaxSide || h > PixelBuffer::kMaxSide) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

}  // namespace

void releaseFontCaches() {
  // Cairo goes first, because its font caches hold fontconfig objects that must be released before
  // fontconfig shuts down.
  cairo_debug_reset_static_data();
  // Looked up at run time: fontconfig is loaded with Cairo, but we do not link it ourselves.
  if (auto fini = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "FcFini"))) fini();
}

void prepareFonts(const std::string& family) {
  PixelBuffer pixel(1, 1);
  CairoCanvas canvas(pixel);
  // Regular and bold are separate faces, so each is measured once; measuring loads a font without
  // drawing anything.
  for (bool bold : {false, true}) canvas.measureText({family, 16, bold}, "Ag");
}

// --- PixelBuffer ------------------------------------------------------------------------

// "WxH", for messages; throws when a side is outside 1..kMaxSide.
std::string PixelBuffer::checkedSize(int width, int height) {
  std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    throw std::invalid_argument("pixel buffer size " + size + " is outside 1.." +
                                std::to_string(kMaxSide) + " on a side");
  return size;
}

PixelBuffer::PixelBuffer(int width, int height) {
  // Checked before anything is allocated, so a throw here leaves nothing to release.
  const std::string size = checkedSize(width, height);
  surface_ = newImage(width, height);
  if (!surface_) throw std::invalid_argument("cannot allocate a pixel buffer of " + size);
  width_ = width;
  height_ = height;
  stride_ = cairo_image_surface_get_stride(surface_);
  id_ = ++nextBufferId;
}

PixelBuffer::PixelBuffer(uint8_t* pixels, int width, int height, int stride, bool opaque) {
  const std::string size = checkedSize(width, height);
  // A row needs 4 bytes a pixel and must end on a whole pixel: for a width of 3, strides of 12 and
  // 16 pass, while 8 and 14 are refused.
  if (!pixels || stride < width * 4 || stride % 4 != 0)
    throw std::invalid_argument("pixels of " + size + " cannot be drawn with a row of " +
                                std::to_string(stride) + " bytes");
  surface_ = cairo_image_surface_create_for_data(
      pixels, opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height, stride);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    // The destructor does not run for a constructor that throws, so the error surface is released
    // by hand.
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    throw std::invalid_argument("cannot draw on pixels of " + size);
  }
  width_ = width;
  height_ = height;
  stride_ = stride;
  id_ = ++nextBufferId;
}

PixelBuffer::~PixelBuffer() {
  if (surface_) cairo_surface_destroy(surface_);
}

PixelBuffer::PixelBuffer(PixelBuffer&& o) noexcept
    : surface_(o.surface_), width_(o.width_), height_(o.height_), stride_(o.stride_), id_(o.id_) {
  // The source keeps no surface, so its destructor releases nothing and its reads return null or
  // 0.
  o.surface_ = nullptr;
  o.width_ = o.height_ = o.stride_ = 0;
  o.id_ = 0;
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& o) noexcept {
  // Without this test, a self-move would destroy the very surface it is about to keep.
  if (this != &o) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = o.surface_;
    width_ = o.width_;
    height_ = o.height_;
    stride_ = o.stride_;
    id_ = o.id_;
    o.surface_ = nullptr;
    o.width_ = o.height_ = o.stride_ = 0;
    o.id_ = 0;
  }
  return *this;
}

uint8_t* PixelBuffer::data() {
  if (!surface_) return nullptr;
  // Completes any drawing Cairo still holds back, so that the caller sees the finished pixels.
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

const uint8_t* PixelBuffer::data() const {
  if (!surface_) return nullptr;
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

void PixelBuffer::markDirty() {
  if (surface_) cairo_surface_mark_dirty(surface_);
}

uint32_t PixelBuffer::argb(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // No flush per pixel: drawing on an image surface is done by the time a Cairo call returns.
  const uint8_t* row = cairo_image_surface_get_data(surface_) + size_t(y) * size_t(stride_);
  // The pixel is read as a whole native-order word, so alpha is the top byte on any machine.
  return reinterpret_cast<const uint32_t*>(row)[x];
}

Rgba8 PixelBuffer::rgba(int x, int y) const {
  uint32_t p = argb(x, y);
  uint32_t a = p >> 24;
  // A fully transparent pixel has no colour to recover, and the division below would be by zero.
  if (a == 0) return {};
  // Undoes the premultiplication, rounding to nearest: v = 64 at a = 128 gives (16320 + 64) / 128
  // = 128. The cap at 255 covers a colour channel larger than its alpha.
  auto un = [a](uint32_t v) {
    return static_cast<uint8_t>(std::min<uint32_t>(255, (v * 255 + a / 2) / a));
  };
  return {un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF), static_cast<uint8_t>(a)};
}

void PixelBuffer::fill(const platform::Color& c) {
  if (!surface_) return;
  CairoCanvas canvas(*this);
  canvas.clear(c);
}

bool PixelBuffer::writePng(const std::string& path, std::string* error) const {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot write PNG \"" + path + "\": " + why;
    return false;
  };
  if (!surface_) return fail("the pixel buffer is empty");
  if (path.empty()) return fail("no file name");
  cairo_surface_flush(surface_);
  cairo_status_t st = cairo_surface_write_to_png(surface_, path.c_str());
  if (st != CAIRO_STATUS_SUCCESS) return fail(cairo_status_to_string(st));
  return true;
}

// --- CairoCanvas ------------------------------------------------------------------------

CairoCanvas::CairoCanvas(PixelBuffer& buffer) : CairoCanvas(buffer.surface()) { target_ = buffer.id(); }

// The base entry of degenerate_ is never popped, so a context that starts in error keeps
// drawable() false for the canvas's whole life. A surface that is not an image leaves the size at
// 0 by 0.
CairoCanvas::CairoCanvas(cairo_surface_t* s) {
  cr_ = cairo_create(s);
  if (s && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE) {
    width_ = cairo_image_surface_get_width(s);
    height_ = cairo_image_surface_get_height(s);
  }
  // Unhinted outlines and metrics: text then scales linearly, so its layout and bounds are
  // the same at every buffer size, and cached and direct drawing place glyphs alike.
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, fo);
  cairo_font_options_destroy(fo);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) degenerate_.back() = true;
}

CairoCanvas::~CairoCanvas() { cairo_destroy(cr_); }

void CairoCanvas::save() {
  cairo_save(cr_);
  // The copy makes a nested save inherit skipped drawing, while a bad matrix set inside it is
  // forgotten at its restore.
  degenerate_.push_back(degenerate_.back());
}

void CairoCanvas::restore() {
  if (degenerate_.size() <= 1) return;  // unbalanced: ignore rather than corrupt the context
  cairo_restore(cr_);
  degenerate_.pop_back();
}

void CairoCanvas::setMatrix(const platform::Matrix& m) {
  // The context keeps its last good matrix and only the flag changes. A good matrix set later does
  // not lift the flag; leaving the current save or group does.
  if (!m.drawable()) {
    degenerate_.back() = true;
    return;
  }
  cairo_matrix_t cm = toCairo(m);
  cairo_set_matrix(cr_, &cm);
}

void CairoCanvas::transform(const platform::Matrix& m) {
  if (!m.drawable()) {
    degenerate_.back() = true;
    return;
  }
  cairo_matrix_t cm = toCairo(m);
  // Points go through m first and then through the matrix already set, so nested transforms build
  // from the outside in.
  cairo_transform(cr_, &cm);
}

void CairoCanvas::clipRects(const std::vector<platform::Rect>& rects) {
  // Drops any path being built. The rectangles all run the same way round, so under the winding
  // rule overlaps stay inside and the clip is their union, further cut by the clip already in
  // force.
  cairo_new_path(cr_);
  if (drawable())
    for (const platform::Rect& r : rects)
      if (!r.empty()) cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
  cairo_clip(cr_);  // an empty path clips everything away, as an empty union should
}

void CairoCanvas::clear(const platform::Color& c) {
  cairo_save(cr_);
  // Replaces pixels, alpha included, where the default operator would blend a translucent colour
  // over the old picture. The current clip still limits it.
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  setColor(cr_, c);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void CairoCanvas::beginPath() { cairo_new_path(cr_); }

void CairoCanvas::addRect(const platform::Rect& r, double cornerRadius) {
  // The sum is non-finite as soon as one of its terms is, so one test covers all four.
  if (!drawable() || r.empty() || !std::isfinite(r.x + r.y + r.w + r.h)) return;
  // At most half the shorter side, so that corner arcs cannot overlap: a 100 by 20 rectangle asked
  // for 15 gets 10, which makes its ends half circles.
  double rad = std::isfinite(cornerRadius) ? std::min({cornerRadius, r.w / 2, r.h / 2}) : 0;
  if (rad <= 0) {
    cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
    return;
  }
  // Otherwise Cairo would draw a line from the previous shape's last point to the first arc.
  cairo_new_sub_path(cr_);
  // Clockwise from the top right corner; Cairo joins the arcs with the straight sides, and closing
  // the path adds the top one.
  cairo_arc(cr_, r.right() - rad, r.y + rad, rad, -M_PI / 2, 0);
  cairo_arc(cr_, r.right() - rad, r.bottom() - rad, rad, 0, M_PI / 2);
  cairo_arc(cr_, r.x + rad, r.bottom() - rad, rad, M_PI / 2, M_PI);
  cairo_arc(cr_, r.x + rad, r.y + rad, rad, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr_);
}

void CairoCanvas::addEllipse(const platform::Rect& box) {
  if (!drawable() || box.empty() || !std::isfinite(box.x + box.y + box.w + box.h))
    return;
  // The path is kept in device space, so the scaling does not reach the stroke width.
  cairo_save(cr_);
  // A unit circle stretched to the box: one 40 by 20 at the origin is centred on (20, 10) and
  // scaled by 20 and 10.
  cairo_translate(cr_, box.x + box.w / 2, box.y + box.h / 2);
  cairo_scale(cr_, box.w / 2, box.h / 2);
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr_);
  cairo_restore(cr_);
}

void CairoCanvas::addPolyline(const std::vector<platform::Point>& points, bool closed) {
  if (!drawable() || points.size() < 2) return;
  // All points are checked before the first is added, so a bad one drops the whole line, not its
  // tail.
  for (const platform::Point& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  cairo_move_to(cr_, points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
  if (closed) cairo_close_path(cr_);
}

void CairoCanvas::fill(const platform::Color& c) {
  if (!drawable() || clampUnit(c.a) <= 0) return;
  setColor(cr_, c);
  // Keeps the path, so that the same shape can be filled and then stroked.
  cairo_fill_preserve(cr_);
}

void CairoCanvas::stroke(const platform::Color& c, double width) {
  // Written as !(width > 0) so that NaN is refused too. The width is scaled by the matrix in force
  // now: 3 under a scale of 2 draws 6 pixels wide.
  if (!drawable() || clampUnit(c.a) <= 0 || !(width > 0) || !std::isfinite(width)) return;
  setColor(cr_, c);
  cairo_set_line_width(cr_, width);
  cairo_stroke_preserve(cr_);
}

void CairoCanvas::selectFont(const platform::FontSpec& f) {
  cairo_select_font_face(cr_, f.family.empty() ? "DejaVu Sans" : f.family.c_str(),
                         CAIRO_FONT_SLANT_NORMAL,
                         f.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr_, f.size);
}

platform::FontMetrics CairoCanvas::fontMetrics(const platform::FontSpec& f) {
  if (!(f.size > 0) || !std::isfinite(f.size)) return {};
  cairo_save(cr_);
  // Sizes come out in the font's own units whatever the canvas transform is, and can be had even
  // while drawing is skipped.
  cairo_identity_matrix(cr_);
  selectFont(f);
  cairo_font_extents_t e;
  cairo_font_extents(cr_, &e);
  cairo_restore(cr_);
  return {e.ascent, e.descent, e.height};
}

platform::TextMetrics CairoCanvas::measureText(const platform::FontSpec& f, std::string_view line) {
  if (!(f.size > 0) || !std::isfinite(f.size) || line.empty()) return {};
  // Invalid UTF-8 would put the context into its lasting error state; the copy also gives Cairo
  // the terminating zero that a string_view may lack.
  std::string text = validUtf8(line);
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  selectFont(f);
  cairo_text_extents_t e;
  cairo_text_extents(cr_, text.c_str(), &e);
  cairo_restore(cr_);
  // The advance is how far the pen moves, trailing spaces included; the box is the ink alone,
  // relative to the baseline, so its y is usually negative.
  return {e.x_advance, {e.x_bearing, e.y_bearing, e.width, e.height}};
}

void CairoCanvas::fillText(const platform::FontSpec& f, std::string_view line,
                           platform::Point baseline, const platform::Color& c) {
  if (!drawable() || line.empty() || clampUnit(c.a) <= 0 || !(f.size > 0) || !std::isfinite(f.size) ||
      !std::isfinite(baseline.x) || !std::isfinite(baseline.y))
    return;
  std::string text = validUtf8(line);
  selectFont(f);
  setColor(cr_, c);
  cairo_new_path(cr_);
  cairo_move_to(cr_, baseline.x, baseline.y);
  cairo_show_text(cr_, text.c_str());
  // Showing text leaves a current point after the last glyph, to which a later shape could be
  // joined. Any path the caller had built is gone after this call.
  cairo_new_path(cr_);
}

void CairoCanvas::beginGroup() {
  cairo_push_group(cr_);
  // Pushing a group also saves the Cairo state, so it takes an entry on the same stack as save().
  // Saves and groups must therefore be closed in the reverse of their opening order.
  degenerate_.push_back(degenerate_.back());
}

void CairoCanvas::endGroup(double alpha) {
  if (degenerate_.size() <= 1) return;
  degenerate_.pop_back();
  // Brings back the state from before beginGroup and makes the group one picture, so overlapping
  // shapes fade together instead of showing through each other. It is popped even when alpha is 0,
  // to keep the stack balanced.
  cairo_pop_group_to_source(cr_);
  double a = clampUnit(alpha);
  if (a > 0) cairo_paint_with_alpha(cr_, a);
  cairo_set_source_rgb(cr_, 0, 0, 0);  // drop the group's surface now, not at the next draw
}

platform::LayerPtr CairoCanvas::makeLayer(int w, int h,
                                          const std::function<void(platform::Canvas&)>& draw) {
  cairo_surface_t* s = newImage(w, h);
  if (!s) return nullptr;
  {
    // Starts with a transparent surface, no clip and an identity matrix, whatever this canvas has
    // set. The block ends the context before the surface is handed to the layer.
    CairoCanvas sub(s);
    if (draw) draw(sub);
  }
  cairo_surface_flush(s);
  return std::make_shared<CairoLayer>(s);
}

void CairoCanvas::drawLayer(const platform::Layer& layer, const platform::Matrix& m, double alpha) {
  // A layer from another backend has no Cairo surface and is skipped.
  auto* cl = dynamic_cast<const CairoLayer*>(&layer);
  double a = clampUnit(alpha);
  if (!cl || !drawable() || a <= 0 || !m.drawable()) return;
  cairo_save(cr_);
  cairo_matrix_t cm = toCairo(m);
  cairo_transform(cr_, &cm);
  // Cairo fixes a source to the matrix in force when it is set, so the transform has to come
  // first.
  cairo_set_source_surface(cr_, cl->surface(), 0, 0);
  cairo_matrix_t total;
  cairo_get_matrix(cr_, &total);
  // At unit scale and a whole-pixel offset, such as (12, 7), each layer pixel lands on exactly one
  // target pixel and is copied unchanged. An offset of 12.5 or any scaling or turn needs the
  // smoothing filter.
  bool pixelAligned = total.xx == 1 && total.yx == 0 && total.xy == 0 && total.yy == 1 &&
                      total.x0 == std::floor(total.x0) && total.y0 == std::floor(total.y0);
  cairo_pattern_set_filter(cairo_get_source(cr_),
                           pixelAligned ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  if (a >= 1)
    cairo_paint(cr_);
  else
    cairo_paint_with_alpha(cr_, a);
  cairo_restore(cr_);
}

// Blurs the source's alpha and paints it in one colour. The result has the source's size, so the
// blur shows only as far as the margin around the shape allows.
platform::LayerPtr CairoCanvas::makeGlow(const platform::Layer& source,
                                         const platform::GlowFilter& g) {
  auto* src = dynamic_cast<const CairoLayer*>(&source);
  if (!src) return nullptr;
  const int w = src->width(), h = src->height();
  cairo_surface_t* out = newImage(w, h);
  if (!out) return nullptr;

  cairo_surface_flush(src->surface());
  const uint8_t* sdata = cairo_image_surface_get_data(src->surface());
  const int sstride = cairo_image_surface_get_stride(src->surface());
  // One alpha byte a pixel, packed without the padding a surface row may have.
  std::vector<uint8_t> plane(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(sdata + size_t(y) * size_t(sstride));
    for (int x = 0; x < w; ++x) plane[size_t(y) * size_t(w) + size_t(x)] = uint8_t(row[x] >> 24);
  }
  boxBlurAlpha(plane, w, h, g.radiusX, g.radiusY, g.passes);

  auto finiteOr0 = [](double v) { return std::isfinite(v) ? std::max(v, 0.0) : 0.0; };
  // Turns a blurred byte into a 0..1 opacity with all strengths applied: alpha 1, strength 2 and
  // an opaque colour give 2/255, so 100 becomes 0.784 and 200 is capped at 1 below.
  const double factor = finiteOr0(g.alpha) * finiteOr0(g.strength) * clampUnit(g.color.a) / 255.0;
  const double cr = clampUnit(g.color.r), cg = clampUnit(g.color.g), cb = clampUnit(g.color.b);
  uint8_t* odata = cairo_image_surface_get_data(out);
  const int ostride = cairo_image_surface_get_stride(out);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(odata + size_t(y) * size_t(ostride));
    for (int x = 0; x < w; ++x) {
      double a = std::min(1.0, plane[size_t(y) * size_t(w) + size_t(x)] * factor);
      // Premultiplies: at a = 200/255 the alpha byte is 200 and a red of 0.5 is stored as 100.
      // Colours are at most 1, so no channel exceeds its alpha.
      auto chan = [a](double v) { return uint32_t(std::lround(v * a * 255.0)); };
      row[x] = (chan(1.0) << 24) | (chan(cr) << 16) | (chan(cg) << 8) | chan(cb);
    }
  }
  cairo_surface_mark_dirty(out);
  return std::make_shared<CairoLayer>(out);
}

const platform::FrameStats& renderInto(platform::Renderer& renderer, PixelBuffer& buffer) {
  // A new canvas for each call, so no clip or matrix carries over between frames; the buffer's id
  // is what lasts.
  CairoCanvas canvas(buffer);
  return renderer.render(canvas);
}

void renderFullInto(platform::Renderer& renderer, PixelBuffer& buffer) {
  CairoCanvas canvas(buffer);
  renderer.renderFull(canvas);
}

}  // namespace cairo
