// The browser backend's drawing: platform::Canvas on a canvas 2D context. Each target (the
// page's canvas, a layer, an alpha group) is a canvas of the page's bridge (web/bridge.js),
// known here by its handle; every call goes straight to its context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/canvas.h"

namespace web {

class WebCanvas final : public platform::Canvas {
 public:
  // Draws on the bridge's canvas `handle` of w x h device pixels; `target` tells the renderer
  // whether these are the pixels it drew last (0: never assume so).
  WebCanvas(int handle, int w, int h, uint64_t target = 0);

  int width() const override { return width_; }
  int height() const override { return height_; }
  uint64_t targetId() const override { return target_ ? target_ : ~uint64_t(0); }
  int maxLayerSide() const override { return 8192; }  // what every browser's canvas allows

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
                               const std::function<void(Canvas&)>& draw) override;
  void drawLayer(const platform::Layer& layer, const platform::Matrix& m, double alpha) override;
  platform::LayerPtr makeGlow(const platform::Layer& source,
                              const platform::GlowFilter& glow) override;

 private:
  int current() const { return handles_.back(); }
  bool drawable() const { return !degenerate_.back(); }

  int width_ = 0, height_ = 0;
  uint64_t target_ = 0;
  std::vector<int> handles_;  // the target, then each open group's canvas
  // A singular or non-finite matrix draws nothing until the matching restore, as on Cairo.
  std::vector<bool> degenerate_{false};
};

}  // namespace web
