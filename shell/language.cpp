#include "shell/language.h"

namespace shell {

void LanguageChoice::show() {
  platform::Clip* b = stage_.root().child("langBtn");
  if (!b) return;
  const platform::Catalogue& words = stage_.catalogue();
  // TRANSLATORS: the name of your language, in itself ("Deutsch"): the title screen's language
  // button shows it, and the game's pages link to their other languages by it.
  if (platform::Clip* name = b->child("name")) name->setText(words.english() ? words.tr("English") : words.name());
}

void LanguageChoice::start() {
  if (!languages_ || languages_->namedForRun()) return;
  std::string kept = prefs_.text(platform::kLanguagePreference, "");
  if (kept.empty() || kept == stage_.catalogue().code()) return;
  for (const auto& l : languages_->available())
    if (l.code == kept)
      languages_->load(kept, owner_, [this](std::shared_ptr<const platform::Catalogue> words) {
        if (words) stage_.setCatalogue(std::move(words));
      });
}

void LanguageChoice::next() {
  if (!languages_) return;
  const auto& all = languages_->available();
  if (all.size() < 2) return;
  size_t at = 0;
  while (at < all.size() && all[at].code != stage_.catalogue().code()) ++at;
  // A language off the list (the pseudo-language) goes on with the first: English.
  std::string code = at < all.size() ? all[(at + 1) % all.size()].code : all.front().code;
  languages_->load(code, owner_, [this, code](std::shared_ptr<const platform::Catalogue> words) {
    if (!words) return;
    stage_.setCatalogue(std::move(words));
    prefs_.set(platform::kLanguagePreference, code);
    show();
  });
}

std::string LanguageChoice::page(const std::string& link) const {
  const std::string& code = stage_.catalogue().code();
  if (!languages_ || code == "en") return link;
  for (const auto& l : languages_->available())
    if (l.code == code) return code + "/" + link;
  return link;
}

}  // namespace shell
