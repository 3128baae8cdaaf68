/*
 * Compares two display lists and reports the pixel areas to repaint. changedAreas has a quick path
 * for lists with the same entries in the same order, and otherwise pairs entries by owner,
 * placement and kind. Its rectangles may be many and overlap; mergeRects joins them until no pair
 * is worth joining, or falls back to one bounding box. Nothing is kept between calls.
 */
#include "platform/dirty_rects.h"

#include <algorithm>
#include <unordered_map>

namespace platform {

namespace {

constexpr int kMaxDirtyRects = 24;

struct IdKey {
  const void* owner;
  const void* placement;
  ItemKind kind;
  bool operator==(const IdKey&) const = default;
};

struct IdKeyHash {
  size_t operator()(const IdKey& k) const {
    return std::hash<const void*>()(k.owner) * 31 + std::hash<const void*>()(k.placement) * 7 +
           size_t(k.kind);
  }
};

// Indices of one longest strictly increasing subsequence of `seq` (entries < 0 skipped).
std::vector<char> inLongestIncreasing(const std::vector<int>& seq) {
  // tails[k] is the smallest value that ends a run of length k + 1, tailIdx[k] is its index in
  // seq, and prev links each entry to the one before it in its run. For {2, 0, 1}, 0 replaces 2, 1
  // extends the run, and walking back gives the flags {0, 1, 1}.
  std::vector<int> tails, tailIdx, prev(seq.size(), -1);
  for (size_t i = 0; i < seq.size(); ++i) {
    if (seq[i] < 0) continue;
    auto it = std::lower_bound(tails.begin(), tails.end(), seq[i]);
    size_t pos = size_t(it - tails.begin());
    if (it == tails.end()) {
      tails.push_back(seq[i]);
      tailIdx.push_back(int(i));
    } else {
      *it = seq[i];
      tailIdx[pos] = int(i);
    }
    prev[i] = pos > 0 ? tailIdx[pos - 1] : -1;
  }
  std::vector<char> keep(seq.size(), 0);
  for (int i = tailIdx.empty() ? -1 : tailIdx.back(); i >= 0; i = prev[size_t(i)])
    keep[size_t(i)] = 1;
  return keep;
}

IRect boundingBox(const std::vector<IRect>& rects) {
  IRect all;
  for (const IRect& r : rects) all = all.united(r);
  return all;
}

}  // namespace

std::vector<IRect> changedAreas(const std::vector<Item>& before, const std::vector<Item>& now) {
  std::vector<IRect> dirty;
  bool sameOrder = before.size() == now.size();
  for (size_t i = 0; sameOrder && i < now.size(); ++i) sameOrder = before[i].sameIdentity(now[i]);
  if (sameOrder) {
    for (size_t i = 0; i < now.size(); ++i)
      if (!before[i].samePicture(now[i])) {
        dirty.push_back(before[i].bounds);
        dirty.push_back(now[i].bounds);
      }
    return dirty;
  }
  // Entries came, went or changed places: pair them up by identity.
  std::unordered_map<IdKey, int, IdKeyHash> index;
  index.reserve(before.size() * 2);
  for (size_t i = 0; i < before.size(); ++i)
    index.emplace(IdKey{before[i].owner, before[i].placement, before[i].kind}, int(i));
  // Marks old entries already matched, so duplicates of one identity cannot claim the same entry
  // twice. A changed picture is not matched: its new bounds are added in the loop below and its
  // old ones in the loop after that.
  std::vector<char> kept(before.size(), 0);
  std::vector<int> order(now.size(), -1);
  for (size_t j = 0; j < now.size(); ++j) {
    auto it = index.find(IdKey{now[j].owner, now[j].placement, now[j].kind});
    if (it != index.end() && !kept[size_t(it->second)] &&
        before[size_t(it->second)].samePicture(now[j])) {
      kept[size_t(it->second)] = 1;
      order[j] = it->second;
    } else {
      dirty.push_back(now[j].bounds);
    }
  }
  for (size_t i = 0; i < before.size(); ++i)
    if (!kept[i]) dirty.push_back(before[i].bounds);
  std::vector<char> inOrder = inLongestIncreasing(order);
  for (size_t j = 0; j < now.size(); ++j)
    if (order[j] >= 0 && !inOrder[j]) dirty.push_back(now[j].bounds);
  return dirty;
}

std::vector<IRect> mergeRects(std::vector<IRect> rects) {
  if (rects.size() > size_t(kMaxDirtyRects) * 4) return {boundingBox(rects)};
  // Starts over after each merge, since the grown union may now reach a rectangle passed over
  // before; each merge removes one, so it ends. Two 10x10 squares with a gap of 10 have a union of
  // 300, within 200 * 5 / 4 + 256 = 506, and are joined.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        IRect u = rects[i].united(rects[j]);
        // Merging pays when the union wastes little over the two parts.
        if (rects[i].intersects(rects[j]) ||
            u.area() <= (rects[i].area() + rects[j].area()) * 5 / 4 + 256) {
          rects[i] = u;
          rects.erase(rects.begin() + long(j));
          merged = true;
          break;
        }
      }
    }
  }
  if (rects.size() > size_t(kMaxDirtyRects)) return {boundingBox(rects)};
  return rects;
}

}  // namespace platform
