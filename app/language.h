// The language a game starts in, chosen as players expect: the one asked for on the command
// line (or the page's address) for this run, else the one kept from the language button,
// else the first the device asks for that the game has (the environment's LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG on a desktop; the browser's languages), else English.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/catalogue.h"
#include "platform/languages.h"
#include "platform/preferences.h"

namespace app {

// Throws std::invalid_argument when `asked` (--lang) names a language the game has not,
// listing those it has. A kept choice the game no longer has is told on the log and passed by.
std::shared_ptr<const platform::Catalogue> startingCatalogue(
    const std::string& asked, const std::vector<std::string>& device,
    platform::CatalogueFolder& folder, platform::Preferences& prefs, std::ostream& log);

}  // namespace app
