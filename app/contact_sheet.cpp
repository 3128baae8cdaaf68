/*
 * Collects a room's tiles row by row from the asset library, then builds a symbol that places one
 * clip per tile and makes it the main timeline of a copied library. A stage opened on that copy is
 * then posed: each clip is sent to its frame, scaled and moved into its cell. The rows must be
 * complete first, because the sheet's size follows from them. The index in the cells list ties a
 * tile to its clip, named "t" plus that index, in both later passes.
 */
#include "app/contact_sheet.h"

#include <stdexcept>

namespace app {

namespace {

using namespace platform;

constexpr double kTileW = 240, kTileH = 168, kCaption = 22, kMargin = 8;

// Other kinds of placement may carry the same name, so the kind is tested too; the first match
// wins. The pointer leads into s.items and holds only while that list is unchanged.
const Placement* placementNamed(const Symbol& s, const std::string& name) {
  for (auto& p : s.items)
    if (p.name == name && p.kind == PlacementKind::Clip) return &p;
  return nullptr;
}

struct Tile {
  std::string hotspot;  // the hotspot's symbol
  int n = 0;
  bool closeUp = false;
  int frame = 1;        // of the indicator or the interior
  std::string caption;
};

}  // namespace

ContactSheet makeContactSheet(const platform::AssetLibrary& lib, const engine::RoomData& room,
                              bool captions) {
  using namespace platform;
  const int level = room.level;
  // The level clip's symbol, reached from the main timeline as the game reaches it.
  const Symbol* levelSym = nullptr;
  if (const Symbol* main = lib.find(lib.main))
    if (auto* holder = placementNamed(*main, "StartGameMc"))
      if (const Symbol* hs = lib.find(holder->symbol))
        if (auto* lp = placementNamed(*hs, "MainGameMc" + std::to_string(level))) levelSym = lib.find(lp->symbol);
  if (!levelSym) throw std::runtime_error("no level clip MainGameMc" + std::to_string(level));

  std::vector<std::vector<Tile>> rows;
  for (int s = 1; s <= 3; ++s) {
    auto* sceneP = placementNamed(*levelSym, "Clip" + std::to_string(s));
    const Symbol* scene = sceneP ? lib.find(sceneP->symbol) : nullptr;
    // The pair is an inclusive range of hotspot numbers. A missing scene ends the loop before its
    // first pass, and a hotspot that the scene does not place is skipped without leaving an empty
    // row.
    for (int n = room.scenes[s - 1].first; scene && n <= room.scenes[s - 1].second; ++n) {
      auto* mp = placementNamed(*scene, "m" + std::to_string(n));
      const Symbol* m = mp ? lib.find(mp->symbol) : nullptr;
      if (!m) continue;
      std::vector<Tile> row;
      std::string id = std::to_string(n);
      // A child that is not placed, or whose symbol is not in the library, gives an empty list,
      // just as one without labels does.
      auto labelsOf = [&](const std::string& child) {
        auto* p = placementNamed(*m, child);
        const Symbol* c = p ? lib.find(p->symbol) : nullptr;
        return c ? c->labels : std::vector<FrameLabel>{};
      };
      auto ind = labelsOf("m" + id + "_2");
      // With no indicator labels the row still gets one tile. Its frame 0 tells the posing pass
      // below to leave the inner clip on whatever frame it has.
      if (ind.empty()) row.push_back({m->name, n, false, 0, "m" + id + " in the scene"});
      for (auto& l : ind) row.push_back({m->name, n, false, l.frame, "m" + id + "_2 " + l.name});
      for (auto& l : labelsOf("m" + id + "_1")) row.push_back({m->name, n, true, l.frame, "m" + id + "_1 " + l.name});
      rows.push_back(std::move(row));
    }
  }
  if (rows.empty()) throw std::runtime_error("room " + std::to_string(level) + " has no hotspots to show yet");

  // One symbol holding every tile, shown as the main timeline of a library of its own.
  size_t cols = 0;
  for (auto& r : rows) cols = std::max(cols, r.size());
  // The new size, symbol and main name go into a copy, so the caller's library stays as it was.
  auto sheetLib = std::make_shared<AssetLibrary>(lib);
  auto sheet = std::make_shared<Symbol>();
  sheet->name = "ContactSheet";
  Placement back;
  back.order = 0;
  back.kind = PlacementKind::Graphics;
  // Each column or row brings its own trailing margin, after one leading margin: 3 columns give 8
  // + 3 * 248 = 752, and 2 rows give 8 + 2 * 198 = 404.
  sheetLib->stageWidth = kMargin + cols * (kTileW + kMargin);
  sheetLib->stageHeight = kMargin + rows.size() * (kTileH + kCaption + kMargin);
  auto tile = [](Rect box, Color fill) {
    Shape s;
    s.hit = false;
    s.box = box;
    s.fill = fill;
    return s;
  };
  back.shapes.push_back(tile({0, 0, sheetLib->stageWidth, sheetLib->stageHeight}, {0.15, 0.15, 0.18, 1}));
  std::vector<std::pair<Tile, Rect>> cells;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      Rect cell{kMargin + c * (kTileW + kMargin), kMargin + r * (kTileH + kCaption + kMargin), kTileW, kTileH};
      back.shapes.push_back(tile(cell, {1, 1, 1, 1}));
      TextSpec caption;
      caption.text = rows[r][c].caption;
      caption.fromArt = false;  // the sheet's own words, not the game's
      caption.style.size = 14;
      caption.style.color = {1, 1, 1, 1};
      caption.box = {cell.x, cell.bottom() + 2, kTileW, kCaption};
      if (captions) back.texts.push_back(caption);
      cells.push_back({rows[r][c], cell});
    }
  sheet->items.push_back(back);
  for (size_t i = 0; i < cells.size(); ++i) {
    Placement p;
    // Order 0 belongs to the backdrop with its cells and captions, so the clips start at 1.
    p.order = int(i) + 1;
    p.kind = PlacementKind::Clip;
    p.symbol = cells[i].first.hotspot;
    p.name = "t" + std::to_string(i);
    sheet->items.push_back(p);
  }
  sheetLib->symbols[sheet->name] = sheet;
  sheetLib->main = sheet->name;

  ContactSheet out;
  out.stage = std::make_unique<Stage>(sheetLib);
  Stage& stage = *out.stage;
  std::vector<Highlight> targets;
  int targetCount = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    auto& [tile, cell] = cells[i];
    Clip* c = stage.root().child("t" + std::to_string(i));
    std::string id = std::to_string(tile.n);
    // The hotspot goes to its frame before the inner clip is looked up: frame 1 for the indicator,
    // frame 2 for the close-up.
    c->gotoAndStop(tile.closeUp ? 2 : 1);
    if (Clip* inner = c->child("m" + id + (tile.closeUp ? "_1" : "_2")); inner && tile.frame > 0)
      inner->gotoAndStop(tile.frame);
    // Fit the tile's drawing into its cell.
    Rect b = c->localBounds();
    // Empty bounds would make the divisions below meaningless. Such a tile stays unplaced and gets
    // no outline, yet still counts in stages.
    if (b.empty()) continue;
    // The smaller ratio makes both sides fit: a 480 by 168 drawing gets min(0.5, 1) = 0.5 and
    // becomes 240 by 84, centred with 42 units above and below.
    double s = std::min(cell.w / b.w, cell.h / b.h);
    c->setScale(s, s);
    // Subtracting b.x * s and b.y * s allows for a drawing that does not start at its clip's
    // origin: with b.x = -20 and s = 0.5 the clip moves 10 further right.
    c->setPosition(cell.x + (cell.w - b.w * s) / 2 - b.x * s, cell.y + (cell.h - b.h * s) / 2 - b.y * s);
    if (Clip* in = c->child("m" + id + "_1"); in && tile.closeUp)
      if (Clip* hit = in->child("hitMc"); hit && hit->visible()) {
        // The bounds are read after the clip is scaled and moved, so the box matches its final
        // place. Each drop target adds two highlights on the same box but counts once in
        // targetCount.
        targets.push_back({hit->stageBounds(), {0.1, 0.1, 0.1, 1}, 4, 3, 0.7});
        targets.push_back({hit->stageBounds(), {0.15, 0.85, 1, 1}, 2, 3, 1});
        ++targetCount;
      }
  }
  stage.setHighlights(std::move(targets));
  out.rows = rows.size();
  out.stages = cells.size();
  out.targets = targetCount;
  return out;
}

}  // namespace app
