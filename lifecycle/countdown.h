// The level's countdown starts from this many seconds, and again from it when it runs out.
#pragma once

namespace lifecycle {

inline constexpr int kCountdownStart = 480;

}  // namespace lifecycle
