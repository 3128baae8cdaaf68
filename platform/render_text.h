// The renderer's text layout: the text's own lines ('\n'; a '\r' before it is dropped), each
// broken at spaces wherever it would be wider than the box, the first baseline one font size
// below the box top, further lines one font line height apart, each aligned in the box by its
// advance width. What `--validate` checks of every text in every language is this same layout.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "platform/catalogue.h"
#include "platform/symbol.h"

namespace platform {

inline FontSpec fontOf(const TextStyle& s) { return {s.font, s.size, s.bold}; }

// The words a text shows: the art's in the player's language, the code's as they are.
inline std::string_view shownText(const TextSpec& t, const Catalogue* words) {
  return words && t.fromArt ? words->shown(t.text) : std::string_view(t.text);
}

// What decides a text's picture: the characters it shows, its style and box.
uint64_t hashText(const TextSpec& t, std::string_view shown);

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

// A line may be this much wider than its box and still count as inside it (rounding).
inline constexpr double kLineSlack = 0.01;

// Calls fn(line) for each line as laid out at `font` in a box `width` wide: each of the text's
// own lines, broken at spaces before a word that would make it wider than the box. A word
// wider than the box stands whole on a line of its own. No width (0 or less): no breaks.
void forEachWrappedLine(Canvas& canvas, const FontSpec& font, std::string_view text, double width,
                        const std::function<void(std::string_view)>& fn);

// Whether the text, wrapped at `font`, keeps every line within the box's width and its ink
// above the box's foot (a box of no height: any number of lines).
bool fitsAt(Canvas& canvas, const FontSpec& font, const TextSpec& t, std::string_view text);

// The font a text is drawn in: its style's, or, where the style fits the text to its box and
// the text wrapped at that size would not fit it, the largest size at which it does (found to
// within a few hundredths; a text that fits at no size is drawn at the smallest tried).
FontSpec fittedFont(Canvas& canvas, const TextSpec& t, std::string_view text);

// Calls perLine(font, line, baseline, lineMetrics, fontMetrics) for each non-empty line of
// `text` laid out in t's box and style.
template <class Fn>
void layOutText(Canvas& canvas, const TextSpec& t, std::string_view text, Fn&& perLine) {
  if (!(t.style.size > 0) || !std::isfinite(t.style.size) || text.empty()) return;
  FontSpec font = fittedFont(canvas, t, text);
  FontMetrics fm = canvas.fontMetrics(font);
  // Centred: the room the lines leave below them is shared above and below (none when they
  // fill the box or overflow it).
  double top = t.box.y;
  if (t.style.middle) {
    int lines = 0;
    forEachWrappedLine(canvas, font, text, t.box.w, [&](std::string_view) { ++lines; });
    double used = font.size + (lines - 1) * fm.lineHeight + fm.descent;
    top += std::max(0.0, (t.box.h - used) / 2);
  }
  int i = 0;
  forEachWrappedLine(canvas, font, text, t.box.w, [&](std::string_view line) {
    double y = top + font.size + i++ * fm.lineHeight;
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
Rect textBounds(Canvas& canvas, const TextSpec& t, const Catalogue* words = nullptr);

void drawText(Canvas& canvas, const TextSpec& t, const Catalogue* words = nullptr);

// How a text sits in its box as laid out: it fits when no line is wider than the box and no
// ink falls below it (capitals need no room for a descender; accents may rise above the top,
// as in any typesetting). A box of no width or no height sets no bound that way.
struct TextFit {
  bool fits = true;
  int lines = 0;
  double widest = 0;      // the widest line's advance
  double bottom = 0;      // the lowest ink, below the box's top
  std::string widestLine;
  std::string why;        // what does not fit, for a message; empty when it fits
};
TextFit fitOf(Canvas& canvas, const TextSpec& t, std::string_view text);

}  // namespace platform
