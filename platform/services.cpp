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
    case SystemKey::Other:
      return "other";
  }
  return "other";
}

}  // namespace platform
