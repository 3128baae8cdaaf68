// The asset model: symbols (timeline clips) as loaded from the asset files. A symbol is
// immutable once loaded; clips on the stage are instances of it (see clip.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace platform {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
};

enum class ShapeKind : uint8_t { Rect, Ellipse, Polygon, Line };

// A shape is kept in single precision, finer than any screen shows, so that the thousands of
// shapes of a game's art take about half the memory; each part reads and is set as the
// double-precision type it stands for.

// A number.
class Single {
 public:
  Single(double v = 0) : v_(float(v)) {}  // NOLINT: set as a double
  operator double() const { return v_; }  // NOLINT: read as one
 private:
  float v_;
};

// A point of a polygon or line.
struct SinglePoint {
  SinglePoint(const Point& p = {}) : x(float(p.x)), y(float(p.y)) {}  // NOLINT
  operator Point() const { return {x, y}; }                           // NOLINT
  float x, y;
};

// A rectangle.
struct SingleRect {
  SingleRect(const Rect& r = {}) : x(float(r.x)), y(float(r.y)), w(float(r.w)), h(float(r.h)) {}  // NOLINT
  operator Rect() const { return {x, y, w, h}; }  // NOLINT
  bool empty() const { return Rect(*this).empty(); }
  float x, y, w, h;
};

// A fill or stroke: a colour, or none, read like a std::optional<Color>.
class Paint {
 public:
  Paint() = default;
  Paint(std::nullopt_t) {}  // NOLINT: "none", as an optional's
  Paint(const Color& c)     // NOLINT: a colour paints
      : r_(float(c.r)), g_(float(c.g)), b_(float(c.b)), a_(std::max(0.0f, float(c.a))) {}
  Paint(const std::optional<Color>& c) : Paint(c ? Paint(*c) : Paint()) {}  // NOLINT

  bool has_value() const { return a_ >= 0; }
  explicit operator bool() const { return has_value(); }
  Color operator*() const { return {r_, g_, b_, a_}; }
  double alpha() const { return a_; }
  // The same paint, its alpha times `k`.
  Paint times(double k) const;
  bool operator==(const Paint&) const = default;

 private:
  float r_ = 0, g_ = 0, b_ = 0;
  float a_ = -1;  // none below 0 (a colour's alpha is never less than 0)
};

// One vector shape in the symbol's own coordinates.
struct Shape {
  ShapeKind kind = ShapeKind::Rect;
  bool hit = true;            // false: drawn but transparent to the pointer
  Single radius = 0;          // Rect: corner radius
  Single strokeWidth = 1;
  SingleRect box;             // Rect: the rectangle; Ellipse: its bounding box
  std::vector<SinglePoint> points;  // Polygon (closed) and Line (open polyline)
  Paint fill;
  Paint stroke;

  // The outline's box, with half the stroke width around it when the shape has a stroke (a
  // line always has one). The same box serves hit tests and the renderer's repaint areas.
  Rect bounds() const;
  // Whether drawing it inks anything: a visible fill (never on a line) or a visible stroke,
  // on an outline that can be drawn (two points or more, a box of some size).
  bool paints() const;
};

enum class Align { Left, Center, Right };

struct TextStyle {
  std::string font = "DejaVu Sans";
  double size = 16;
  bool bold = false;
  Color color{0, 0, 0, 1};
  Align align = Align::Left;
  bool fit = false;  // a field: drawn smaller where a line would be wider than its box
  bool middle = false;  // the lines centred in the box's height (a one-line caption in a two-line box)
  bool operator==(const TextStyle&) const = default;
};

// Text laid out in a box: static text (part of a graphics run) or the start value of a
// dynamic text field. Lines are split on '\n' and wrapped at spaces to the box's width; the
// first baseline sits one font size below the box's top.
struct TextSpec {
  std::string text;
  TextStyle style;
  Rect box;
  // The art's own words, English, shown through the player's catalogue. A text the code sets
  // into a field is in the player's language already and is shown as it is.
  bool fromArt = true;
};

// What a timeline placement contributes on a frame: position, rotation, scale, alpha, visibility.
struct Transform {
  double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, alpha = 1;
  bool visible = true;
  Matrix matrix() const;
  bool operator==(const Transform&) const = default;
};

// A keyframe of a placement's motion. Between a keyframe and the next one the transform is
// interpolated linearly unless the earlier one holds.
struct Keyframe {
  int frame = 1;
  Transform t;
  bool hold = false;
};

enum class PlacementKind { Graphics, Clip, TextField };

// One entry of a symbol's timeline: a run of shapes and static texts, a child clip or a
// dynamic text field, placed on the frames from..to (1-based, inclusive).
struct Placement {
  int order = 0;  // position in the symbol's list: drawing order, bottom first
  int from = 1;
  int to = 1;
  PlacementKind kind = PlacementKind::Graphics;
  std::string name;    // instance name (clips and text fields; optional for clips)
  std::string symbol;  // Clip: the symbol instantiated
  std::vector<Shape> shapes;      // Graphics
  // Graphics: static texts, drawn after the shapes. TextField: one, the field's start text,
  // style and box (fieldText()).
  std::vector<TextSpec> texts;
  Transform base;
  std::vector<Keyframe> keys;     // empty: the placement stands still at `base`
  // Clip: start texts of its named fields, (field, text), each field once.
  std::vector<std::pair<std::string, std::string>> texts_set;

  const TextSpec& fieldText() const { return texts.front(); }
  bool onFrame(int f) const { return f >= from && f <= to; }
  Transform transformAt(int frame) const;
  Rect graphicsBounds() const;  // Graphics: union of shape and text boxes (local)
};

struct FrameLabel {
  std::string name;
  int frame = 1;
};

struct Symbol {
  std::string name;
  std::shared_ptr<const std::string> file;  // the asset file it came from, shared by its symbols
  int frames = 1;
  std::vector<FrameLabel> labels;  // in frame order
  bool button = false;             // button-mode hint: hand cursor when the pointer is over it
  std::vector<Placement> items;

  std::optional<int> frameOfLabel(const std::string& label) const;
  // The label on exactly this frame, or empty.
  const std::string* labelOn(int frame) const;
};

// Where a placement was written, for messages: "file.json:/symbols/Name/items/3".
std::string locationOf(const Symbol& s, const Placement& p);

// All symbols of a game, loaded from one asset folder.
struct AssetLibrary {
  int frameRate = 24;
  double stageWidth = 800;
  double stageHeight = 480;
  std::string main;  // name of the main timeline's symbol
  std::map<std::string, std::shared_ptr<const Symbol>, std::less<>> symbols;
  // While the folder is still being read (platform/assets.h): asked for a symbol it lacks,
  // the library reads the rest first, once. A copy of the library does not read on: it holds
  // what was read when it was made.
  struct Rest {
    std::function<void()> read;
    Rest() = default;
    Rest(const Rest&) {}
    Rest& operator=(const Rest&) { return *this; }
  };
  mutable Rest readRest;

  const Symbol* find(std::string_view name) const;
};

}  // namespace platform
