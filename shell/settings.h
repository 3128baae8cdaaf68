// Settings supplied with the build: the privacy-policy link, the walkthrough link of each level
// and the three ad unit ids. Read from a JSON file; nothing else is configurable. A link is a
// web address or a page of the game's own (platform::isOwnPage), opened from the page folder.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace shell {

struct SettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Settings {
  std::string privacyPolicyUrl;             // _privacyPolicyUrl
  std::vector<std::string> walkthroughUrls;  // WalkIdArr: entry 0 empty, then one per level
  std::string adUnitId;                     // _adUnitId (banner)
  std::string interstitialUnitId;           // _interstitialUnitId
  std::string rewardedVideoAdUnitId;        // _rewardedVideoAdUnitId

  // For a game of `levels` levels: walkthroughUrls holds a link for each, those the file leaves
  // out being the levels' own walkthrough pages. Throws SettingsError naming the file and the
  // key at fault.
  static Settings load(const std::filesystem::path& file, int levels);
  static Settings parse(const std::string& text, const std::string& fileName, int levels);
};

}  // namespace shell
