// Words as a player of each language sees them: a button's label keeps clear of its edges and
// of its icon, at its own size; how to play's lines are drawn at their own size, none shrunk to
// squeeze a long translation into its line, nor is the code wheels' hint; a sign's word stays
// inside the frame drawn round it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "app/session.h"
#include "cairo/cairo_canvas.h"
#include "platform/assets.h"
#include "platform/languages.h"
#include "platform/render_text.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLanguages = app::findLanguageDir(fs::path(ER_ESCAPE_ROOM), ER_SOURCE_ASSETS);
const char* const kCodes[] = {"en", "de", "fr", "es"};
constexpr double kEdge = 8;      // a label's ink stays this far inside its button
constexpr double kIcon = 6;      // and this far from the button's icon
constexpr double kShrunk = 0.9;  // drawn below this share of its size, a text looks shrunk

bool hasLetter(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
}

struct WordsFit : ::testing::Test {
  std::shared_ptr<const platform::AssetLibrary> lib =
      platform::loadAssetFolder(fs::path(ER_SOURCE_ASSETS) / "clips");
  cairo::PixelBuffer pixels{1, 1};
  cairo::CairoCanvas measure{pixels};
  platform::CatalogueFolder folder{kLanguages, {}};

  std::shared_ptr<const platform::Catalogue> words(const std::string& code) {
    if (code == "en") return std::make_shared<const platform::Catalogue>();
    auto c = folder.read(code);
    EXPECT_NE(c, nullptr) << code;
    return c ? c : std::make_shared<const platform::Catalogue>();
  }
  // Where the text's widest line inks, left to right, in its own units.
  std::pair<double, double> inkSpan(const platform::TextSpec& t, const std::string& shown) {
    platform::TextFit fit = platform::fitOf(measure, t, shown);
    double x = t.box.x;
    if (t.style.align == platform::Align::Center) x += (t.box.w - fit.widest) / 2;
    if (t.style.align == platform::Align::Right) x += t.box.w - fit.widest;
    return {x, x + fit.widest};
  }
  double drawnSize(const platform::TextSpec& t, const std::string& shown) {
    return platform::fittedFont(measure, t, shown).size;
  }
};

// Each button of the art with the words it shows: its own static texts, or the label a
// placement sets into its field.
TEST_F(WordsFit, AButtonsLabelKeepsClearOfItsEdgesAndItsIconAtItsOwnSize) {
  struct Label {
    const platform::Symbol* button;
    platform::TextSpec spec;
  };
  std::vector<Label> labels;
  for (const auto& [name, sym] : lib->symbols) {
    for (const platform::Placement& p : sym->items) {
      if (p.kind != platform::PlacementKind::Clip || p.texts_set.empty()) continue;
      const platform::Symbol* b = lib->find(p.symbol);
      if (!b || !b->button) continue;
      for (const auto& [field, text] : p.texts_set)
        for (const platform::Placement& f : b->items)
          if (f.kind == platform::PlacementKind::TextField && f.name == field) {
            platform::TextSpec t = f.fieldText();
            t.text = text;
            labels.push_back({b, t});
          }
    }
    if (sym->button)
      for (const platform::Placement& p : sym->items)
        if (p.kind == platform::PlacementKind::Graphics)
          for (const platform::TextSpec& t : p.texts) labels.push_back({sym.get(), t});
  }
  ASSERT_GT(labels.size(), 10u);
  for (const char* code : kCodes) {
    auto cat = words(code);
    for (const Label& l : labels) {
      if (!hasLetter(l.spec.text)) continue;  // data: a digit, a code's range
      std::string shown(platform::shownText(l.spec, cat.get()));
      SCOPED_TRACE(std::string(code) + ": " + l.button->name + " \"" + shown + "\"");
      platform::Rect face, icons;
      for (const platform::Placement& p : l.button->items)
        for (const platform::Shape& s : p.shapes) {
          if (s.kind == platform::ShapeKind::Rect) face = face.empty() ? s.bounds() : face.united(s.bounds());
          else if (s.kind != platform::ShapeKind::Line && s.bounds().right() <= l.spec.box.x + l.spec.box.w / 2)
            icons = icons.empty() ? s.bounds() : icons.united(s.bounds());
        }
      double middle = l.spec.box.y + l.spec.box.h / 2;
      if (middle < face.y || middle > face.bottom()) continue;  // a caption under the button
      auto [left, right] = inkSpan(l.spec, shown);
      EXPECT_GE(left - face.x, kEdge) << "its left edge";
      EXPECT_GE(face.right() - right, kEdge) << "its right edge";
      if (!icons.empty()) {
        EXPECT_GE(left - icons.right(), kIcon) << "its icon";
      }
      EXPECT_GE(drawnSize(l.spec, shown), kShrunk * l.spec.style.size) << "shrunk to fit";
    }
  }
}

// How to play's lines and the code wheels' hint teach the game: each is drawn at its own size
// (or nearly) in every language, not shrunk to squeeze a long translation into its line.
TEST_F(WordsFit, TheLinesThatTeachTheGameAreDrawnAtTheirOwnSize) {
  std::vector<const platform::TextSpec*> lines;
  size_t wheelHints = 0;
  for (const auto& [name, sym] : lib->symbols)
    for (const platform::Placement& p : sym->items) {
      bool howToPlay = std::any_of(p.texts.begin(), p.texts.end(),
                                   [](const platform::TextSpec& t) { return t.text == "How to play"; });
      for (const platform::TextSpec& t : p.texts) {
        bool wheelHint = t.text.find("swipe down") != std::string::npos;
        wheelHints += wheelHint;
        if (howToPlay || wheelHint) lines.push_back(&t);
      }
    }
  ASSERT_GE(lines.size(), 11u + 10u);
  ASSERT_GE(wheelHints, 10u) << "every wheel lock of the three rooms";
  for (const char* code : kCodes) {
    auto cat = words(code);
    for (const platform::TextSpec* t : lines) {
      std::string shown(platform::shownText(*t, cat.get()));
      EXPECT_GE(drawnSize(*t, shown), kShrunk * t->style.size) << code << ": \"" << shown << "\"";
    }
  }
}

// A sign's word inside the frame line drawn round it, in the symbol's own units.
TEST_F(WordsFit, ASignsWordStaysInsideItsFrame) {
  struct Sign {
    const char* symbol;
    const char* word;
    double frameLeft, frameRight;  // the inner frame line
  } signs[] = {
      {"L2S3Z20Back", "EXIT", 263, 423},  // room 2's exit plate, close up
  };
  for (const Sign& s : signs) {
    const platform::Symbol* sym = lib->find(s.symbol);
    ASSERT_NE(sym, nullptr) << s.symbol;
    const platform::TextSpec* spec = nullptr;
    for (const platform::Placement& p : sym->items)
      for (const platform::TextSpec& t : p.texts)
        if (t.text == s.word) spec = &t;
    ASSERT_NE(spec, nullptr) << s.symbol << " " << s.word;
    for (const char* code : kCodes) {
      auto cat = words(code);
      std::string shown(platform::shownText(*spec, cat.get()));
      auto [left, right] = inkSpan(*spec, shown);
      EXPECT_GE(left - s.frameLeft, kEdge) << code << ": " << s.symbol << " \"" << shown << "\"";
      EXPECT_GE(s.frameRight - right, kEdge) << code << ": " << s.symbol << " \"" << shown << "\"";
    }
  }
}

}  // namespace
