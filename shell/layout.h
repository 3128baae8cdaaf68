// Where the shell's overlays wait and how long its notice stays.
#pragma once

namespace shell {

// The exit dialog, the unlock prompt and the save notice are shown at y 0 and wait above the
// stage at this y.
inline constexpr double kHiddenY = -800;
inline constexpr double kSaveNoticeMs = 6000;

}  // namespace shell
