#include "platform/services.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace platform {

bool isWebAddress(const std::string& url) {
  size_t rest = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
  if (rest == 0 || rest == url.size()) return false;
  // Unsigned, so that bytes from 0x80 up do not turn negative and count as control characters.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

namespace {

bool nameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// Letters, digits, "_" and "-", with single dots inside: never "." or "..".
bool plainName(std::string_view s) {
  // With the last character known not to be a dot, s[i + 1] below stays inside the name.
  if (s.empty() || s.front() == '.' || s.back() == '.') return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (!(nameChar(s[i]) || (s[i] == '.' && s[i + 1] != '.'))) return false;
  return true;
}

// Unreserved characters and "/" stand as they are; every other byte as %XX.
std::string percentEncoded(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (nameChar(char(c)) || c == '.' || c == '~' || c == '/') {
      out += char(c);
    } else {
      // Room for "%", two hex digits and the closing zero: a space becomes %20.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

bool isOwnPage(const std::string& page, bool state) {
  std::string_view path = page;
  if (auto hash = path.find('#'); hash != std::string_view::npos) {
    std::string_view frag = path.substr(hash + 1);
    if (!state || frag.empty() || !std::all_of(frag.begin(), frag.end(), nameChar)) return false;
    path = path.substr(0, hash);
  }
  if (auto mark = path.find('?'); mark != std::string_view::npos) {
    std::string_view query = path.substr(mark + 1);
    auto queryChar = [](char c) { return nameChar(c) || c == '=' || c == ',' || c == '&'; };
    if (!state || query.empty() || !std::all_of(query.begin(), query.end(), queryChar)) return false;
    path = path.substr(0, mark);
  }
  if (path.size() < 6 || path.substr(path.size() - 5) != ".html") return false;
  for (size_t start = 0;;) {
    size_t slash = path.find('/', start);
    if (!plainName(path.substr(start, slash == std::string_view::npos ? slash : slash - start)))
      return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::string ownPageUrl(const std::filesystem::path& folder, const std::string& page, std::string& why) {
  namespace fs = std::filesystem;
  if (!isOwnPage(page)) {
    why = "\"" + page + "\" is not a page of the game's own";
    return "";
  }
  // What the page is to show (query and fragment) stays as it is; only the file is looked up.
  auto state = page.find_first_of("?#");
  std::string path = page.substr(0, state), shown = state == std::string::npos ? "" : page.substr(state);
  std::error_code ec;
  fs::path root = folder.empty() ? fs::path() : fs::canonical(folder, ec);
  if (root.empty() || ec) {
    why = "no page folder " + (folder.empty() ? std::string("was found") : folder.string());
    return "";
  }
  fs::path file = fs::canonical(root / path, ec);
  if (ec || !fs::is_regular_file(file, ec)) {
    why = "no page " + (root / path).string();
    return "";
  }
  // A link inside the folder may point anywhere; only what really lies inside is opened.
  fs::path rel = file.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") {
    why = (root / path).string() + " leads out of the page folder " + root.string();
    return "";
  }
  return "file://" + percentEncoded(file.string()) + shown;
}

namespace {
// Why a link is too long to open, or empty; never the whole link.
std::string tooLong(const std::string& link) {
  if (link.size() <= kMaxLinkBytes) return "";
  return "not opening a link of " + std::to_string(link.size()) + " bytes: the game opens links of at most " +
         std::to_string(kMaxLinkBytes);
}
}  // namespace

void Browser::refuse(const std::string& why) {
  refusals_.push_back(why);
  refused(why);
}

void Browser::open(const std::string& url) {
  if (std::string why = tooLong(url); !why.empty()) return refuse(why);
  if (!isWebAddress(url)) return refuse("not opening \"" + url + "\": only http:// and https:// addresses");
  launch(url);
}

void Browser::openPage(const std::string& page) {
  // What the game adds to a page of the settings (the steps done, the step shown) is its own,
  // a few hundred bytes at most.
  if (std::string why = tooLong(page.substr(0, page.find_first_of("?#"))); !why.empty()) return refuse(why);
  std::string why;
  std::string url = ownPageUrl(pages_, page, why);
  if (url.empty())
    refuse("not opening the game's page \"" + page + "\": " + why);
  else
    launch(url);
}

}  // namespace platform
