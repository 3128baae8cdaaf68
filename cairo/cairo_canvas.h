// The Cairo backend: a pixel buffer (an ARGB32 image surface) and the Canvas that draws on it.
// Pixels are premultiplied ARGB32 in native byte order, as Cairo keeps them, which is what an
// SDL ARGB8888 streaming texture takes without conversion.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/renderer.h"

namespace cairo {

// A pixel read back for tests and tools, alpha not premultiplied.
struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

class PixelBuffer {
 public:
  static constexpr int kMaxSide = 16384;

  // Throws std::invalid_argument naming the size when it is not 1..kMaxSide on each side or
  // the memory cannot be had.
  PixelBuffer(int width, int height);
  // On pixels the caller keeps alive as long as the buffer (a window's own surface): `stride`
  // bytes a row, 32 bits a pixel in native order, opaque xRGB or else premultiplied ARGB.
  // Throws std::invalid_argument as the other does, or naming a stride that cannot hold a row.
  PixelBuffer(uint8_t* pixels, int width, int height, int stride, bool opaque);
  ~PixelBuffer();
  PixelBuffer(PixelBuffer&& o) noexcept;
  PixelBuffer& operator=(PixelBuffer&& o) noexcept;
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }  // bytes from one row to the next
  uint8_t* data();
  const uint8_t* data() const;
  // Call after writing pixels through data(), before the next drawing.
  void markDirty();

  // The stored (premultiplied) pixel; 0 outside the buffer.
  uint32_t argb(int x, int y) const;
  Rgba8 rgba(int x, int y) const;
  void fill(const platform::Color& c);

  // False, with a message naming the path in *error, when the file cannot be written.
  bool writePng(const std::string& path, std::string* error = nullptr) const;

  cairo_surface_t* surface() const { return surface_; }
  // Unique for each buffer made in this process: the renderer tells its targets apart by it.
  uint64_t id() const { return id_; }

 private:
  static std::string checkedSize(int width, int height);
  cairo_surface_t* surface_ = nullptr;
  int width_ = 0, height_ = 0, stride_ = 0;
  uint64_t id_ = 0;
};

// Frees the font caches that Cairo and fontconfig keep for the whole process, so that a leak
// checker sees a clean exit. Call once at the very end, when no canvas is left and nothing
// will be drawn any more.
void releaseFontCaches();

// Loads the font configuration and the text style's fonts (regular and bold), which the
// first text drawn would otherwise wait for: some milliseconds a program may spend on a
// thread of its own while it starts, before any text is drawn.
void prepareFonts(const std::string& family = "DejaVu Sans");

class CairoCanvas final : public platform::Canvas {
 public:
  explicit CairoCanvas(PixelBuffer& buffer);
  // Draws on an ARGB32 image surface the caller keeps alive.
  explicit CairoCanvas(cairo_surface_t* imageSurface);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  int width() const override { return width_; }
  int height() const override { return height_; }
  uint64_t targetId() const override { return target_; }
  int maxLayerSide() const override { return PixelBuffer::kMaxSide; }

  void save() override;
  void restore() override;
  void setMatrix(const platform::Matrix& m) override;
  void transform(const platform::Matrix& m) override;
  void clipRects(const std::vector<platform::Rect>& rects) override;
  void clear(const platform::Color& c) override;

  void beginPath() override;
  void addRect(const platform::Rect& r, double cornerRadius) override;
  void addEllipse(const platform::Rect& box) override;
  void addPolyline(const std::vector<platform::Point>& points, bool closed) override;
  void fill(const platform::Color& c) override;
  void stroke(const platform::Color& c, double width) override;

  platform::FontMetrics fontMetrics(const platform::FontSpec& f) override;
  platform::TextMetrics measureText(const platform::FontSpec& f, std::string_view line) override;
  void fillText(const platform::FontSpec& f, std::string_view line, platform::Point baseline,
                const platform::Color& c) override;

  void beginGroup() override;
  void endGroup(double alpha) override;

  platform::LayerPtr makeLayer(int w, int h,
                               const std::function<void(platform::Canvas&)>& draw) override;
  void drawLayer(const platform::Layer& layer, const platform::Matrix& m, double alpha) override;
  platform::LayerPtr makeGlow(const platform::Layer& source,
                              const platform::GlowFilter& glow) override;

  cairo_t* context() const { return cr_; }

 private:
  void selectFont(const platform::FontSpec& f);
  bool drawable() const { return !degenerate_.back(); }

  cairo_t* cr_ = nullptr;
  int width_ = 0, height_ = 0;
  uint64_t target_ = ~uint64_t(0);  // a bare surface is never known to hold the last frame
  // A singular or non-finite matrix would put the Cairo context into a sticky error state
  // and blank the rest of the frame; instead, drawing is skipped until the matching restore.
  std::vector<bool> degenerate_{false};
};

// The renderer's two paths on a pixel buffer.
const platform::FrameStats& renderInto(platform::Renderer& renderer, PixelBuffer& buffer);
void renderFullInto(platform::Renderer& renderer, PixelBuffer& buffer);

}  // namespace cairo
