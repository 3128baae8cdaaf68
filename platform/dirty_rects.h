// Which device pixels changed from one frame's display list to the next, as few rectangles.
#pragma once

#include <vector>

#include "platform/display_list.h"

namespace platform {

// Old and new bounds of every entry that changed, came or went, and of the unchanged ones
// whose place in the stacking order changed (those outside a longest run kept in order).
std::vector<IRect> changedAreas(const std::vector<Item>& before, const std::vector<Item>& now);

// Few rectangles, each a union of overlapping or nearby ones; one bounding box past a limit.
std::vector<IRect> mergeRects(std::vector<IRect> rects);

}  // namespace platform
