// Settings supplied with the build: the privacy-policy address, the walkthrough address of
// each level and the three ad unit ids. Read from a JSON file; nothing else is configurable.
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
  std::vector<std::string> walkthroughUrls;  // WalkIdArr: entry 0 empty, entries 1..3 per level
  std::string adUnitId;                     // _adUnitId (banner)
  std::string interstitialUnitId;           // _interstitialUnitId
  std::string rewardedVideoAdUnitId;        // _rewardedVideoAdUnitId

  // Throws SettingsError naming the file and the key at fault.
  static Settings load(const std::filesystem::path& file);
  static Settings parse(const std::string& text, const std::string& fileName);
};

}  // namespace shell
