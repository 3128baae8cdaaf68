// The check that every text of the art fits its box in a language, laid out as the renderer
// lays it out (render_text.h) at the size it is drawn: a text grows or shrinks with the clip
// that holds it, and its box with it, so the symbol's own units are the measure.
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/catalogue.h"
#include "platform/symbol.h"

namespace platform {

// One message per text that does not fit, naming the language, the file and place, the text
// and how it misses ("de: shell.json:/symbols/PlayButton/items/2/texts/0: "Play" shown as
// "Spielen": a line 130.2 wide in a box 120.0 wide"). Static texts, fields' start texts and
// the start texts a placement sets into a field are all checked; only those whose words the
// catalogue changes are, unless `everyText` (the source language's own check).
std::vector<std::string> checkTextFit(const AssetLibrary& lib, Canvas& measure,
                                      const Catalogue& words, bool everyText);

}  // namespace platform
