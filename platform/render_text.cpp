/*
 * Measures, wraps, shrinks and draws text on a Canvas. Bounds, drawing and the fit report all go
 * through layOutText, which takes its size from fittedFont and its lines from forEachWrappedLine,
 * so they agree on where each line falls. fittedFont probes sizes through fitsAt, which wraps with
 * the same function. Nothing is kept from one call to the next.
 */
#include "platform/render_text.h"

#include <algorithm>
#include <cstdio>

#include "platform/render_hash.h"

namespace platform {

// Fields go in one by one, and strings with their length first, so "ab" then "c" does not feed the
// same bytes as "a" then "bc". A new field that alters the picture has to be added here, or two
// different pictures share a key.
uint64_t hashText(const TextSpec& t, std::string_view shown) {
  Hasher h;
  h.add(shown);
  h.add(std::string_view(t.style.font));
  h.add(t.style.size);
  h.add(t.style.bold);
  h.add(t.style.color.r);
  h.add(t.style.color.g);
  h.add(t.style.color.b);
  h.add(t.style.color.a);
  h.add(t.style.align);
  h.add(t.style.fit);
  h.add(t.style.middle);
  h.add(t.box.x);
  h.add(t.box.y);
  h.add(t.box.w);
  h.add(t.box.h);
  return h.h;
}

void forEachWrappedLine(Canvas& canvas, const FontSpec& font, std::string_view text, double width,
                        const std::function<void(std::string_view)>& fn) {
  constexpr size_t npos = std::string_view::npos;
  forEachLine(text, [&](std::string_view para) {
    // Written as a negation so that a NaN width also means no breaks.
    if (!(width > 0) || !std::isfinite(width) || para.find(' ') == npos ||
        canvas.measureText(font, para).advance <= width + kLineSlack) {
      fn(para);
      return;
    }
    size_t start = 0, end = npos;  // the line so far: para[start, end)
    for (size_t i = 0;;) {
      size_t word = para.find_first_not_of(' ', i);
      if (word == npos) break;
      size_t wordEnd = std::min(para.find(' ', word), para.size());
      // The first word is taken whatever its width, so no empty line comes before a word too wide
      // for the box. With words 20 wide, spaces 5 and a width of 50, "aa bb" measures 45 and stays
      // together; adding "cc" makes 70, so "cc" starts the next line.
      if (end == npos ||
          canvas.measureText(font, para.substr(start, wordEnd - start)).advance <= width + kLineSlack) {
        end = wordEnd;
      } else {
        fn(para.substr(start, end - start));
        start = word;
        end = wordEnd;
      }
      i = wordEnd;
    }
    // A paragraph of nothing but spaces never sets end and is passed on whole.
    fn(para.substr(start, (end == npos ? para.size() : end) - start));
  });
}

bool fitsAt(Canvas& canvas, const FontSpec& font, const TextSpec& t, std::string_view text) {
  FontMetrics fm = canvas.fontMetrics(font);
  double widest = 0, foot = 0;
  int i = 0;
  forEachWrappedLine(canvas, font, text, t.box.w, [&](std::string_view line) {
    // The count moves on before the empty-line test, so a blank line still takes up its height: at
    // size 20 and line height 24 the baselines are 20, 44, 68.
    double baseline = font.size + i++ * fm.lineHeight;
    if (line.empty()) return;
    TextMetrics tm = canvas.measureText(font, line);
    widest = std::max(widest, tm.advance);
    if (tm.ink.h > 0) foot = std::max(foot, baseline + tm.ink.bottom());
  });
  return widest <= t.box.w + kLineSlack && (!(t.box.h > 0) || foot <= t.box.h + kLineSlack);
}

FontSpec fittedFont(Canvas& canvas, const TextSpec& t, std::string_view text) {
  FontSpec font = fontOf(t.style);
  if (!t.style.fit || !(t.box.w > 0) || fitsAt(canvas, font, t, text)) return font;
  // Ten halvings narrow the range of 0.8 to under 0.001 of the size. lo rises only to shares that
  // fitted, so the result errs on the small side; 0.2 itself is never tested.
  double lo = 0.2, hi = 1;  // shares of the style's size: lo the best known, hi too large
  for (int i = 0; i < 10; ++i) {
    double mid = (lo + hi) / 2;
    FontSpec f = font;
    f.size = font.size * mid;
    (fitsAt(canvas, f, t, text) ? lo : hi) = mid;
  }
  font.size *= lo;
  return font;
}

Rect textBounds(Canvas& canvas, const TextSpec& t, const Catalogue* words) {
  Rect r;
  layOutText(canvas, t, shownText(t, words),
             [&](const FontSpec& f, std::string_view, Point at, const TextMetrics& tm,
                 const FontMetrics& fm) {
               Rect box{at.x, at.y - fm.ascent, std::max(tm.advance, 0.0), fm.ascent + fm.descent};
               Rect ink{at.x + tm.ink.x, at.y + tm.ink.y, tm.ink.w, tm.ink.h};
               Rect line = box.united(ink);
               // Room on each side that grows with the font: 1.5 units at size 20.
               double pad = f.size * 0.05 + 0.5;
               r = r.united({line.x - pad, line.y - pad, line.w + 2 * pad, line.h + 2 * pad});
             });
  return r;
}

void drawText(Canvas& canvas, const TextSpec& t, const Catalogue* words) {
  layOutText(canvas, t, shownText(t, words),
             [&](const FontSpec& f, std::string_view line, Point at, const TextMetrics&,
                 const FontMetrics&) { canvas.fillText(f, line, at, t.style.color); });
}

namespace {
// Half a unit either way is rounding, not a text outside its box.
constexpr double kFitSlack = 0.5;
// A text drawn smaller to fit its box is still read at this share of its size; below it, its
// words want a larger box (or a shorter translation).
constexpr double kLeastFitShare = 0.6;

std::string units(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}
}  // namespace

// Tests width, then shrinkage, then height, and reports only the first failure. Blank lines are
// not counted in lines.
TextFit fitOf(Canvas& canvas, const TextSpec& t, std::string_view text) {
  TextFit fit;
  double size = t.style.size;
  layOutText(canvas, t, text,
             [&](const FontSpec& f, std::string_view line, Point at, const TextMetrics& tm,
                 const FontMetrics& fm) {
               size = f.size;
               ++fit.lines;
               if (tm.advance > fit.widest) fit.widest = tm.advance, fit.widestLine = line;
               if (tm.ink.h > 0) fit.bottom = std::max(fit.bottom, at.y + tm.ink.bottom() - t.box.y);
               (void)fm;
             });
  if (t.box.w > 0 && fit.widest > t.box.w + kFitSlack) {
    fit.fits = false;
    fit.why = "a line " + units(fit.widest) + " wide in a box " + units(t.box.w) + " wide: \"" +
              fit.widestLine + "\"";
  } else if (size < t.style.size * kLeastFitShare) {
    fit.fits = false;
    fit.why = "drawn at " + units(size) + " px to fit a box " + units(t.box.w) + " x " +
              units(t.box.h) + ", less than " + std::to_string(int(kLeastFitShare * 100)) +
              " % of its " + units(t.style.size) + " px";
  } else if (t.box.h > 0 && fit.bottom > t.box.h + kFitSlack) {
    fit.fits = false;
    fit.why = std::to_string(fit.lines) + (fit.lines == 1 ? " line reaches " : " lines reach ") +
              units(fit.bottom) + " below the top of a box " + units(t.box.h) + " high";
  }
  return fit;
}

}  // namespace platform
