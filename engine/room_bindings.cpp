// The names and labels a room's descriptions bind in its assets, for the --validate check.
#include <set>

#include "engine/room.h"
#include "platform/assets.h"

namespace engine {

namespace {

std::vector<std::string> labelNames(const std::vector<LabelScript>& labels) {
  std::vector<std::string> out;
  for (auto& l : labels) out.push_back(l.label);
  return out;
}

// Only the items of EndMark steps are named, each by its own picture: item 7 gives "obj7_0". An
// item that two steps offer appears twice in the list.
std::vector<std::string> offeredPictures(const std::vector<LabelScript>& labels) {
  std::vector<std::string> out;
  for (auto& l : labels)
    for (auto& s : l.steps)
      if (s.kind == Step::EndMark)
        for (int k : s.items) out.push_back("obj" + std::to_string(k) + "_0");
  return out;
}

}  // namespace

std::vector<platform::Binding> roomBindings(const RoomData& d, const std::string& level) {
  std::string who = "room " + std::to_string(d.level);
  std::set<int> zoomTargets, windowTargets;
  // A target is a zoom number under ZoomPlay and a window frame otherwise. The two sets keep zoom
  // 3 and frame 3 apart.
  for (auto& r : d.useRecords)
    for (int t : r.targets) (r.kind == UseRecord::ZoomPlay ? zoomTargets : windowTargets).insert(t);

  std::vector<platform::Binding> out;
  for (int s = 1; s <= 3; ++s) {
    auto [first, last] = d.scenes[s - 1];
    for (int n = first; n <= last; ++n) {
      // A hotspot number past the table, or whose entry does not carry that same number, binds
      // nothing.
      if (n >= int(d.zoomViews.size()) || d.zoomViews[n].n != n) continue;
      const ZoomView& z = d.zoomViews[n];
      std::string m = level + ".Clip" + std::to_string(s) + ".m" + std::to_string(n);
      std::string id = std::to_string(n);
      std::vector<std::string> hotspot = {"m" + id + "_1"};
      // The same condition decides below whether the "_2" clip gets rows of its own.
      if (!z.indicator.empty() || z.door) hotspot.push_back("m" + id + "_2");
      for (int k : z.hotspotItems) hotspot.push_back("obj" + std::to_string(k) + "_0");
      out.push_back({m, {"a1", "a2"}, hotspot, who});

      std::vector<std::string> inner = offeredPictures(z.labels);
      // The drop target is expected only where some use record aims at this zoom, and the tap
      // target only where the view has a tap.
      if (zoomTargets.count(n)) inner.push_back("hitMc");
      if (z.tap) inner.push_back("clickmc");
      for (auto& piece : z.puzzle.pieceNames()) inner.push_back(piece);
      out.push_back({m + ".m" + id + "_1", labelNames(z.labels), inner, who});

      // Door and indicator share the "_2" clip, and the door is tested first: a view with both
      // gets the door's rows.
      if (z.door) {
        out.push_back({m + ".m" + id + "_2", {"a1", "a2"}, {"door"}, who});
        out.push_back({m + ".m" + id + "_2.door", {"a1", "a2", "a3", "a4"}, {}, who});
      } else if (!z.indicator.empty()) {
        // "a1" is bound besides the labels the indicator lists.
        std::vector<std::string> labels = {"a1"};
        for (auto& [f, l] : z.indicator) labels.push_back(l);
        out.push_back({m + ".m" + id + "_2", labels, {}, who});
      }
    }
  }
  // Element 0 is unused. The clip is named by the view's own frame, not by its index here.
  for (size_t i = 1; i < d.inspectionViews.size(); ++i) {
    const InspectionView& v = d.inspectionViews[i];
    std::vector<std::string> inner = offeredPictures(v.labels);
    if (windowTargets.count(v.frame)) inner.push_back("hitMc");
    if (v.tap) inner.push_back("clickmc");
    out.push_back({level + ".IN_WIN_PAN.in_" + std::to_string(v.frame), labelNames(v.labels), inner, who});
  }
  return out;
}

}  // namespace engine
