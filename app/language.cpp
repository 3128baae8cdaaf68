#include "app/language.h"

#include <filesystem>
#include <stdexcept>

namespace app {

namespace {

// The languages the game has, for the message: those the button goes through, and the
// pseudo-language of testing where the folder holds it.
std::string languagesOf(const platform::CatalogueFolder& folder) {
  std::string out;
  for (const auto& l : folder.available()) out += (out.empty() ? "" : ", ") + l.code;
  if (folder.has("pseudo")) out += ", pseudo";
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

std::shared_ptr<const platform::Catalogue> startingCatalogue(const std::string& asked,
                                                             const std::vector<std::string>& device,
                                                             platform::CatalogueFolder& folder) {
  std::string code;
  if (!asked.empty()) {
    code = inFolder(asked, folder);
    if (code.empty())
      throw std::invalid_argument("--lang: the game has no language \"" + asked + "\" (it has " +
                                  languagesOf(folder) + ")");
  }
  if (code.empty()) code = platform::bestLanguage(device, folder.available()).value_or("en");
  auto words = folder.read(code);
  return words ? words : std::make_shared<const platform::Catalogue>();
}

}  // namespace app
