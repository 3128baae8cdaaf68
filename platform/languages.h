// The languages a game can be shown in: which there are, which one a player's device asks for,
// and how a language's catalogue is made ready. On disk every catalogue is there to read; a web
// page fetches one when it is first asked for, so a catalogue may come later, through the
// callback.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/catalogue.h"
#include "platform/owner.h"

namespace platform {

// The key of the language the player chose with the language button, in the preferences store.
inline constexpr const char* kLanguagePreference = "language";

struct LanguageInfo {
  std::string code;  // "de"
  std::string name;  // in itself: "Deutsch"
};

class Languages {
 public:
  virtual ~Languages() = default;
  // Every language a player can choose, the source (English) first, in the order the
  // language button goes through them.
  virtual const std::vector<LanguageInfo>& available() const = 0;
  // Makes the catalogue of `code` ready and hands it to `ready`, unless its owner is gone by
  // then: at once where it can be read now, later where it must be fetched first. A catalogue
  // that cannot be had is told on the log and handed over as null.
  virtual void load(const std::string& code, OwnerRef owner,
                    std::function<void(std::shared_ptr<const Catalogue>)> ready) = 0;
  // The language shown was named for this run (--lang, ?lang=): a kept choice does not
  // replace it.
  virtual bool namedForRun() const { return false; }
};

// A code as the game names its catalogues: "es_ES.UTF-8@euro" and "es-es" become "es-ES"; the
// language in lower case, a region in upper case, a script ("Latn") capitalised. Empty for
// what names no language ("C", "POSIX", "", "*").
std::string normalLanguageCode(std::string_view code);

// The languages a POSIX environment asks for, best first: each of LANGUAGE's (a list split by
// ':'), then the locale's (LC_ALL, else LC_MESSAGES, else LANG). A locale that is "C" or
// "POSIX" asks for the source language alone, whatever LANGUAGE says, as gettext has it.
std::vector<std::string> languagesAskedBy(const std::function<const char*(const char*)>& getenv);

// The first of `asked` that `available` has: the code itself, else its language alone
// ("es-ES" finds "es"), else a code of the same language ("pt" finds "pt-BR"). Nothing when
// none matches.
std::optional<std::string> bestLanguage(const std::vector<std::string>& asked,
                                        const std::vector<LanguageInfo>& available);

// The catalogues of a folder the build made: `languages.json` lists the languages a player
// can choose ({"format": 1, "languages": [{"code", "name"}, ...]}), `<code>.json` is each
// one's catalogue; others in the folder (the pseudo-language of testing) can be loaded by
// code but are not listed. English needs no file. A folder that is missing or has no list
// offers English alone. A fetch, where given, is asked for every language before it is shown
// and calls back once it is ready (the web page fetches its catalogue, where the folder lacks
// it, and the fonts it is drawn in); without one, the folder holds all there is.
class CatalogueFolder final : public Languages {
 public:
  using Fetch = std::function<void(const std::string& code, std::function<void(bool got)> done)>;
  CatalogueFolder(std::filesystem::path dir, std::function<void(const std::string&)> log,
                  Fetch fetch = {});
  const std::vector<LanguageInfo>& available() const override { return available_; }
  void load(const std::string& code, OwnerRef owner,
            std::function<void(std::shared_ptr<const Catalogue>)> ready) override;
  // Whether `code` names a catalogue of the folder (listed or not), or English.
  bool has(const std::string& code) const;
  // The code of every catalogue file in the folder, listed or not, in order.
  std::vector<std::string> files() const;
  // Reads one now; null (and told) when it cannot.
  std::shared_ptr<const Catalogue> read(const std::string& code);
  const std::filesystem::path& dir() const { return dir_; }
  bool namedForRun() const override { return namedForRun_; }
  void setNamedForRun(bool named) { namedForRun_ = named; }

 private:
  std::filesystem::path dir_;
  std::function<void(const std::string&)> log_;
  Fetch fetch_;
  std::vector<LanguageInfo> available_;
  bool namedForRun_ = false;
};

}  // namespace platform
