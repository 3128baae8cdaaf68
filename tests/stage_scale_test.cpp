// The display scale the player chose is kept in the "preferences" store beside the saved games.
#include <gtest/gtest.h>

#include <sstream>

#include "app/stage_scale.h"
#include "temp_dir.h"

using app::StageScale;

TEST(StageScale, AChoiceIsKeptForTheLaunchesAfter) {
  TempDir dir("er-scale", true);
  struct Launch {
    const char* what;
    std::optional<StageScale> asked;
    StageScale used;
  } launches[] = {
      {"nothing kept: stretched", std::nullopt, StageScale::Stretch},
      {"fit asked", StageScale::Fit, StageScale::Fit},
      // Defect: the choice held for one launch only.
      {"the next launch keeps fit", std::nullopt, StageScale::Fit},
      {"stretch asked", StageScale::Stretch, StageScale::Stretch},
      {"and kept", std::nullopt, StageScale::Stretch},
  };
  for (auto& l : launches) {
    SCOPED_TRACE(l.what);
    std::ostringstream log;
    EXPECT_EQ(app::rememberedStageScale(dir.path, l.asked, log), l.used);
    EXPECT_EQ(log.str(), "");
  }
  EXPECT_NE(readBytes(dir.path / "preferences.json").find("\"scale\": \"stretch\""), std::string::npos);
}

TEST(StageScale, AKeptValueThatNamesNoScaleStretches) {
  TempDir dir("er-scale", true);
  auto keep = [&](const char* value) {
    std::ofstream(dir.path / "preferences.json")
        << "{\"format\": 1, \"store\": \"preferences\", \"keys\": {\"scale\": " << value << "}}";
  };
  // A text of no scale (a hand-edited file): told, and the file left as it is.
  keep("\"sideways\"");
  std::ostringstream log;
  EXPECT_EQ(app::rememberedStageScale(dir.path, std::nullopt, log), StageScale::Stretch);
  EXPECT_NE(log.str().find("scale is \"sideways\", not \"stretch\" or \"fit\""), std::string::npos)
      << log.str();
  EXPECT_TRUE(std::filesystem::exists(dir.path / "preferences.json"));
  // No text at all: kept aside as any preference of the wrong type is.
  keep("1");
  EXPECT_EQ(app::rememberedStageScale(dir.path, std::nullopt, log), StageScale::Stretch);
  EXPECT_TRUE(std::filesystem::exists(dir.path / "preferences.damaged-1.json"));
  EXPECT_EQ(app::stageScaleNamed("fit"), StageScale::Fit);
  EXPECT_EQ(app::stageScaleNamed("Fit"), std::nullopt);
}
