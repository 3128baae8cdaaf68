#include "platform/text_fit.h"

#include <algorithm>

#include "platform/render_text.h"

namespace platform {

namespace {

// A text with a letter is words; one without (a code, digits, a symbol) is data, drawn the same
// in every language and left out of the catalogues.
bool hasLetter(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// The field of that name a symbol holds on its first frame (where a placement's `set` puts its
// text), or null.
const TextSpec* fieldOn(const Symbol& s, const std::string& name) {
  for (const Placement& p : s.items)
    if (p.kind == PlacementKind::TextField && p.name == name && p.onFrame(1)) return &p.fieldText();
  return nullptr;
}

}  // namespace

std::vector<std::string> checkTextFit(const AssetLibrary& lib, Canvas& measure,
                                      const Catalogue& words, bool everyText) {
  std::vector<std::string> faults;
  auto check = [&](const TextSpec& t, const std::string& text, const std::string& where) {
    if (!hasLetter(text)) return;
    std::string_view shown = words.shown(text);
    if (!everyText && shown == text) return;
    TextFit fit = fitOf(measure, t, shown);
    if (fit.fits) return;
    std::string what = "\"" + text + "\"";
    if (shown != text) what += " shown as \"" + std::string(shown) + "\"";
    faults.push_back(words.code() + ": " + where + ": " + what + ": " + fit.why);
  };
  for (const auto& [name, sym] : lib.symbols) {
    for (const Placement& p : sym->items) {
      if (p.kind == PlacementKind::Graphics) {
        for (size_t i = 0; i < p.texts.size(); ++i)
          check(p.texts[i], p.texts[i].text, locationOf(*sym, p) + "/texts/" + std::to_string(i));
      } else if (p.kind == PlacementKind::TextField) {
        check(p.fieldText(), p.fieldText().text, locationOf(*sym, p));
      } else if (const Symbol* target = lib.find(p.symbol)) {
        for (const auto& [field, text] : p.texts_set)
          if (const TextSpec* f = fieldOn(*target, field))
            check(*f, text, locationOf(*sym, p) + "/set/" + field);
      }
    }
  }
  return faults;
}

}  // namespace platform
