/*
 * Checks and repairs text one sequence at a time. Both scanners advance by the length
 * utf8SequenceAt returns and treat 0 as a bad byte, so they agree on what is invalid.
 */
#include "platform/utf8.h"

#include <cstdint>

namespace platform {

// The caller must keep i below s.size(), since the first byte is read unchecked.
size_t utf8SequenceAt(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t len = c < 0x80           ? 1
               : (c >> 5) == 0x6  ? 2
               : (c >> 4) == 0xE  ? 3
               : (c >> 3) == 0x1E ? 4
                                  : 0;
  bool ok = len > 0 && i + len <= s.size() && c != 0;
  for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
  if (ok && len > 1) {
    // Overlong forms, surrogates and values past U+10FFFF are invalid too.
    uint32_t cp = c & (0xFF >> (len + 1));
    // E2 82 AC starts from 2, then becomes 0x82 and 0x20AC.
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    // Indexed by length: C0 80 decodes to 0, below the two-byte minimum 0x80, and is refused.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    ok = cp >= kMin[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
  }
  return ok ? len : 0;
}

std::optional<size_t> firstInvalidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t len = utf8SequenceAt(s, i);
    if (len == 0) return i;
    i += len;
  }
  return std::nullopt;
}

std::string validUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (size_t len = utf8SequenceAt(s, i)) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      out += '?';
      // Only one byte is skipped, so a cut-short E2 82 becomes two marks and a valid character
      // after it survives.
      ++i;
    }
  }
  return out;
}

}  // namespace platform
