// The game's icon: the launcher's icons the build draws, with transparent corners at every
// size, and the window's own icon, the same picture handed to SDL as straight ARGB.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>

#include "app/icon.h"
#include "cairo/cairo_canvas.h"
#include "desktop/window_icon.h"
#include "platform/assets.h"

namespace fs = std::filesystem;

namespace {

// A PNG file's pixels, or a 1x1 buffer and a failure when it cannot be read.
cairo::PixelBuffer readPng(const fs::path& file) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    ADD_FAILURE() << "cannot read " << file;
    cairo_surface_destroy(png);
    return cairo::PixelBuffer(1, 1);
  }
  cairo::PixelBuffer b(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
  cairo_t* cr = cairo_create(b.surface());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, png, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(png);
  b.markDirty();
  return b;
}

const fs::path kIcons = ER_ICON_DIR;

TEST(Icon, EveryLauncherIconIsATileWithTransparentCorners) {
  int sizes = 0;
  for (const auto& dir : fs::directory_iterator(kIcons)) {
    SCOPED_TRACE(dir.path().string());
    const std::string name = dir.path().filename().string();  // "48x48"
    const int n = std::stoi(name);
    ASSERT_EQ(name, std::to_string(n) + "x" + std::to_string(n));
    cairo::PixelBuffer icon = readPng(dir.path() / "apps/escape-room.png");
    ASSERT_EQ(icon.width(), n);
    ASSERT_EQ(icon.height(), n);
    for (auto [x, y] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}})
      EXPECT_EQ(icon.rgba(x, y).a, 0) << "corner " << x << "," << y;
    // The tile's edge midway along each side, and its middle, are solid.
    for (auto [x, y] : {std::pair{n / 2, n / 2}, {n / 2, n / 8}, {n / 8, n / 2}})
      EXPECT_EQ(icon.rgba(x, y).a, 255) << "at " << x << "," << y;
    ++sizes;
  }
  EXPECT_GE(sizes, 8);
}

// The window's icon and the launcher's are one picture: the same pixels at the same size.
TEST(Icon, TheWindowsIconIsTheLaunchersPicture) {
  auto lib = platform::loadAssetFolder(fs::path(ER_SOURCE_ASSETS) / "clips");
  const int n = desktop::kWindowIconSide;
  cairo::PixelBuffer window = app::drawIcon(*lib, n);
  cairo::PixelBuffer launcher =
      readPng(kIcons / (std::to_string(n) + "x" + std::to_string(n)) / "apps/escape-room.png");
  ASSERT_EQ(launcher.width(), n);
  int differ = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) differ += window.argb(x, y) != launcher.argb(x, y);
  EXPECT_EQ(differ, 0);

  desktop::SurfacePtr surface = desktop::iconSurface(window);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  EXPECT_EQ(surface->format->format, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_EQ(surface->w, n);
  EXPECT_EQ(surface->h, n);
}

// The web app's maskable icon: a launcher may cut it to a circle of 40 % of its side, or any
// shape holding that circle, so it is opaque to its edges and all of its picture lies inside.
TEST(Icon, TheMaskableIconIsOpaqueWithItsPictureInsideTheSafeCircle) {
  auto lib = platform::loadAssetFolder(fs::path(ER_SOURCE_ASSETS) / "clips");
  const int n = 128;
  cairo::PixelBuffer icon = app::drawIcon(*lib, n, app::kMaskableIconSymbol);
  const cairo::Rgba8 ground = icon.rgba(0, 0);
  int opaque = 0, outsideDiffers = 0, picture = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      cairo::Rgba8 p = icon.rgba(x, y);
      opaque += p.a == 255;
      double dx = x + 0.5 - n / 2.0, dy = y + 0.5 - n / 2.0;
      bool outside = dx * dx + dy * dy > (0.4 * n) * (0.4 * n);
      if (outside) outsideDiffers += !(p == ground);
      else picture += !(p == ground);
    }
  EXPECT_EQ(opaque, n * n);
  EXPECT_EQ(outsideDiffers, 0) << "pixels of the picture outside the safe circle";
  EXPECT_GT(picture, n * n / 10) << "the door and key are drawn";
}

// SDL takes an icon's alpha straight; Cairo keeps it premultiplied. A half-transparent orange
// must stay orange, not turn dark brown.
TEST(Icon, TheWindowGetsStraightAlpha) {
  cairo::PixelBuffer picture(3, 1);
  picture.fill({0, 0, 0, 0});
  cairo_t* cr = cairo_create(picture.surface());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 1, 0.5, 0, 0.5);
  cairo_rectangle(cr, 1, 0, 1, 1);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 1);
  cairo_rectangle(cr, 2, 0, 1, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  picture.markDirty();

  desktop::SurfacePtr s = desktop::iconSurface(picture);
  ASSERT_NE(s, nullptr) << SDL_GetError();
  auto at = [&](int x) {
    Uint8 r, g, b, a;
    SDL_GetRGBA(static_cast<const Uint32*>(s->pixels)[x], s->format, &r, &g, &b, &a);
    return cairo::Rgba8{r, g, b, a};
  };
  EXPECT_EQ(at(0).a, 0);
  cairo::Rgba8 half = at(1);
  EXPECT_EQ(half.a, 128);
  EXPECT_EQ(half.r, 255);
  EXPECT_NEAR(half.g, 128, 1);
  EXPECT_EQ(half.b, 0);
  EXPECT_EQ(at(2), (cairo::Rgba8{51, 102, 153, 255}));
}

}  // namespace
