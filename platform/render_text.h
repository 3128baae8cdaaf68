// The renderer's text layout: lines split on '\n' only (a '\r' before it is dropped), the
// first baseline one font size below the box top, further lines one font line height apart,
// each aligned in the box by its advance width.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/canvas.h"
#include "platform/symbol.h"

namespace platform {

inline FontSpec fontOf(const TextStyle& s) { return {s.font, s.size, s.bold}; }

// What decides a text's picture: its characters, style and box.
uint64_t hashText(const TextSpec& t);

// Calls fn(line) for each line of the text, '\r' before '\n' dropped.
template <class Fn>
void forEachLine(std::string_view text, Fn&& fn) {
  for (;;) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    fn(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
}

// The font a text is drawn in: its style's, made smaller where the style fits the text to its
// box and a line is wider than the box.
inline FontSpec fittedFont(Canvas& canvas, const TextSpec& t) {
  FontSpec font = fontOf(t.style);
  if (!t.style.fit || !(t.box.w > 0)) return font;
  for (int pass = 0; pass < 4; ++pass) {  // advances scale almost, not quite, linearly
    double widest = 0;
    forEachLine(t.text, [&](std::string_view line) {
      if (!line.empty()) widest = std::max(widest, canvas.measureText(font, line).advance);
    });
    if (widest <= t.box.w) break;
    font.size *= t.box.w / widest * 0.995;
  }
  return font;
}

// Calls perLine(font, line, baseline, lineMetrics, fontMetrics) for each non-empty line.
template <class Fn>
void layOutText(Canvas& canvas, const TextSpec& t, Fn&& perLine) {
  if (!(t.style.size > 0) || !std::isfinite(t.style.size) || t.text.empty()) return;
  FontSpec font = fittedFont(canvas, t);
  FontMetrics fm = canvas.fontMetrics(font);
  int i = 0;
  forEachLine(t.text, [&](std::string_view line) {
    double y = t.box.y + font.size + i++ * fm.lineHeight;
    if (line.empty()) return;
    TextMetrics tm = canvas.measureText(font, line);
    double x = t.box.x;
    if (t.style.align == Align::Center) x += (t.box.w - tm.advance) / 2;
    if (t.style.align == Align::Right) x += t.box.w - tm.advance;
    perLine(font, line, Point{x, y}, tm, fm);
  });
}

// Where the text's ink can fall, in its own coordinates: the laid-out line boxes and the
// glyphs' ink (which may overhang them).
Rect textBounds(Canvas& canvas, const TextSpec& t);

void drawText(Canvas& canvas, const TextSpec& t);

}  // namespace platform
