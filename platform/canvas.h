// Canvas: the narrow drawing interface the renderer speaks to. The renderer walks the display
// tree and lays out text; a backend (Cairo here, a browser canvas later) only draws. Every
// coordinate is in the current user space unless a comment says "device pixels".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/symbol.h"

namespace platform {

struct FontSpec {
  std::string family = "DejaVu Sans";
  double size = 16;
  bool bold = false;
};

struct FontMetrics {
  double ascent = 0;      // above the baseline
  double descent = 0;     // below the baseline
  double lineHeight = 0;  // from one baseline to the next
};

struct TextMetrics {
  double advance = 0;  // where the next line-mate would start; alignment uses it
  Rect ink;            // inked area, relative to the baseline origin
};

// An outer glow as a backend applies it to a finished layer, in device pixels.
struct GlowFilter {
  Color color{0, 1, 0, 1};
  double alpha = 1;  // with strength: the factor on the blurred alpha, saturating at 1
  double strength = 1;
  int radiusX = 0;  // box half-width: each pass averages 2 * radius + 1 pixels
  int radiusY = 0;
  int passes = 1;
};

// A raster made once and drawn many times: the unit of caching. Only the canvas (backend)
// that made it can draw it.
class Layer {
 public:
  virtual ~Layer() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  size_t bytes() const { return size_t(width()) * size_t(height()) * 4; }
};
using LayerPtr = std::shared_ptr<Layer>;

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Size of the target in device pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Which pixels this canvas draws on: two canvases on the same pixels give the same id, so an
  // incremental renderer knows when the pixels it drew last are still there.
  virtual uint64_t targetId() const = 0;
  // The largest side of a layer the backend can make.
  virtual int maxLayerSide() const = 0;

  // --- state: matrix and clip, saved and restored together --------------------------
  virtual void save() = 0;
  virtual void restore() = 0;
  virtual void setMatrix(const Matrix& m) = 0;  // user space to device pixels
  virtual void transform(const Matrix& m) = 0;  // applies m first, then the current matrix
  // Narrows the clip to the union of the rectangles.
  virtual void clipRects(const std::vector<Rect>& rects) = 0;
  void clipRect(const Rect& r) { clipRects({r}); }
  // Replaces every pixel inside the clip with the colour (no blending).
  virtual void clear(const Color& c) = 0;

  // --- paths: fill and stroke keep the path, so a shape can be filled then stroked --
  virtual void beginPath() = 0;
  virtual void addRect(const Rect& r, double cornerRadius) = 0;
  virtual void addEllipse(const Rect& box) = 0;
  virtual void addPolyline(const std::vector<Point>& points, bool closed) = 0;
  virtual void fill(const Color& c) = 0;                  // non-zero winding
  virtual void stroke(const Color& c, double width) = 0;  // round joins and caps

  // --- text: one line at a time; layout is the renderer's -----------------------------
  // Metrics are independent of the current matrix, so bounds do not depend on the scale.
  virtual FontMetrics fontMetrics(const FontSpec& f) = 0;
  virtual TextMetrics measureText(const FontSpec& f, std::string_view line) = 0;
  virtual void fillText(const FontSpec& f, std::string_view line, Point baseline,
                        const Color& c) = 0;

  // --- groups: what is drawn between them is composited at once with the alpha --------
  virtual void beginGroup() = 0;
  virtual void endGroup(double alpha) = 0;

  // --- cached layers -----------------------------------------------------------------
  // A transparent w x h raster (device pixels) drawn by `draw` on a canvas of that size.
  // Null when the backend cannot make one that large.
  virtual LayerPtr makeLayer(int w, int h, const std::function<void(Canvas&)>& draw) = 0;
  // Draws the layer with its top-left pixel at the origin of m (in the current space) and
  // the alpha. An integer translation in device space copies pixels exactly.
  virtual void drawLayer(const Layer& layer, const Matrix& m, double alpha) = 0;
  // A new layer of the same size: the source's alpha blurred, scaled and tinted.
  virtual LayerPtr makeGlow(const Layer& source, const GlowFilter& glow) = 0;
};

}  // namespace platform
