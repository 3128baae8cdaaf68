// The renderer's display list: one flat entry per graphics run, text field and glow of a
// frame, in drawing order, each with its device matrix quantised for the layer cache and the
// whole device pixels it covers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"
#include "platform/stage.h"

namespace platform {

// A cached layer is placed to 1/256 of a device pixel and its linear part to 1/65536: finer
// differences cannot show, and coarser keys let a clip moved by whole pixels reuse its layer.
constexpr double kSubpixel = 256;
constexpr double kLinear = 65536;

enum class ItemKind : uint8_t { Run, Text, Glow, Highlight };

// Entries of a later frame are compared with those of the one before by value only: owner
// and placement are identities, never dereferenced once their frame is over.
struct Item {
  ItemKind kind = ItemKind::Run;
  const void* owner = nullptr;           // the clip that holds it
  const Placement* placement = nullptr;  // Run: the graphics run
  const TextSpec* text = nullptr;        // Text: valid during its frame only
  const Highlight* highlight = nullptr;  // Highlight: valid during its frame only
  const Catalogue* words = nullptr;      // Run, Text: the language the art's texts show in
  uint64_t content = 0;                  // what is drawn: run address, text hash, glow signature
  Matrix m;                              // exact local-to-device matrix
  double alpha = 1;
  // The quantised placement: the layer key and where the layer lands.
  int64_t q[4] = {0, 0, 0, 0};
  int fx = 0, fy = 0;
  IRect bounds;            // device pixels the picture covers
  int64_t lx = 0, ly = 0;  // layer origin relative to the whole-pixel translation
  bool cacheable = true;
  int end = 0;      // Glow: one past its subtree's last entry
  GlowFilter glow;  // Glow

  bool sameIdentity(const Item& o) const {
    return kind == o.kind && owner == o.owner && placement == o.placement;
  }
  bool samePicture(const Item& o) const {
    return sameIdentity(o) && content == o.content && alpha == o.alpha && bounds == o.bounds &&
           std::equal(q, q + 4, o.q) && fx == o.fx && fy == o.fy && cacheable == o.cacheable;
  }
  // The matrix a layer is rasterised with: the quantised one, moved to the layer's origin.
  Matrix layerMatrix() const {
    return {q[0] / kLinear,
            q[1] / kLinear,
            q[2] / kLinear,
            q[3] / kLinear,
            fx / kSubpixel - double(lx),
            fy / kSubpixel - double(ly)};
  }
};

// Draws a run or a text entry's vectors in its own coordinates (nothing for a glow).
void drawContent(Canvas& canvas, const Item& item);

// Builds the list of a stage's frame. It keeps the bounds of runs and texts it has measured.
class DisplayListBuilder {
 public:
  explicit DisplayListBuilder(const Stage& stage) : stage_(stage) {}
  // A list of its own, sharing nothing with the frames of buildFrom.
  void build(Canvas& canvas, std::vector<Item>& out);
  // The next frame after `previous` (what the last buildFrom made, on a canvas of the same
  // size): a subtree whose serial, parent matrix and alpha stand still is copied from it
  // without being walked.
  void buildFrom(Canvas& canvas, const std::vector<Item>& previous, std::vector<Item>& out);

 private:
  // Where a clip's entries lay in the last frame built by buildFrom.
  struct Drawn {
    uint64_t serial = 0;
    Matrix parentM;
    double parentAlpha = 1;
    size_t begin = 0, end = 0;
  };
  bool reuse(const Clip& c, const Matrix& parentM, double parentAlpha, std::vector<Item>& out);

  void visit(Canvas& canvas, const Clip& c, const Matrix& parentM, double parentAlpha,
             std::vector<Item>& out);
  void visitAnew(Canvas& canvas, const Clip& c, const Matrix& parentM, double parentAlpha,
                 std::vector<Item>& out);
  void addRun(Canvas& canvas, const Clip& owner, const Placement& p, const Matrix& m,
              double alpha, std::vector<Item>& out);
  void addText(Canvas& canvas, const Clip& field, const Matrix& m, double alpha,
               std::vector<Item>& out);
  void addHighlights(Canvas& canvas, std::vector<Item>& out);
  void finishGlow(Canvas& canvas, const Clip& c, const Glow& g, const Matrix& m, double alpha,
                  size_t at, std::vector<Item>& out);

  const Stage& stage_;
  uint64_t language_ = 0;  // the stage's language serial the bounds below were measured in
  std::unordered_map<const Placement*, Rect> runBounds_;
  std::unordered_map<uint64_t, Rect> textBounds_;
  double unitX_ = 1, unitY_ = 1;  // device pixels per stage unit
  // While buildFrom runs: the frame before and the subtrees of both frames.
  const std::vector<Item>* previous_ = nullptr;
  std::unordered_map<const Clip*, Drawn> drawn_, drawing_;
};

}  // namespace platform
