// How the stage meets a screen of another shape: stretched over all of it (the default, as the
// game was made for phones) or fitted at its own shape, bars of the frame's colour beside it.
// The player's choice is kept in the "preferences" store of the store folder, beside the saved
// games, so that a choice made once (the window's --scale, the page's ?scale=) holds at later
// launches.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace app {

enum class StageScale { Stretch, Fit };

// "stretch" or "fit"; nothing for anything else.
std::optional<StageScale> stageScaleNamed(std::string_view name);
const char* nameOf(StageScale scale);

// The scale to use now: `asked`, which is kept for the launches after, else the one kept, else
// Stretch. A kept text that names no scale is told on `log` and read as Stretch; a damaged file,
// or a kept value that is no text, keeps the file aside, as every preference does
// (platform/preferences.h), and `keptAside` (when given) is set to where it went, for the game
// to tell the player once it stands.
StageScale rememberedStageScale(const std::filesystem::path& storeDir,
                                std::optional<StageScale> asked, std::ostream& log,
                                std::filesystem::path* keptAside = nullptr);

}  // namespace app
