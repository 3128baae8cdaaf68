#include "app/language.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace app {

namespace {

// The languages the game has: those the button goes through, and any other catalogue of the
// folder (the pseudo-language), for the message.
std::string languagesOf(const platform::CatalogueFolder& folder) {
  std::vector<std::string> codes;
  for (const auto& l : folder.available()) codes.push_back(l.code);
  for (const std::string& code : folder.files())
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  std::string out;
  for (const auto& c : codes) out += (out.empty() ? "" : ", ") + c;
  return out;
}

// The code `wanted` names among the folder's catalogues, listed or not.
std::string inFolder(const std::string& wanted, const platform::CatalogueFolder& folder) {
  if (folder.has(wanted)) return wanted;
  std::string code = platform::normalLanguageCode(wanted);
  if (!code.empty() && folder.has(code)) return code;
  return platform::bestLanguage({wanted}, folder.available()).value_or("");
}

}  // namespace

std::shared_ptr<const platform::Catalogue> startingCatalogue(
    const std::string& asked, const std::vector<std::string>& device,
    platform::CatalogueFolder& folder, platform::Preferences& prefs, std::ostream& log) {
  std::string code;
  if (!asked.empty()) {
    code = inFolder(asked, folder);
    if (code.empty())
      throw std::invalid_argument("--lang: the game has no language \"" + asked + "\" (it has " +
                                  languagesOf(folder) + ")");
  } else if (std::string kept = prefs.text(platform::kLanguagePreference, ""); !kept.empty()) {
    code = inFolder(kept, folder);
    if (code.empty())
      log << "escape-room: store \"" << platform::Preferences::kStoreName << "\": "
          << platform::kLanguagePreference << " is \"" << kept
          << "\", a language the game does not have; it starts in the device's own\n";
  }
  if (code.empty()) code = platform::bestLanguage(device, folder.available()).value_or("en");
  auto words = folder.read(code);
  return words ? words : std::make_shared<const platform::Catalogue>();
}

}  // namespace app
