/*
 * Gives the CPU-drawn picture two ways to the window, chosen in makePresenter: copying into, or
 * drawing straight in, the window's surface, or uploading to a texture that a renderer draws. On
 * both paths resize() records where the picture lies, makeBuffer() then supplies the pixels to
 * draw in, and present() sends the changed rectangles. Rectangles come in buffer coordinates; the
 * stored place at_ shifts them into the window. The surface can be replaced when the window
 * changes, so it is asked for anew in each call instead of being kept.
 */
#include "desktop/presenter.h"

#include <algorithm>
#include <ostream>

namespace desktop {

namespace {

struct SdlDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// The address of the rectangle's top left pixel, at 4 bytes a pixel: with a stride of 400, x 10
// and y 2 give byte 2 * 400 + 40 = 840.
const uint8_t* at(const cairo::PixelBuffer& b, const platform::IRect& r) {
  return b.data() + size_t(r.y) * size_t(b.stride()) + size_t(r.x) * 4;
}

// The buffer is opaque, so dropping or keeping its alpha in the window's format shows the
// same picture. A window surface of 32-bit xRGB or ARGB (X11's, as a rule) is drawn in where it
// is: no buffer beside it, and nothing to copy.
class SurfacePresenter final : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* w) : window_(w) {}

  std::unique_ptr<cairo::PixelBuffer> makeBuffer(int w, int h) override {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    // Forgotten first, so that after any of the fallbacks below holds() takes the buffer for one
    // with its own memory.
    drawnIn_ = nullptr;
    drawnPixels_ = nullptr;
    // The sizes must match exactly, so a picture with bars beside it gets its own buffer. A
    // surface that must be locked is refused too, as its pixels may only be touched between lock
    // and unlock, while drawing happens outside them.
    if (!s || s->w != w || s->h != h || SDL_MUSTLOCK(s)) return Presenter::makeBuffer(w, h);
    Uint32 format = s->format->format;
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888)
      return Presenter::makeBuffer(w, h);
    auto buffer = std::make_unique<cairo::PixelBuffer>(static_cast<uint8_t*>(s->pixels), w, h,
                                                       s->pitch, format == SDL_PIXELFORMAT_RGB888);
    drawnIn_ = s;
    drawnPixels_ = s->pixels;
    return buffer;
  }
  bool holds(const cairo::PixelBuffer& buffer) override {
    if (!drawnPixels_ || buffer.data() != drawnPixels_) return true;  // a buffer of its own
    // Asking again makes SDL replace a surface that no longer fits the window, which shows here as
    // a different surface or pixel address.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    return s == drawnIn_ && s->pixels == drawnPixels_;
  }

  bool outputSize(int& w, int& h) override {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return false;
    w = s->w;
    h = s->h;
    return w > 0 && h > 0;
  }
  bool resize(int w, int h, const platform::IRect& at, std::ostream& log) override {
    int sw = 0, sh = 0;
    // The picture has to fit at its place: at.x 100 and w 800 need a surface at least 900 wide.
    if (!outputSize(sw, sh) || sw < at.x + w || sh < at.y + h) {
      log << "escape-room: the window has no " << w << "x" << h << " surface: " << SDL_GetError()
          << "\n";
      return false;
    }
    at_ = at;
    // The bars, once: the picture is presented whole over the rest next.
    if (at.w < sw || at.h < sh) {
      SDL_Surface* s = SDL_GetWindowSurface(window_);
      SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, kBarColour[0], kBarColour[1], kBarColour[2]));
      SDL_UpdateWindowSurface(window_);
    }
    return true;
  }
  void present(const cairo::PixelBuffer& buffer,
               const std::vector<platform::IRect>& rects) override {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return;
    std::vector<SDL_Rect> sent;
    // The part of the buffer that the surface has room for, in buffer coordinates. A surface 800
    // wide with at_.x 100 leaves 700 columns, even if the buffer has 720; without this clipping
    // the copy could write past the surface.
    const platform::IRect inside{0, 0, std::min<int64_t>(s->w - at_.x, buffer.width()),
                                 std::min<int64_t>(s->h - at_.y, buffer.height())};
    bool inPlace = buffer.data() == s->pixels;  // drawn in the window's pixels themselves
    SDL_LockSurface(s);
    for (const platform::IRect& r : rects) {
      platform::IRect c = r.intersected(inside);
      if (c.empty()) continue;
      const int64_t x = c.x + at_.x, y = c.y + at_.y;
      auto* dst = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) +
                  size_t(x) * s->format->BytesPerPixel;
      // In place, source and destination would be the same pixels, so only the update below is
      // needed.
      if (!inPlace)
        SDL_ConvertPixels(int(c.w), int(c.h), SDL_PIXELFORMAT_ARGB8888, at(buffer, c),
                          buffer.stride(), s->format->format, dst, s->pitch);
      sent.push_back({int(x), int(y), int(c.w), int(c.h)});
    }
    // Unlocked before the window is updated; the rectangles were gathered so that one call sends
    // them together.
    SDL_UnlockSurface(s);
    if (!sent.empty()) SDL_UpdateWindowSurfaceRects(window_, sent.data(), int(sent.size()));
  }
  void repaint() override { SDL_UpdateWindowSurface(window_); }
  bool readBack(cairo::PixelBuffer& shot, std::string& why) override {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    // The copy below runs over the whole surface, bars included, so the shot must have exactly its
    // size.
    if (!s || s->w != shot.width() || s->h != shot.height()) {
      why = std::string("cannot read the window back: ") + (s ? "its size changed" : SDL_GetError());
      return false;
    }
    SDL_LockSurface(s);
    int rc = SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch,
                               SDL_PIXELFORMAT_ARGB8888, shot.data(), shot.stride());
    SDL_UnlockSurface(s);
    if (rc != 0) {
      why = std::string("cannot read the window back: ") + SDL_GetError();
      return false;
    }
    return true;
  }

 private:
  SDL_Window* window_;
  SDL_Surface* drawnIn_ = nullptr;  // the surface the last buffer made draws in, if any
  void* drawnPixels_ = nullptr;
  platform::IRect at_;  // where the picture lies in the surface
};

// Keeps the picture in a streaming texture between presents, so that a repaint needs no buffer.
class GpuPresenter final : public Presenter {
 public:
  // Takes ownership of the renderer.
  explicit GpuPresenter(SDL_Renderer* r) : renderer_(r) {}

  bool outputSize(int& w, int& h) override {
    return SDL_GetRendererOutputSize(renderer_.get(), &w, &h) == 0 && w > 0 && h > 0;
  }
  bool resize(int w, int h, const platform::IRect& at, std::ostream& log) override {
    // Set before the early return: a picture that only moved keeps its texture and is drawn at the
    // new place.
    at_ = {int(at.x), int(at.y), int(at.w), int(at.h)};
    if (texture_ && w == w_ && h == h_) return true;
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, w, h));
    // With texture_ null, present() and repaint() do nothing, and the next resize() tries again
    // whatever the size.
    if (!texture_) {
      log << "escape-room: cannot make a " << w << "x" << h << " picture: " << SDL_GetError()
          << "\n";
      return false;
    }
    // The picture replaces what lies under it, whatever its alpha holds.
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
    w_ = w;
    h_ = h;
    return true;
  }
  void present(const cairo::PixelBuffer& buffer,
               const std::vector<platform::IRect>& rects) override {
    if (!texture_) return;
    for (const platform::IRect& r : rects) {
      SDL_Rect rect{int(r.x), int(r.y), int(r.w), int(r.h)};
      // Rectangles are not clipped here, so they must lie inside both buffer and texture.
      SDL_UpdateTexture(texture_.get(), &rect, at(buffer, r), buffer.stride());
    }
    // The back buffer can't be relied on after a present, so the whole frame is drawn again even
    // for one small rectangle.
    repaint();
  }
  void repaint() override {
    if (!texture_) return;
    draw();
    SDL_RenderPresent(renderer_.get());
  }
  bool readBack(cairo::PixelBuffer& shot, std::string& why) override {
    if (!texture_) {
      why = "no picture to read back";
      return false;
    }
    // Drawn afresh because the pixels are read from the back buffer, which the last present left
    // undefined; the read must come before the next present.
    draw();
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, shot.data(),
                             shot.stride()) != 0) {
      why = std::string("cannot read the window back: ") + SDL_GetError();
      return false;
    }
    SDL_RenderPresent(renderer_.get());
    return true;
  }
  bool lostBy(const SDL_Event& e) override {
    // Dropping the texture makes the next resize() create one even at an unchanged size. After a
    // targets reset the texture stays and only needs its content sent again.
    if (e.type == SDL_RENDER_DEVICE_RESET) texture_.reset();  // gone with the device
    return e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET;
  }

 private:
  // The bars, then the picture at its place.
  void draw() {
    SDL_SetRenderDrawColor(renderer_.get(), kBarColour[0], kBarColour[1], kBarColour[2], 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &at_);
  }

  // Declared before texture_, so it is destroyed after it: destroying a renderer also frees its
  // textures, and texture_ would then free its own a second time.
  SdlPtr<SDL_Renderer> renderer_;
  SDL_Rect at_{0, 0, 0, 0};
  SdlPtr<SDL_Texture> texture_;
  int w_ = 0, h_ = 0;
};

}  // namespace

std::unique_ptr<cairo::PixelBuffer> Presenter::makeBuffer(int w, int h) {
  return std::make_unique<cairo::PixelBuffer>(w, h);
}

// The match is exact, so "GPU" gives nothing, as does any other unknown name.
std::optional<PresentPath> presentPathNamed(const std::string& name) {
  if (name == "surface") return PresentPath::Surface;
  if (name == "gpu") return PresentPath::Gpu;
  return std::nullopt;
}

std::unique_ptr<Presenter> makePresenter(PresentPath path, SDL_Window* window, std::ostream& log) {
  if (path == PresentPath::Surface) {
    // SDL would otherwise back the window surface with a GL texture of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Asked for now, so that a window without a surface fails here with a message and not at the
    // first picture.
    if (!SDL_GetWindowSurface(window)) {
      log << "escape-room: cannot draw in the window: " << SDL_GetError() << "\n";
      return nullptr;
    }
    return std::make_unique<SurfacePresenter>(window);
  }
  // No vsync: the loop paces itself at the asset frame rate and sleeps in between.
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0);
  // Software rendering is the second try; a message is logged only if that fails too.
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    log << "escape-room: cannot draw in the window: " << SDL_GetError() << "\n";
    return nullptr;
  }
  return std::make_unique<GpuPresenter>(r);
}

}  // namespace desktop
