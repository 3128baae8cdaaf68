// The game in the desktop window: a session on the window's services, the simulated advert
// shown over it. The asset folder is loaded while the window opens.
#pragma once

#include <iosfwd>

#include "app/session.h"
#include "desktop/sdl_app.h"

namespace app {

// desktop::runWindow with the game of a session; returns the exit code.
int runGameWindow(const Options& options, desktop::WindowOptions window, std::ostream& log);

}  // namespace app
