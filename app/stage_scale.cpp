#include "app/stage_scale.h"

#include <ostream>

#include "app/session.h"
#include "platform/store.h"

namespace app {

namespace {
constexpr const char* kPreferences = "preferences";
constexpr const char* kKey = "scale";
}  // namespace

std::optional<StageScale> stageScaleNamed(std::string_view name) {
  if (name == "stretch") return StageScale::Stretch;
  if (name == "fit") return StageScale::Fit;
  return std::nullopt;
}

const char* nameOf(StageScale scale) { return scale == StageScale::Fit ? "fit" : "stretch"; }

StageScale rememberedStageScale(const std::filesystem::path& storeDir,
                                std::optional<StageScale> asked, std::ostream& log) {
  platform::StoreFolder folder(storeDir.empty() ? platform::StoreFolder::defaultDir(kAppFolder)
                                                : storeDir);
  auto prefs = folder.open(kPreferences);
  if (asked) {
    if (const platform::Value* kept = prefs->get(kKey);
        !kept || *kept != platform::Value(nameOf(*asked))) {
      prefs->set(kKey, nameOf(*asked));
      prefs->flush();  // a failure is told by the store; the choice holds for this launch
    }
    return *asked;
  }
  const platform::Value* kept = prefs->get(kKey);
  if (!kept) return StageScale::Stretch;
  std::optional<StageScale> scale =
      kept->isString() ? stageScaleNamed(kept->asString()) : std::nullopt;
  if (!scale)
    log << "escape-room: store \"" << kPreferences << "\": " << kKey << " is " << *kept
        << ", not \"stretch\" or \"fit\"; the stage is stretched\n";
  return scale.value_or(StageScale::Stretch);
}

}  // namespace app
