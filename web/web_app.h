// The game in a browser page: a runtime on the page's clock, drawn on the page's canvas
// (stretched over the viewport, in device pixels), fed by the page's events, with the web
// services (web/web_services.h), in the frame loop every backend shares (platform/frame_loop.h).
// Like the desktop window it knows the game only as a runtime, and what may cover it as an
// Overlay, made by the entry point once the services exist.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/frame_loop.h"
#include "platform/runtime.h"
#include "platform/services.h"

namespace web {

class WebGame {
 public:
  virtual ~WebGame() = default;
  virtual platform::Runtime& runtime() = 0;
  // What may cover the game for a while (drawn by the game; null: nothing does).
  virtual platform::Overlay* overlay() { return nullptr; }
};
using GameMaker = std::function<std::unique_ptr<WebGame>(const platform::Services&)>;

// Fills the store folder from the browser's storage, makes the game and starts the page's
// frame loop; returns at once (the page runs the loop). False, with the reason on stderr, when
// the game could not be made.
bool startWebApp(const std::filesystem::path& storeDir, const GameMaker& makeGame);

// The stage stretched over the page (the default) or fitted at its own shape, bars beside it.
void setStageFit(bool fit);

// The running game, for the page's test hooks; null before startWebApp.
WebGame* runningGame();

}  // namespace web
