/*
 * Converts scale names to values and back, and settles the scale of a launch. A scale asked for
 * wins and is stored; otherwise the stored name goes through the same conversion, with Stretch as
 * the fallback.
 */
#include "app/stage_scale.h"

#include <ostream>

#include "app/session.h"
#include "platform/preferences.h"

namespace app {

namespace {
constexpr const char* kKey = "scale";
}  // namespace

std::optional<StageScale> stageScaleNamed(std::string_view name) {
  if (name == "stretch") return StageScale::Stretch;
  if (name == "fit") return StageScale::Fit;
  return std::nullopt;
}

const char* nameOf(StageScale scale) { return scale == StageScale::Fit ? "fit" : "stretch"; }

StageScale rememberedStageScale(const std::filesystem::path& storeDir,
                                std::optional<StageScale> asked, std::ostream& log,
                                std::filesystem::path* keptAside) {
  platform::StoreFolder folder(storeDir.empty() ? platform::StoreFolder::defaultDir(kAppFolder)
                                                : storeDir);
  // Set before the preferences are read, since it is that reading which may put a damaged file
  // aside.
  if (keptAside)
    folder.onKeptAside([keptAside](const platform::Store&, const std::filesystem::path& aside) {
      *keptAside = aside;
    });
  platform::Preferences prefs(folder);
  std::string kept = prefs.text(kKey, "");
  // The store is written only on a change: asking for "fit" when "fit" is kept writes nothing.
  if (asked) {
    // A failure is told by the store; the choice holds for this launch all the same.
    if (kept != nameOf(*asked)) prefs.set(kKey, nameOf(*asked));
    return *asked;
  }
  // Empty means no choice was kept, so nothing is logged.
  if (kept.empty()) return StageScale::Stretch;
  std::optional<StageScale> scale = stageScaleNamed(kept);
  if (!scale)
    log << "escape-room: store \"" << platform::Preferences::kStoreName << "\": " << kKey
        << " is \"" << kept << "\", not \"stretch\" or \"fit\"; the stage is stretched\n";
  return scale.value_or(StageScale::Stretch);
}

}  // namespace app
