#include "shell/settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/json_reader.h"
#include "platform/services.h"
#include "shell/walkthrough.h"

namespace shell {

namespace {

using nlohmann::json;

// An empty key means the file as a whole is at fault and leaves the key part out. Since this never
// returns, callers use a value right after its check without an else.
[[noreturn]] void fail(const std::string& file, const std::string& key, const std::string& what) {
  throw SettingsError("settings " + file + (key.empty() ? "" : ": key \"" + key + "\"") + ": " + what);
}

// Links are opened in the player's browser: web addresses, or pages the game ships named
// inside its page folder (found at run time, never from this file).
std::string url(const json& j, const std::string& file, const std::string& key, bool allowEmpty) {
  if (!j.is_string()) fail(file, key, "must be a text");
  std::string s = j.get<std::string>();
  if (s.empty() && allowEmpty) return s;
  // Refused here, where it can be mended: the browser would not open it.
  if (s.size() > platform::kMaxLinkBytes)
    fail(file, key, "is a link of " + std::to_string(s.size()) + " bytes; a link holds at most " +
                        std::to_string(platform::kMaxLinkBytes));
  for (unsigned char c : s)
    if (c <= ' ' || c == 0x7f) fail(file, key, "must not hold spaces or control characters");
  if (!platform::isWebAddress(s) && !platform::isOwnPage(s, false))
    fail(file, key,
         "must be an http:// or https:// address or a page of the game's own (a relative name "
         "such as \"walkthrough/level1.html\", without \"..\" or \"#\"), not \"" + s + "\"");
  return s;
}

std::string text(const json& j, const std::string& file, const std::string& key) {
  if (!j.is_string() || j.get<std::string>().empty()) fail(file, key, "must be a non-empty text");
  return j.get<std::string>();
}

}  // namespace

// A settings file is a few hundred bytes nested 2 deep.
constexpr platform::reader::Limits kSettingsLimits{1u << 20, 16};

Settings Settings::parse(const std::string& textIn, const std::string& file, int levels) {
  json j;
  try {
    // Duplicate keys, numbers beyond a double and every other fault of the library are
    // reported with the file's name and the place.
    j = platform::reader::parse(file, textIn, {}, kSettingsLimits);
  } catch (const std::exception& e) {
    fail(file, "", std::string("not valid JSON: ") + e.what());
  }
  if (!j.is_object()) fail(file, "", "must hold one JSON object");
  static const std::set<std::string> known = {"_privacyPolicyUrl", "WalkIdArr", "_adUnitId",
                                              "_interstitialUnitId", "_rewardedVideoAdUnitId", "//"};
  for (auto& [k, v] : j.items())
    if (!known.count(k)) fail(file, k, "is not a known setting");
  for (const char* k : {"_privacyPolicyUrl", "WalkIdArr", "_adUnitId", "_interstitialUnitId",
                        "_rewardedVideoAdUnitId"})
    if (!j.contains(k)) fail(file, k, "is missing");

  Settings s;
  s.privacyPolicyUrl = url(j["_privacyPolicyUrl"], file, "_privacyPolicyUrl", false);
  // One link per level the game offers, from level 1 on; levels the list leaves out open their
  // own walkthrough page, so that a room added to the list has its Hint without an entry here.
  const json& walk = j["WalkIdArr"];
  if (!walk.is_array() || walk.empty() || walk.size() > size_t(levels) + 1)
    fail(file, "WalkIdArr",
         "must be a list of up to " + std::to_string(levels + 1) +
             " texts: \"\" and the addresses of levels 1 to " + std::to_string(levels));
  for (size_t i = 0; i < walk.size(); ++i) {
    std::string key = "WalkIdArr[" + std::to_string(i) + "]";
    if (i == 0) {
      if (!walk[0].is_string() || !walk[0].get<std::string>().empty())
        fail(file, key, "must be the empty text (levels are numbered from 1)");
      s.walkthroughUrls.push_back("");
    } else {
      s.walkthroughUrls.push_back(url(walk[i], file, key, false));
    }
  }
  for (int n = int(walk.size()); n <= levels; ++n) s.walkthroughUrls.push_back(walkthroughPage(n));
  s.adUnitId = text(j["_adUnitId"], file, "_adUnitId");
  s.interstitialUnitId = text(j["_interstitialUnitId"], file, "_interstitialUnitId");
  s.rewardedVideoAdUnitId = text(j["_rewardedVideoAdUnitId"], file, "_rewardedVideoAdUnitId");
  return s;
}

Settings Settings::load(const std::filesystem::path& file, int levels) {
  std::string text;
  if (std::string err = platform::reader::readFile(file, kSettingsLimits.maxBytes, text);
      !err.empty())
    fail(file.string(), "", err);
  return parse(text, file.string(), levels);
}

}  // namespace shell
