// Text as a canvas can draw it: Cairo rejects invalid UTF-8 with a sticky error on its context
// and a browser would show replacement marks, so every backend shows bad bytes as '?'.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The valid sequences kept, each byte of an invalid one (overlong, surrogate, past U+10FFFF,
// cut short, NUL) replaced by '?'.
std::string validUtf8(std::string_view s);

}  // namespace platform
