// Text as a canvas can draw it: Cairo rejects invalid UTF-8 with a sticky error on its context
// and a browser would show replacement marks, so every backend shows bad bytes as '?'. The
// driver refuses a line with the same rule.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The length of the valid UTF-8 sequence at s[i], or 0 where there is none there (overlong,
// surrogate, past U+10FFFF, cut short, NUL).
size_t utf8SequenceAt(std::string_view s, size_t i);
// Where the first invalid byte is, or nothing when the whole text is valid.
std::optional<size_t> firstInvalidUtf8(std::string_view s);
// The valid sequences kept, each byte of an invalid one replaced by '?'.
std::string validUtf8(std::string_view s);

}  // namespace platform
