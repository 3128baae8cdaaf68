#include "platform/services.h"

namespace platform {

const char* keyName(SystemKey k) {
  switch (k) {
    case SystemKey::Back:
      return "back";
    case SystemKey::Menu:
      return "menu";
    case SystemKey::Search:
      return "search";
    case SystemKey::Mute:
      return "mute";
    case SystemKey::Reveal:
      return "reveal";
    case SystemKey::Other:
      return "other";
  }
  return "other";
}

bool isWebAddress(const std::string& url) {
  size_t rest = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
  if (rest == 0 || rest == url.size()) return false;
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

}  // namespace platform
