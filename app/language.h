// The language a game starts in, chosen as players expect: the one asked for on the command
// line (or the page's address) for this run, else the one kept from the language button (the
// shell reads it, with the other preferences: shell/language.h), else the first the device
// asks for that the game has (the environment's LANGUAGE, LC_ALL, LC_MESSAGES and LANG on a
// desktop; the browser's languages), else English.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/catalogue.h"
#include "platform/languages.h"

namespace app {

// The language asked for (--lang), else the device's best. Throws std::invalid_argument when
// `asked` names a language the game has not, listing those it has.
std::shared_ptr<const platform::Catalogue> startingCatalogue(const std::string& asked,
                                                             const std::vector<std::string>& device,
                                                             platform::CatalogueFolder& folder);

}  // namespace app
