// The game's icon: symbol "AppIcon" of the asset files (assets/clips/icon.json), a square of
// kIconSide units, drawn by the game's own renderer at any size on a transparent ground. The
// launcher's icons (tools/make_icon.py, through the driver's `icon` command) and the window's
// own icon are all drawn from it.
#pragma once

// Only declared: the browser build binds the symbol's name without drawing with Cairo.
namespace cairo {
class PixelBuffer;
}  // namespace cairo
namespace platform {
struct AssetLibrary;
}  // namespace platform

namespace app {

inline constexpr const char* kIconSymbol = "AppIcon";
// The same picture, opaque to its edges and smaller in the middle, for a launcher that cuts an
// icon to its own shape (the web app's "maskable" icon).
inline constexpr const char* kMaskableIconSymbol = "AppIconMaskable";
inline constexpr double kIconSide = 256;

// The icon `side` pixels square (1..1024); the caller includes cairo/cairo_canvas.h. Throws
// std::invalid_argument naming the size, or the symbol when the library lacks it.
cairo::PixelBuffer drawIcon(const platform::AssetLibrary& lib, int side,
                            const char* symbol = kIconSymbol);

}  // namespace app
