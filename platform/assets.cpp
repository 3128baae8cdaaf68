// The asset loader: files first, then the names shared by all files (colours, styles,
// symbols), then each symbol, then the checks that need the whole library.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "platform/assets.h"
#include "platform/json_reader.h"

namespace platform {

namespace {

using reader::Node;
using namespace reader;

std::string span(int from, int to) { return std::to_string(from) + ".." + std::to_string(to); }

// "frame 3" or "frames 2..5", for messages.
std::string frames(int from, int to) {
  return from == to ? "frame " + std::to_string(from) : "frames " + span(from, to);
}

// A duplicated symbol, label, colour or style is named as what it is.
std::pair<std::string, std::string> nameDuplicate(const std::vector<std::string>& path,
                                                  const std::string& k) {
  bool inSymbols = !path.empty() && path[0] == "symbols";
  std::string symbol = inSymbols ? (path.size() >= 2 ? path[1] : k) : "";
  std::string what = "duplicate key " + quote(k) + ": the second would silently replace the first";
  if (path.size() == 1 && path[0] == "symbols")
    what = "duplicate symbol " + quote(k) + ": it is defined twice in this file";
  else if (inSymbols && path.size() == 3 && path[2] == "labels")
    what = "duplicate label " + quote(k) + ": it is given twice";
  else if (path.size() == 1 && path[0] == "colors")
    what = "duplicate colour " + quote(k) + ": it is defined twice in this file";
  else if (path.size() == 1 && path[0] == "styles")
    what = "duplicate style " + quote(k) + ": it is defined twice in this file";
  return {symbol, what};
}

std::vector<Point> points(const Node& v, const Where& w, size_t least, const char* what) {
  if (!v.is_array()) typeError(v, w, "an array of [x, y] points");
  if (v.size() < least)
    fail(w, std::string(what) + " needs " + std::to_string(least) + " points or more, not " +
                std::to_string(v.size()));
  std::vector<Point> out;
  for (size_t i = 0; i < v.size(); ++i) {
    auto xy = numbers<2>(v[i], w / i, "an [x, y] point");
    out.push_back({xy[0], xy[1]});
  }
  return out;
}

Rect box(const Node& v, const Where& w) {
  auto r = numbers<4>(v, w, "an [x, y, width, height] box");
  if (r[2] < 0 || r[3] < 0) fail(w, "a box's width and height must be 0 or more");
  return {r[0], r[1], r[2], r[3]};
}

std::optional<Color> parseHex(std::string_view s) {
  if (s.size() < 2 || s[0] != '#') return std::nullopt;
  std::string_view h = s.substr(1);
  if (h.size() != 3 && h.size() != 6 && h.size() != 8) return std::nullopt;
  if (!std::all_of(h.begin(), h.end(),
                   [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  double c[4] = {0, 0, 0, 1};
  size_t digits = h.size() == 3 ? 1 : 2;
  for (size_t i = 0; i * digits < h.size(); ++i) {
    int v = 0;
    const char* at = h.data() + i * digits;
    auto [end, ec] = std::from_chars(at, at + digits, v, 16);
    if (ec != std::errc() || end != at + digits) return std::nullopt;
    c[i] = (digits == 1 ? v * 17 : v) / 255.0;
  }
  return Color{c[0], c[1], c[2], c[3]};
}

Align parseAlign(const Node& v, const Where& w) {
  const std::string& s = text(v, w);
  if (s == "left") return Align::Left;
  if (s == "center") return Align::Center;
  if (s == "right") return Align::Right;
  fail(w, "alignment " + quote(s) + " is not one of left, center, right");
}

// ---------------------------------------------------------------------------------------
// The loader: files first, then the names shared by all files (colours, styles, symbols),
// then each symbol, then the checks that need the whole library.

// A named paint and text style; an unset field leaves the shape's or text's default.
struct Style {
  std::optional<std::optional<Color>> fill, stroke;  // set to "none" is not the same as unset
  std::optional<double> width, alpha;
  std::optional<std::string> font;
  std::optional<double> size;
  std::optional<bool> bold;
  std::optional<Color> color;
  std::optional<Align> align;
};

struct SourceFile {
  std::string name;
  std::unique_ptr<const reader::Doc> doc;
  const Node& root() const { return doc->root(); }
};

class Loader {
 public:
  explicit Loader(std::string setName) : setName_(std::move(setName)) {}

  void add(const std::string& name, const std::string& content) {
    files_.push_back({name, reader::parseDoc(name, content, nameDuplicate)});
  }

  std::shared_ptr<const AssetLibrary> finish() {
    if (files_.empty()) throw AssetError(setName_ + ": no asset files");
    auto lib = std::make_shared<AssetLibrary>();
    readTops(*lib);
    for (auto& f : files_) readColors(f);
    for (auto& f : files_) readStyles(f);
    for (auto& f : files_) collectSymbols(f);
    if (lib->main.empty())
      throw AssetError(setName_ +
                       ": no file names the main symbol (\"main\": \"Name\" in one file)");
    if (!sources_.count(lib->main))
      fail(Where{mainFile_} / "main",
           "missing symbol " + quote(lib->main) + ": no asset file defines the main symbol");
    for (auto& [name, src] : sources_) lib->symbols[name] = readSymbol(name, *src.file, *src.node);
    checkReferences(*lib);
    checkCycles(*lib);
    return lib;
  }

 private:
  struct Source {
    const SourceFile* file;
    const Node* node;
  };

  void readTops(AssetLibrary& lib) {
    for (auto& f : files_) {
      Where w{f.name};
      const Node& r = f.root();
      if (!r.is_object()) typeError(r, w, "one JSON object (the asset file's top level)");
      checkFields(r, w, {"format", "main", "frameRate", "stage", "colors", "styles", "symbols"});
      const Node* format = field(r, "format");
      if (!format) fail(w, "missing field \"format\": an asset file starts with \"format\": 1");
      if (integer(*format, w / "format") != 1)
        fail(w / "format", "format " + format->dump() + " is not known; this build reads format 1");
      const Node* main = field(r, "main");
      if (!main) {
        for (const char* k : {"frameRate", "stage"})
          if (field(r, k))
            fail(w / k, quote(k) + " belongs to the file that names the main symbol (\"main\")");
        continue;
      }
      if (!mainFile_.empty())
        fail(w / "main", "\"main\" is given in both " + mainFile_ + " and " + f.name +
                             ": exactly one file names the main symbol");
      mainFile_ = f.name;
      lib.main = text(*main, w / "main");
      checkName(lib.main, w / "main", "symbol name");
      if (const Node* fr = field(r, "frameRate")) {
        lib.frameRate = integer(*fr, w / "frameRate");
        if (lib.frameRate < 1 || lib.frameRate > 120)
          fail(w / "frameRate",
               "frameRate must lie in 1..120, not " + std::to_string(lib.frameRate));
      }
      if (const Node* st = field(r, "stage")) {
        auto wh = numbers<2>(*st, w / "stage", "a [width, height] pair");
        if (wh[0] <= 0 || wh[1] <= 0)
          fail(w / "stage", "the stage's width and height must be more than 0");
        if (wh[0] > kMaxStageSide || wh[1] > kMaxStageSide)
          fail(w / "stage", "the stage's width and height must be at most " +
                                num(kMaxStageSide) + ", not " + num(wh[0]) + " x " + num(wh[1]));
        lib.stageWidth = wh[0];
        lib.stageHeight = wh[1];
      }
    }
  }

  void readColors(const SourceFile& f) {
    const Node* cs = field(f.root(), "colors");
    if (!cs) return;
    Where w = Where{f.name} / "colors";
    if (!cs->is_object()) typeError(*cs, w, "an object of name: \"#rrggbb\"");
    for (auto it = cs->begin(); it != cs->end(); ++it) {
      if (it.key() == "//") continue;
      Where wc = w / it.key();
      checkName(it.key(), wc, "colour name", true);
      auto c = parseHex(text(it.value(), wc));
      if (!c) fail(wc, badColor(it.value().get<std::string>()));
      auto [at, fresh] = colors_.emplace(it.key(), std::make_pair(*c, f.name));
      if (!fresh)
        fail(wc,
             "duplicate colour " + quote(it.key()) + ": already defined in " + at->second.second);
    }
  }

  static std::string badColor(const std::string& s) {
    return "bad colour " + quote(s) + ": write #rgb, #rrggbb, #rrggbbaa or a name from \"colors\"";
  }

  // A colour literal or name; null means none where `noneAllowed`.
  std::optional<Color> color(const Node& v, const Where& w, bool noneAllowed = true) const {
    if (v.is_null() && noneAllowed) return std::nullopt;
    if (!v.is_string()) typeError(v, w, noneAllowed ? "a colour or null" : "a colour");
    const std::string& s = v.get_ref<const std::string&>();
    if (!s.empty() && s[0] == '#') {
      auto c = parseHex(s);
      if (!c) fail(w, badColor(s));
      return c;
    }
    auto it = colors_.find(s);
    if (it == colors_.end())
      fail(w, "unknown colour name " + quote(s) + " (not in any \"colors\")");
    return it->second.first;
  }

  void readStyles(const SourceFile& f) {
    const Node* ss = field(f.root(), "styles");
    if (!ss) return;
    Where w = Where{f.name} / "styles";
    if (!ss->is_object()) typeError(*ss, w, "an object of name: {style}");
    for (auto it = ss->begin(); it != ss->end(); ++it) {
      if (it.key() == "//") continue;
      Where ws = w / it.key();
      checkName(it.key(), ws, "style name", true);
      const Node& v = it.value();
      checkFields(v, ws,
                  {"fill", "stroke", "width", "alpha", "font", "size", "bold", "color", "align"});
      Style s;
      if (auto* x = field(v, "fill")) s.fill.emplace(color(*x, ws / "fill"));
      if (auto* x = field(v, "stroke")) s.stroke.emplace(color(*x, ws / "stroke"));
      if (auto* x = field(v, "width")) s.width = nonNegative(*x, ws / "width", "a stroke width");
      if (auto* x = field(v, "alpha")) s.alpha = numberIn(*x, ws / "alpha", 0, 1, "alpha");
      if (auto* x = field(v, "font")) s.font = fontName(*x, ws / "font");
      if (auto* x = field(v, "size")) s.size = fontSize(*x, ws / "size");
      if (auto* x = field(v, "bold")) s.bold = boolean(*x, ws / "bold");
      if (auto* x = field(v, "color")) s.color = color(*x, ws / "color", false);
      if (auto* x = field(v, "align")) s.align = parseAlign(*x, ws / "align");
      auto [at, fresh] = styles_.emplace(it.key(), std::make_pair(s, f.name));
      if (!fresh)
        fail(ws,
             "duplicate style " + quote(it.key()) + ": already defined in " + at->second.second);
    }
  }

  static std::string fontName(const Node& v, const Where& w) {
    const std::string& s = text(v, w);
    if (s.empty()) fail(w, "a font name must not be empty");
    return s;
  }
  static double fontSize(const Node& v, const Where& w) {
    double d = number(v, w);
    if (d <= 0) fail(w, "a font size must be more than 0, not " + num(d));
    return d;
  }

  const Style* styleOf(const Node& v, const Where& w) const {
    const Node* s = field(v, "style");
    if (!s) return nullptr;
    const std::string& name = text(*s, w / "style");
    auto it = styles_.find(name);
    if (it == styles_.end())
      fail(w / "style", "unknown style " + quote(name) + " (not in any \"styles\")");
    return &it->second.first;
  }

  void collectSymbols(const SourceFile& f) {
    const Node* ss = field(f.root(), "symbols");
    if (!ss) return;
    Where w = Where{f.name} / "symbols";
    if (!ss->is_object()) typeError(*ss, w, "an object of name: {symbol}");
    for (auto it = ss->begin(); it != ss->end(); ++it) {
      if (it.key() == "//") continue;
      Where wsym = Where{f.name, it.key()} / "symbols" / it.key();
      checkName(it.key(), wsym, "symbol name");
      auto [at, fresh] = sources_.emplace(it.key(), Source{&f, &it.value()});
      if (!fresh)
        fail(wsym, "duplicate symbol " + quote(it.key()) + ": already defined in " +
                       at->second.file->name);
    }
  }

  std::shared_ptr<const Symbol> readSymbol(const std::string& name, const SourceFile& f,
                                           const Node& v) {
    Where w = Where{f.name, name} / "symbols" / name;
    checkFields(v, w, {"frames", "labels", "button", "items"});
    auto s = std::make_shared<Symbol>();
    s->name = name;
    s->file = f.name;
    if (const Node* fr = field(v, "frames")) {
      s->frames = integer(*fr, w / "frames");
      if (s->frames < 1)
        fail(w / "frames", "a symbol has 1 frame or more, not " + std::to_string(s->frames));
    }
    if (const Node* ls = field(v, "labels")) readLabels(*s, *ls, w / "labels");
    if (const Node* b = field(v, "button")) s->button = boolean(*b, w / "button");
    if (const Node* items = field(v, "items")) {
      if (!items->is_array()) typeError(*items, w / "items", "an array of items");
      for (size_t i = 0; i < items->size(); ++i)
        s->items.push_back(readItem(*s, (*items)[i], w / "items" / i, int(i)));
    }
    checkInstanceNames(*s, w);
    return s;
  }

  void readLabels(Symbol& s, const Node& v, const Where& w) {
    if (!v.is_object()) typeError(v, w, "an object of label: frame");
    std::map<int, std::string> byFrame;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key() == "//") continue;
      Where wl = w / it.key();
      if (it.key().empty()) fail(wl, "a label name must not be empty");
      int frame = integer(it.value(), wl);
      if (frame < 1 || frame > s.frames)
        fail(wl, "label " + quote(it.key()) + " on frame " + std::to_string(frame) +
                     " lies outside the symbol's " + frames(1, s.frames));
      auto [at, fresh] = byFrame.emplace(frame, it.key());
      if (!fresh)
        fail(wl, "duplicate label on frame " + std::to_string(frame) + ": " + quote(at->second) +
                     " and " + quote(it.key()) + " (one label per frame)");
    }
    for (auto& [frame, label] : byFrame) s.labels.push_back({label, frame});
  }

  Placement readItem(const Symbol& s, const Node& v, const Where& w, int order) {
    if (!v.is_object()) typeError(v, w, "an item object");
    bool isClip = field(v, "clip"), isField = field(v, "field");
    bool isGraphics = field(v, "shapes") || field(v, "texts");
    int kinds = int(isClip) + int(isField) + int(isGraphics);
    if (kinds != 1)
      fail(w, std::string(kinds == 0 ? "an item needs one of" : "an item is only one of") +
                  " \"shapes\"/\"texts\" (graphics), \"clip\" or \"field\"");
    Placement p;
    p.order = order;
    p.where = std::string(w.file) + ":" + w.pointer();
    readSpan(p, field(v, "frames"), w / "frames", s.frames);
    if (isGraphics) {
      p.kind = PlacementKind::Graphics;
      checkFields(v, w, {"frames", "shapes", "texts"});
      if (const Node* ss = field(v, "shapes")) {
        if (!ss->is_array()) typeError(*ss, w / "shapes", "an array of shapes");
        for (size_t i = 0; i < ss->size(); ++i)
          p.shapes.push_back(readShape((*ss)[i], w / "shapes" / i));
      }
      if (const Node* ts = field(v, "texts")) {
        if (!ts->is_array()) typeError(*ts, w / "texts", "an array of texts");
        for (size_t i = 0; i < ts->size(); ++i) {
          const Node& t = (*ts)[i];
          Where wt = w / "texts" / i;
          checkFields(t, wt, {"text", "box", "font", "size", "bold", "color", "align", "style", "fit"});
          p.texts.push_back(readText(t, wt, true));
          if (auto* x = field(t, "fit")) p.texts.back().style.fit = boolean(*x, wt / "fit");
        }
      }
      return p;
    }
    if (isClip) {
      p.kind = PlacementKind::Clip;
      checkFields(v, w,
                  {"clip", "name", "frames", "x", "y", "rotation", "scale", "scaleX", "scaleY",
                   "alpha", "visible", "keys", "set"});
      p.symbol = text(*field(v, "clip"), w / "clip");
      checkName(p.symbol, w / "clip", "symbol name");
      if (const Node* n = field(v, "name")) {
        p.name = text(*n, w / "name");
        checkName(p.name, w / "name", "instance name");
      }
      if (const Node* set = field(v, "set")) {
        if (!set->is_object()) typeError(*set, w / "set", "an object of field name: text");
        for (auto it = set->begin(); it != set->end(); ++it) {
          if (it.key() == "//") continue;
          checkName(it.key(), w / "set" / it.key(), "field name");
          p.texts_set[it.key()] = text(it.value(), w / "set" / it.key());
        }
      }
    } else {
      p.kind = PlacementKind::TextField;
      checkFields(
          v, w,
          {"field", "frames", "text", "box", "font", "size", "bold", "color", "align", "fit",
           "style", "x", "y", "rotation", "scale", "scaleX", "scaleY", "alpha", "visible", "keys"});
      p.name = text(*field(v, "field"), w / "field");
      checkName(p.name, w / "field", "field name");
      p.field = readText(v, w, false);
      // The code sets a field's text: one that must fit whatever it is given says so.
      if (auto* x = field(v, "fit")) p.field.style.fit = boolean(*x, w / "fit");
    }
    p.base = readTransform(v, w, Transform{}, true);
    if (const Node* ks = field(v, "keys")) readKeys(p, *ks, w / "keys");
    return p;
  }

  static void readSpan(Placement& p, const Node* v, const Where& w, int symbolFrames) {
    if (!v) {
      p.from = 1;
      p.to = symbolFrames;
      return;
    }
    if (v->is_number()) {
      p.from = p.to = integer(*v, w);
    } else if (v->is_array() && v->size() == 2) {
      p.from = integer((*v)[0], w / 0);
      p.to = integer((*v)[1], w / 1);
    } else {
      typeError(*v, w, "a frame number or a [from, to] pair");
    }
    if (p.from > p.to)
      fail(w, "frame span " + span(p.from, p.to) + " is reversed (write [" + std::to_string(p.to) +
                  ", " + std::to_string(p.from) + "])");
    if (p.from < 1 || p.to > symbolFrames)
      fail(w, "frame span " + span(p.from, p.to) + " lies outside the symbol's " +
                  frames(1, symbolFrames));
  }

  static Transform readTransform(const Node& v, const Where& w, Transform t, bool withVisible) {
    if (auto* x = field(v, "x")) t.x = number(*x, w / "x");
    if (auto* x = field(v, "y")) t.y = number(*x, w / "y");
    if (auto* x = field(v, "rotation")) t.rotation = number(*x, w / "rotation");
    if (auto* x = field(v, "scale")) {
      if (field(v, "scaleX") || field(v, "scaleY"))
        fail(w / "scale", "give either \"scale\" or \"scaleX\"/\"scaleY\", not both");
      t.scaleX = t.scaleY = number(*x, w / "scale");
    }
    if (auto* x = field(v, "scaleX")) t.scaleX = number(*x, w / "scaleX");
    if (auto* x = field(v, "scaleY")) t.scaleY = number(*x, w / "scaleY");
    if (auto* x = field(v, "alpha")) t.alpha = numberIn(*x, w / "alpha", 0, 1, "alpha");
    if (withVisible)
      if (auto* x = field(v, "visible")) t.visible = boolean(*x, w / "visible");
    return t;
  }

  static void readKeys(Placement& p, const Node& v, const Where& w) {
    if (!v.is_array()) typeError(v, w, "an array of keyframes");
    for (size_t i = 0; i < v.size(); ++i) {
      const Node& k = v[i];
      Where wk = w / i;
      checkFields(k, wk,
                  {"frame", "x", "y", "rotation", "scale", "scaleX", "scaleY", "alpha", "hold"});
      const Node* fr = field(k, "frame");
      if (!fr) fail(wk, "a keyframe needs its \"frame\"");
      Keyframe key;
      key.frame = integer(*fr, wk / "frame");
      if (!p.onFrame(key.frame))
        fail(wk / "frame", "keyframe on frame " + std::to_string(key.frame) +
                               " lies outside its item's " + frames(p.from, p.to));
      if (!p.keys.empty() && key.frame <= p.keys.back().frame)
        fail(wk / "frame", "keyframe on frame " + std::to_string(key.frame) +
                               " is out of order: the one before it is on frame " +
                               std::to_string(p.keys.back().frame) +
                               " (keyframes go in increasing frame order, one per frame)");
      key.t = readTransform(k, wk, p.base, false);  // what a key leaves out stays at the base
      if (auto* h = field(k, "hold")) key.hold = boolean(*h, wk / "hold");
      p.keys.push_back(key);
    }
  }

  // A static text (needs "text") or a field's start text; the style's text fields, then the
  // object's own.
  TextSpec readText(const Node& v, const Where& w, bool textRequired) const {
    TextSpec t;
    if (const Node* s = field(v, "text"))
      t.text = text(*s, w / "text");
    else if (textRequired)
      fail(w, "a text needs its \"text\"");
    const Node* b = field(v, "box");
    if (!b) fail(w, "a text needs its \"box\": [x, y, width, height]");
    t.box = box(*b, w / "box");
    if (const Style* st = styleOf(v, w)) {
      if (st->font) t.style.font = *st->font;
      if (st->size) t.style.size = *st->size;
      if (st->bold) t.style.bold = *st->bold;
      if (st->color) t.style.color = *st->color;
      if (st->align) t.style.align = *st->align;
    }
    if (auto* x = field(v, "font")) t.style.font = fontName(*x, w / "font");
    if (auto* x = field(v, "size")) t.style.size = fontSize(*x, w / "size");
    if (auto* x = field(v, "bold")) t.style.bold = boolean(*x, w / "bold");
    if (auto* x = field(v, "color")) t.style.color = *color(*x, w / "color", false);
    if (auto* x = field(v, "align")) t.style.align = parseAlign(*x, w / "align");
    return t;
  }

  Shape readShape(const Node& v, const Where& w) const {
    checkFields(v, w,
                {"rect", "radius", "ellipse", "circle", "polygon", "line", "fill", "stroke",
                 "width", "alpha", "style", "hit"});
    int geometries = 0;
    for (const char* g : {"rect", "ellipse", "circle", "polygon", "line"})
      geometries += field(v, g) != nullptr;
    if (geometries != 1)
      fail(w, std::string(geometries == 0 ? "a shape needs one of" : "a shape is only one of") +
                  " \"rect\", \"ellipse\", \"circle\", \"polygon\", \"line\"");
    Shape s;
    if (const Node* r = field(v, "rect")) {
      s.kind = ShapeKind::Rect;
      s.box = box(*r, w / "rect");
    } else if (const Node* e = field(v, "ellipse")) {
      auto c = numbers<4>(*e, w / "ellipse", "an [cx, cy, rx, ry] ellipse");
      if (c[2] < 0 || c[3] < 0) fail(w / "ellipse", "an ellipse's radii must be 0 or more");
      s.kind = ShapeKind::Ellipse;
      s.box = {c[0] - c[2], c[1] - c[3], 2 * c[2], 2 * c[3]};
    } else if (const Node* c = field(v, "circle")) {
      auto n = numbers<3>(*c, w / "circle", "a [cx, cy, r] circle");
      if (n[2] < 0) fail(w / "circle", "a circle's radius must be 0 or more");
      s.kind = ShapeKind::Ellipse;
      s.box = {n[0] - n[2], n[1] - n[2], 2 * n[2], 2 * n[2]};
    } else if (const Node* p = field(v, "polygon")) {
      s.kind = ShapeKind::Polygon;
      s.points = points(*p, w / "polygon", 3, "a polygon");
    } else {
      s.kind = ShapeKind::Line;
      s.points = points(*field(v, "line"), w / "line", 2, "a line");
    }
    if (const Node* r = field(v, "radius")) {
      if (s.kind != ShapeKind::Rect) fail(w / "radius", "\"radius\" belongs to a \"rect\"");
      s.radius = nonNegative(*r, w / "radius", "a corner radius");
    }
    const Style* st = styleOf(v, w);
    double alpha = 1;
    if (st) {
      if (st->fill && s.kind != ShapeKind::Line) s.fill = *st->fill;  // a line has no inside
      if (st->stroke) s.stroke = *st->stroke;
      if (st->width) s.strokeWidth = *st->width;
      if (st->alpha) alpha = *st->alpha;
    }
    if (const Node* x = field(v, "fill")) {
      s.fill = color(*x, w / "fill");
      if (s.kind == ShapeKind::Line && s.fill)
        fail(w / "fill", "a line is open and has no fill; it is drawn by its stroke");
    }
    if (const Node* x = field(v, "stroke")) s.stroke = color(*x, w / "stroke");
    if (const Node* x = field(v, "width"))
      s.strokeWidth = nonNegative(*x, w / "width", "a stroke width");
    if (const Node* x = field(v, "alpha")) alpha = numberIn(*x, w / "alpha", 0, 1, "alpha");
    if (const Node* x = field(v, "hit")) s.hit = boolean(*x, w / "hit");
    if (s.kind == ShapeKind::Line && !s.stroke)
      fail(w, "a line is drawn by its stroke: give it a \"stroke\" (or a style with one)");
    if (s.fill) s.fill->a *= alpha;
    if (s.stroke) s.stroke->a *= alpha;
    return s;
  }

  // Code finds children by instance name; two of one name on one frame would be ambiguous.
  static void checkInstanceNames(const Symbol& s, const Where& w) {
    for (size_t i = 0; i < s.items.size(); ++i) {
      const Placement& b = s.items[i];
      if (b.name.empty()) continue;
      for (size_t j = 0; j < i; ++j) {
        const Placement& a = s.items[j];
        if (a.name != b.name || a.to < b.from || b.to < a.from) continue;
        int from = std::max(a.from, b.from), to = std::min(a.to, b.to);
        fail(w / "items" / i / (b.kind == PlacementKind::Clip ? "name" : "field"),
             "instance name " + quote(b.name) + " is also used by item " + std::to_string(j) +
                 " on the overlapping " + frames(from, to) + " (one instance of a name per frame)");
      }
    }
  }

  static Where itemWhere(const Symbol& s, size_t i) {
    return Where{s.file, s.name} / "symbols" / s.name / "items" / i;
  }

  static void checkReferences(const AssetLibrary& lib) {
    for (auto& [name, s] : lib.symbols) {
      for (size_t i = 0; i < s->items.size(); ++i) {
        const Placement& p = s->items[i];
        if (p.kind != PlacementKind::Clip) continue;
        const Symbol* target = lib.find(p.symbol);
        if (!target)
          fail(itemWhere(*s, i) / "clip",
               "missing symbol " + quote(p.symbol) + ": no asset file defines it");
        // The start texts are set when the instance is created, on its first frame.
        for (auto& entry : p.texts_set) {
          const std::string& fieldName = entry.first;  // a lambda may not capture a binding in clang 14
          bool found =
              std::any_of(target->items.begin(), target->items.end(), [&](const Placement& q) {
                return q.kind == PlacementKind::TextField && q.name == fieldName && q.onFrame(1);
              });
          if (!found)
            fail(itemWhere(*s, i) / "set" / fieldName,
                 "symbol " + quote(p.symbol) + " has no text field " + quote(fieldName) +
                     " on its first frame");
        }
      }
    }
  }

  // A symbol that contains itself would create instances forever. Depth-first with a stack of
  // its own, so that a chain of any length costs no program stack. Then, children before
  // parents, the count of clips an instance can hold at once (every clip placement counted as
  // if on stage together): a symbol whose clips fan out past kMaxClips would exhaust memory.
  static void checkCycles(const AssetLibrary& lib) {
    std::map<std::string, int> state;  // 1: on the current path, 2: checked
    std::map<std::string, uint64_t> clips;  // clips in one instance, itself included
    std::map<std::string, int> depth;       // levels of clips in one instance, itself included
    struct Step {
      const Symbol* s;
      size_t next;  // the next item to look at
    };
    std::vector<Step> path;
    for (auto& entry : lib.symbols) {
      if (state[entry.first] != 0) continue;
      state[entry.first] = 1;
      path.push_back({entry.second.get(), 0});
      while (!path.empty()) {
        Step& top = path.back();
        const Symbol& s = *top.s;
        if (top.next == s.items.size()) {
          uint64_t n = 1;
          int levels = 1;
          for (const Placement& p : s.items)
            if (p.kind == PlacementKind::Clip) {
              n = std::min(n + clips[p.symbol], kMaxClips + 1);
              levels = std::max(levels, depth[p.symbol] + 1);
            }
          // The display tree is walked recursively when drawn and hit-tested.
          if (levels > kMaxNesting)
            fail(Where{s.file, s.name} / "symbols" / s.name,
                 "symbol " + quote(s.name) + " nests clips more than " +
                     std::to_string(kMaxNesting) + " levels deep");
          depth[s.name] = levels;
          if (n > kMaxClips)
            fail(Where{s.file, s.name} / "symbols" / s.name,
                 "an instance of symbol " + quote(s.name) + " would hold more than " +
                     std::to_string(kMaxClips) + " clips (counting every clip placement of it "
                     "and of the symbols it places)");
          clips[s.name] = n;
          state[s.name] = 2;
          path.pop_back();
          continue;
        }
        size_t i = top.next++;
        const Placement& p = s.items[i];
        if (p.kind != PlacementKind::Clip) continue;
        int st = state[p.symbol];
        if (st == 1) {
          std::string chain;
          auto from = std::find_if(path.begin(), path.end(),
                                   [&](const Step& x) { return x.s->name == p.symbol; });
          for (auto it = from; it != path.end(); ++it) chain += it->s->name + " > ";
          fail(itemWhere(s, i) / "clip", "symbol " + quote(p.symbol) + " contains itself (" +
                                             chain + p.symbol +
                                             "): it would be instantiated forever");
        }
        if (st == 0) {
          state[p.symbol] = 1;
          path.push_back({lib.find(p.symbol), 0});  // may move `top`: not used after this
        }
      }
    }
  }

  std::string setName_;
  std::vector<SourceFile> files_;
  std::string mainFile_;
  std::map<std::string, std::pair<Color, std::string>> colors_;  // name -> colour, file
  std::map<std::string, std::pair<Style, std::string>> styles_;  // name -> style, file
  std::map<std::string, Source> sources_;
};

// The reader's faults are asset faults here.
template <class Fn>
auto asAssetError(Fn&& fn) {
  try {
    return fn();
  } catch (const reader::Error& e) {
    throw AssetError(e.what());
  } catch (const nlohmann::json::exception& e) {
    // Not expected past the typed access; still a fault of the files, never an exit.
    throw AssetError(std::string("asset files: ") + e.what());
  }
}

}  // namespace

std::shared_ptr<const AssetLibrary> loadAssetTexts(
    const std::vector<std::pair<std::string, std::string>>& files) {
  std::string setName;
  for (auto& [name, content] : files) setName += (setName.empty() ? "" : ", ") + name;
  Loader loader(files.empty() ? "asset files" : "asset files " + setName);
  return asAssetError([&] {
    for (auto& [name, content] : files) loader.add(name, content);
    return loader.finish();
  });
}

std::shared_ptr<const AssetLibrary> loadAssetFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec))
    throw AssetError(dir.string() + ": the asset folder does not exist");
  std::vector<std::filesystem::path> paths;
  for (auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json" && e.is_regular_file(ec)) paths.push_back(e.path());
  if (ec) throw AssetError(dir.string() + ": cannot list the asset folder: " + ec.message());
  if (paths.empty()) throw AssetError(dir.string() + ": the asset folder holds no *.json files");
  std::sort(paths.begin(), paths.end(),
            [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
  Loader loader(dir.string());
  for (auto& p : paths) {
    std::string content;
    if (std::string err = reader::readFile(p, reader::kFileLimits.maxBytes, content); !err.empty())
      throw AssetError(p.string() + ": " + err);
    asAssetError([&] { loader.add(p.filename().string(), content); });
  }
  return asAssetError([&] { return loader.finish(); });
}

}  // namespace platform
