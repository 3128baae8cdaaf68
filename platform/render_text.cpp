/*
 * Hashes, measures and draws a text. Measuring and drawing both go through layOutText, so the
 * bounds follow the same fitted font, lines and positions as the drawing.
 */
#include "platform/render_text.h"

#include <algorithm>

#include "platform/render_hash.h"

namespace platform {

uint64_t hashText(const TextSpec& t) {
  Hasher h;
  // The length goes in before the bytes, so text "ab" with font "c" feeds other bytes than "a"
  // with "bc".
  h.add(std::string_view(t.text));
  h.add(std::string_view(t.style.font));
  h.add(t.style.size);
  h.add(t.style.bold);
  h.add(t.style.color.r);
  h.add(t.style.color.g);
  h.add(t.style.color.b);
  h.add(t.style.color.a);
  h.add(t.style.align);
  h.add(t.style.fit);
  h.add(t.box.x);
  h.add(t.box.y);
  h.add(t.box.w);
  h.add(t.box.h);
  return h.h;
}

Rect textBounds(Canvas& canvas, const TextSpec& t) {
  Rect r;
  layOutText(canvas, t,
             [&](const FontSpec& f, std::string_view, Point at, const TextMetrics& tm,
                 const FontMetrics& fm) {
               Rect box{at.x, at.y - fm.ascent, std::max(tm.advance, 0.0), fm.ascent + fm.descent};
               Rect ink{at.x + tm.ink.x, at.y + tm.ink.y, tm.ink.w, tm.ink.h};
               Rect line = box.united(ink);
               // Grows with the fitted font: at size 20 each side gains 1.5 units.
               double pad = f.size * 0.05 + 0.5;
               r = r.united({line.x - pad, line.y - pad, line.w + 2 * pad, line.h + 2 * pad});
             });
  // Still an empty Rect when no line was laid out, as for an empty text.
  return r;
}

void drawText(Canvas& canvas, const TextSpec& t) {
  layOutText(canvas, t,
             [&](const FontSpec& f, std::string_view line, Point at, const TextMetrics&,
                 const FontMetrics&) { canvas.fillText(f, line, at, t.style.color); });
}

}  // namespace platform
