// png-compare: are two PNG pictures the same within a tolerance? CI uses it to hold the
// window's picture (read back under Xvfb) against the headless driver's of the same moment;
// the two go through different paths (incremental render, texture upload, read-back), so a
// few pixels may differ slightly.
//
//   png-compare A.png B.png [--tolerance N] [--max-differing PERCENT]
//
// A pixel differs when one of its channels is off by more than N (0..255, default 16). Exit 0
// when the sizes match and at most PERCENT (default 0.5) of the pixels differ, 1 when not,
// 2 for a bad argument or a file that cannot be read.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// An ARGB32 copy of the file, whatever format it was stored in; null (and a message) if not.
cairo_surface_t* load(const char* path) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(path);
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "png-compare: %s: %s\n", path,
                 cairo_status_to_string(cairo_surface_status(png)));
    cairo_surface_destroy(png);
    return nullptr;
  }
  int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(out);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, png, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(png);
  cairo_surface_flush(out);
  return out;
}

bool number(const char* text, double lo, double hi, double& out) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

int usage(const char* why) {
  std::fprintf(stderr,
               "png-compare: %s\nusage: png-compare A.png B.png [--tolerance N] "
               "[--max-differing PERCENT]\n",
               why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* files[2] = {nullptr, nullptr};
  int nFiles = 0;
  double tolerance = 16, maxPercent = 0.5;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--tolerance" || a == "--max-differing") {
      if (i + 1 >= argc) return usage((a + " needs a value").c_str());
      bool ok = a == "--tolerance" ? number(argv[++i], 0, 255, tolerance)
                                   : number(argv[++i], 0, 100, maxPercent);
      if (!ok) return usage((a + ": not a number in range: " + argv[i]).c_str());
    } else if (nFiles < 2 && !a.starts_with("--")) {
      files[nFiles++] = argv[i];
    } else {
      return usage(("unexpected argument " + a).c_str());
    }
  }
  if (nFiles != 2) return usage("two PNG files are needed");

  cairo_surface_t* s[2] = {load(files[0]), load(files[1])};
  int result = 2;
  if (s[0] && s[1]) {
    int w = cairo_image_surface_get_width(s[0]), h = cairo_image_surface_get_height(s[0]);
    if (w != cairo_image_surface_get_width(s[1]) || h != cairo_image_surface_get_height(s[1])) {
      std::printf("png-compare: %s is %dx%d, %s is %dx%d: different\n", files[0], w, h, files[1],
                  cairo_image_surface_get_width(s[1]), cairo_image_surface_get_height(s[1]));
      result = 1;
    } else {
      long differing = 0;
      int largest = 0;
      for (int y = 0; y < h; ++y) {
        auto* row0 = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s[0]) +
                                                       y * cairo_image_surface_get_stride(s[0]));
        auto* row1 = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s[1]) +
                                                       y * cairo_image_surface_get_stride(s[1]));
        for (int x = 0; x < w; ++x) {
          int worst = 0;
          for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int((row0[x] >> shift) & 0xff) -
                                             int((row1[x] >> shift) & 0xff)));
          largest = std::max(largest, worst);
          if (worst > tolerance) ++differing;
        }
      }
      double percent = 100.0 * double(differing) / (double(w) * h);
      bool same = percent <= maxPercent;
      std::printf(
          "png-compare: %s vs %s: %dx%d, %ld pixels (%.3f%%) differ by more than %g, largest "
          "difference %d: %s\n",
          files[0], files[1], w, h, differing, percent, tolerance, largest,
          same ? "same" : "different");
      result = same ? 0 : 1;
    }
  }
  for (auto* surface : s)
    if (surface) cairo_surface_destroy(surface);
  return result;
}
