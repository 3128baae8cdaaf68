// The asset loader: for each group of files, the files first, then the names they define
// (colours, styles, symbols), then each symbol; last the checks that need the whole library.
#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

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
  // `path` holds the keys that lead to the object in which `k` was repeated, without `k` itself.
  // With path {"symbols", "door", "labels"} and k "open" the fault is charged to symbol "door" and
  // worded as a duplicate label. With path {"symbols"} the repeated key is itself the symbol.
  bool inSymbols = !path.empty() && path[0] == "symbols";
  std::string symbol = inSymbols ? (path.size() >= 2 ? path[1] : k) : "";
  // The wording for a key that none of the cases below names, such as a repeated "x" inside an
  // item or a repeated top-level field.
  std::string what = "duplicate key " + quote(k) + ": the second would silently replace the first";
  if (path.size() == 1 && path[0] == "symbols")
    what = "duplicate symbol " + quote(k) + ": it is defined twice in this file";
  else if (inSymbols && path.size() == 3 && path[2] == "labels")
    what = "duplicate label " + quote(k) + ": it is given twice";
  else if (path.size() == 1 && path[0] == "colors")
    what = "duplicate colour " + quote(k) + ": it is defined twice in this file";
  else if (path.size() == 1 && path[0] == "styles")
    what = "duplicate style " + quote(k) + ": it is defined twice in this file";
  // The first half is the symbol the fault belongs to, and stays empty for a key outside
  // "symbols".
  return {symbol, what};
}

std::vector<SinglePoint> points(const Node& v, const Where& w, size_t least, const char* what) {
  if (!v.is_array()) typeError(v, w, "an array of [x, y] points");
  if (v.size() < least)
    fail(w, std::string(what) + " needs " + std::to_string(least) + " points or more, not " +
                std::to_string(v.size()));
  std::vector<SinglePoint> out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const Node& p = v[i];
    // The place is made only for a message.
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      numbers<2>(p, w / i, "an [x, y] point");
    out.push_back(Point{p[0].get<double>(), p[1].get<double>()});
  }
  return out;
}

// Zero width or height is accepted; only a negative size is refused. The position may be negative.
Rect box(const Node& v, const Where& w) {
  auto r = numbers<4>(v, w, "an [x, y, width, height] box");
  if (r[2] < 0 || r[3] < 0) fail(w, "a box's width and height must be 0 or more");
  return {r[0], r[1], r[2], r[3]};
}

std::optional<Color> parseHex(std::string_view s) {
  if (s.size() < 2 || s[0] != '#') return std::nullopt;
  std::string_view h = s.substr(1);
  if (h.size() != 3 && h.size() != 6 && h.size() != 8) return std::nullopt;
  auto nibble = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  double c[4] = {0, 0, 0, 1};
  size_t digits = h.size() == 3 ? 1 : 2;
  for (size_t i = 0; i * digits < h.size(); ++i) {
    int hi = nibble(h[i * digits]), lo = digits == 2 ? nibble(h[i * digits + 1]) : hi;
    if (hi < 0 || lo < 0) return std::nullopt;
    c[i] = (hi * 16 + lo) / 255.0;  // #abc is #aabbcc
  }
  return Color{c[0], c[1], c[2], c[3]};
}

Align parseAlign(const Node& v, const Where& w) {
  std::string_view s = text(v, w);
  if (s == "left") return Align::Left;
  if (s == "center") return Align::Center;
  if (s == "right") return Align::Right;
  fail(w, "alignment " + quote(s) + " is not one of left, center, right");
}

// A text's lines from the box's top (the default), or centred in its height.
bool parseVAlign(const Node& v, const Where& w) {
  std::string_view s = text(v, w);
  if (s == "top") return false;
  if (s == "middle") return true;
  fail(w, "vertical alignment " + quote(s) + " is not one of top, middle");
}

// The fields each kind of object may hold, and their places in a Fields table.
enum TopField { kFormat, kMain, kFrameRate, kStage, kColors, kStyles, kSymbols };
constexpr std::array<std::string_view, 7> kTopFields = {
    "format", "main", "frameRate", "stage", "colors", "styles", "symbols"};

enum StyleField { kSFill, kSStroke, kSWidth, kSAlpha, kSFont, kSSize, kSBold, kSColor, kSAlign };
constexpr std::array<std::string_view, 9> kStyleFields = {
    "fill", "stroke", "width", "alpha", "font", "size", "bold", "color", "align"};

enum SymbolField { kSymFrames, kSymLabels, kSymButton, kSymItems };
constexpr std::array<std::string_view, 4> kSymbolFields = {"frames", "labels", "button", "items"};

// Every field an item of any kind may hold; each kind allows its own (kItemFields*).
enum ItemField {
  kIFrames, kIShapes, kITexts, kIClip, kIName, kIX, kIY, kIRotation, kIScale, kIScaleX,
  kIScaleY, kIAlpha, kIVisible, kIKeys, kISet, kIField, kIText, kIBox, kIFont, kISize, kIBold,
  kIColor, kIAlign, kIFit, kIStyle
};
constexpr std::array<std::string_view, 25> kItemFields = {
    "frames", "shapes", "texts", "clip", "name", "x", "y", "rotation", "scale", "scaleX",
    "scaleY", "alpha", "visible", "keys", "set", "field", "text", "box", "font", "size",
    "bold", "color", "align", "fit", "style"};
// The fields of each kind, in the order the messages list them.
constexpr std::array<std::string_view, 3> kGraphicsFields = {"frames", "shapes", "texts"};
constexpr std::array<std::string_view, 13> kClipFields = {
    "clip", "name", "frames", "x", "y", "rotation", "scale", "scaleX", "scaleY",
    "alpha", "visible", "keys", "set"};
constexpr std::array<std::string_view, 20> kFieldFields = {
    "field", "frames", "text", "box", "font", "size", "bold", "color", "align", "fit",
    "style", "x", "y", "rotation", "scale", "scaleX", "scaleY", "alpha", "visible", "keys"};

enum KeyField { kKFrame, kKX, kKY, kKRotation, kKScale, kKScaleX, kKScaleY, kKAlpha, kKHold };
constexpr std::array<std::string_view, 9> kKeyFields = {
    "frame", "x", "y", "rotation", "scale", "scaleX", "scaleY", "alpha", "hold"};

enum TextField { kTText, kTBox, kTFont, kTSize, kTBold, kTColor, kTAlign, kTStyle, kTFit, kTVAlign };
constexpr std::array<std::string_view, 10> kTextFields = {
    "text", "box", "font", "size", "bold", "color", "align", "style", "fit", "valign"};

enum ShapeField {
  kRect, kRadius, kEllipse, kCircle, kPolygon, kLine, kFill, kStroke, kWidth, kAlpha, kStyle, kHit
};
constexpr std::array<std::string_view, 12> kShapeFields = {
    "rect", "radius", "ellipse", "circle", "polygon", "line", "fill", "stroke",
    "width", "alpha", "style", "hit"};

// The transform fields an item or a keyframe may give, found in its Fields.
struct TransformFields {
  const Node *x, *y, *rotation, *scale, *scaleX, *scaleY, *alpha, *visible;
};

// An item's fields must all belong to its kind: the first that does not, in the file's order,
// is named with what the kind allows.
template <size_t N>
void checkKind(const Fields<kItemFields.size()>& f, const Node& v, const Where& w,
               const std::array<std::string_view, N>& allowed) {
  auto ofKind = [&](std::string_view k) {
    return std::find(allowed.begin(), allowed.end(), k) != allowed.end();
  };
  bool foreign = f.others();
  for (size_t i = 0; i < kItemFields.size() && !foreign; ++i)
    foreign = f[i] && !ofKind(kItemFields[i]);
  if (!foreign) return;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it.key() != "//" && !ofKind(it.key())) unknownField(w, it.key(), allowed.data(), N);
}

// A named paint and text style; an unset field leaves the shape's or text's default.
struct Style {
  // The outer optional says whether the style mentions the field, the inner one whether it names a
  // colour. A style with "fill": null has the outer set and the inner empty, and readShape then
  // takes the fill away; a style without "fill" leaves the shape's fill alone.
  std::optional<std::optional<Color>> fill, stroke;  // set to "none" is not the same as unset
  std::optional<double> width, alpha;
  std::optional<std::string> font;
  std::optional<double> size;
  std::optional<bool> bold;
  // There is one optional here and not two, because a text colour cannot be null: readStyles asks
  // for it with `noneAllowed` false.
  std::optional<Color> color;
  std::optional<Align> align;
};

struct SourceFile {
  std::string name;
  std::unique_ptr<const reader::Doc> doc;
  std::shared_ptr<const std::string> shared = std::make_shared<const std::string>(name);  // for its symbols
  const Node& root() const { return doc->root(); }
};

// Hashing a std::string key by its view, so that a string_view finds it.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

class Loader {
 public:
  explicit Loader(std::string setName) : setName_(std::move(setName)), lib_(std::make_shared<AssetLibrary>()) {}

  const std::shared_ptr<AssetLibrary>& library() const { return lib_; }

  // A file of the group being read.
  void add(const std::string& name, const std::string& content) {
    files_.push_back({name, reader::parseDoc(name, content, nameDuplicate)});
  }

  // The names the group's files define, against those of the groups before.
  void collect() {
    if (files_.empty() && lib_->symbols.empty()) throw AssetError(setName_ + ": no asset files");
    for (auto& f : files_) readTop(f);
    for (auto& f : files_) readColors(f);
    for (auto& f : files_) readStyles(f);
    for (auto& f : files_) collectSymbols(f);
    next_ = 0;
  }

  // Makes the symbols of the group's next file; false when all are made.
  bool buildNext() {
    if (next_ == files_.size()) return false;
    const SourceFile& f = files_[next_];
    for (const auto& [name, node] : sourcesOf_[next_]) staged_.push_back(readSymbol(name, f, *node));
    // Nothing made points into the file's document: it goes now, not with the group.
    sourcesOf_[next_].clear();
    files_[next_].doc.reset();
    ++next_;
    return true;
  }

  // The group's symbols join the library, once the checks hold for it as it then stands:
  // `last`, the whole folder is in and every reference must be found.
  void publish(bool last) {
    // The first picture needs the main symbol: the files read first name it.
    if (lib_->main.empty())
      throw AssetError(setName_ + ": no file" + (last ? "" : " of those read first") +
                       " names the main symbol (\"main\": \"Name\" in one file)");
    if (!lib_->main.empty() && !known(lib_->main))
      fail(Where{mainFile_} / "main",
           "missing symbol " + quote(lib_->main) + ": no asset file defines the main symbol");
    // Checked against the library as it would stand, before anything of the group shows; in
    // name order, so that the first fault found is the same whatever the order of files.
    auto byName = [](const auto& a, const auto& b) { return a->name < b->name; };
    std::sort(staged_.begin(), staged_.end(), byName);
    SymbolTable all;
    all.list.reserve(lib_->symbols.size() + staged_.size());
    auto shown = lib_->symbols.begin();
    for (auto& s : staged_) {
      for (; shown != lib_->symbols.end() && shown->first < s->name; ++shown)
        all.list.push_back(shown->second.get());
      all.list.push_back(s.get());
    }
    for (; shown != lib_->symbols.end(); ++shown) all.list.push_back(shown->second.get());
    all.index.reserve(all.list.size());
    for (uint32_t i = 0; i < all.list.size(); ++i) all.index.emplace(all.list[i]->name, i);
    checkReferences(all, last);
    checkCycles(all);
    // In order, each next to the one before: no search.
    auto at = lib_->symbols.begin();
    for (auto& s : staged_) {
      std::string name = s->name;
      at = std::next(lib_->symbols.emplace_hint(at, std::move(name), std::move(s)));
    }
    staged_.clear();
    files_.clear();
    sourcesOf_.clear();
    pending_.clear();
  }

 private:
  // A symbol's name is taken: by the library, or by a file of the group.
  bool known(std::string_view name) const {
    return lib_->symbols.count(name) || pending_.count(name);
  }

  void readTop(const SourceFile& f) {
    Where w{f.name};
    const Node& r = f.root();
    if (!r.is_object()) typeError(r, w, "one JSON object (the asset file's top level)");
    Fields top(r, w, kTopFields);
    const Node* format = top[kFormat];
    if (!format) fail(w, "missing field \"format\": an asset file starts with \"format\": 1");
    if (integer(*format, w / "format") != 1)
      fail(w / "format", "format " + format->dump() + " is not known; this build reads format 1");
    const Node* main = top[kMain];
    if (!main) {
      for (auto [i, k] : {std::pair{kFrameRate, "frameRate"}, std::pair{kStage, "stage"}})
        if (top[i]) fail(w / k, quote(k) + " belongs to the file that names the main symbol (\"main\")");
      return;
    }
    if (!mainFile_.empty())
      fail(w / "main", "\"main\" is given in both " + mainFile_ + " and " + f.name +
                           ": exactly one file names the main symbol");
    mainFile_ = f.name;
    lib_->main = text(*main, w / "main");
    checkName(lib_->main, w / "main", "symbol name");
    if (const Node* fr = top[kFrameRate]) {
      lib_->frameRate = integer(*fr, w / "frameRate");
      if (lib_->frameRate < 1 || lib_->frameRate > 120)
        fail(w / "frameRate",
             "frameRate must lie in 1..120, not " + std::to_string(lib_->frameRate));
    }
    if (const Node* st = top[kStage]) {
      auto wh = numbers<2>(*st, w / "stage", "a [width, height] pair");
      if (wh[0] <= 0 || wh[1] <= 0)
        fail(w / "stage", "the stage's width and height must be more than 0");
      if (wh[0] > kMaxStageSide || wh[1] > kMaxStageSide)
        fail(w / "stage", "the stage's width and height must be at most " +
                              num(kMaxStageSide) + ", not " + num(wh[0]) + " x " + num(wh[1]));
      lib_->stageWidth = wh[0];
      lib_->stageHeight = wh[1];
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
      if (!c) fail(wc, badColor(it.value().string()));
      auto [at, fresh] = colors_.emplace(it.key(), std::make_pair(*c, f.name));
      if (!fresh)
        fail(wc,
             "duplicate colour " + quote(it.key()) + ": already defined in " + at->second.second);
    }
  }

  static std::string badColor(std::string_view s) {
    return "bad colour " + quote(s) + ": write #rgb, #rrggbb, #rrggbbaa or a name from \"colors\"";
  }

  // A colour literal or name; null means none where `noneAllowed`.
  std::optional<Color> color(const Node& v, const Where& w, bool noneAllowed = true) const {
    if (v.is_null() && noneAllowed) return std::nullopt;
    if (!v.is_string()) typeError(v, w, noneAllowed ? "a colour or null" : "a colour");
    std::string_view s = v.string();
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
      Fields v(it.value(), ws, kStyleFields);
      Style s;
      if (auto* x = v[kSFill]) s.fill.emplace(color(*x, ws / "fill"));
      if (auto* x = v[kSStroke]) s.stroke.emplace(color(*x, ws / "stroke"));
      if (auto* x = v[kSWidth]) s.width = nonNegative(*x, ws / "width", "a stroke width");
      if (auto* x = v[kSAlpha]) s.alpha = numberIn(*x, ws / "alpha", 0, 1, "alpha");
      if (auto* x = v[kSFont]) s.font = fontName(*x, ws / "font");
      if (auto* x = v[kSSize]) s.size = fontSize(*x, ws / "size");
      if (auto* x = v[kSBold]) s.bold = boolean(*x, ws / "bold");
      if (auto* x = v[kSColor]) s.color = color(*x, ws / "color", false);
      if (auto* x = v[kSAlign]) s.align = parseAlign(*x, ws / "align");
      auto [at, fresh] = styles_.emplace(it.key(), std::make_pair(s, f.name));
      if (!fresh)
        fail(ws,
             "duplicate style " + quote(it.key()) + ": already defined in " + at->second.second);
    }
  }

  static std::string fontName(const Node& v, const Where& w) {
    std::string_view s = text(v, w);
    if (s.empty()) fail(w, "a font name must not be empty");
    return std::string(s);
  }
  static double fontSize(const Node& v, const Where& w) {
    double d = number(v, w);
    if (d <= 0) fail(w, "a font size must be more than 0, not " + num(d));
    return d;
  }

  const Style* styleOf(const Node* s, const Where& w) const {
    if (!s) return nullptr;
    std::string_view name = text(*s, w / "style");
    auto it = styles_.find(name);
    if (it == styles_.end())
      fail(w / "style", "unknown style " + quote(name) + " (not in any \"styles\")");
    return &it->second.first;
  }

  void collectSymbols(const SourceFile& f) {
    auto& mine = sourcesOf_.emplace_back();
    const Node* ss = field(f.root(), "symbols");
    if (!ss) return;
    Where w = Where{f.name} / "symbols";
    if (!ss->is_object()) typeError(*ss, w, "an object of name: {symbol}");
    for (auto it = ss->begin(); it != ss->end(); ++it) {
      if (it.key() == "//") continue;
      Where wsym = Where{f.name, it.key()} / "symbols" / it.key();
      checkName(it.key(), wsym, "symbol name");
      std::string name(it.key());
      if (auto at = lib_->symbols.find(name); at != lib_->symbols.end())  // of a group before
        fail(wsym, "duplicate symbol " + quote(name) + ": already defined in " + *at->second->file);
      auto [at, fresh] = pending_.emplace(name, f.name);
      if (!fresh)
        fail(wsym, "duplicate symbol " + quote(name) + ": already defined in " + at->second);
      mine.emplace_back(std::move(name), &it.value());
    }
  }

  std::shared_ptr<Symbol> readSymbol(const std::string& name, const SourceFile& f, const Node& v) {
    Where w = Where{f.name, name} / "symbols" / name;
    Fields fields(v, w, kSymbolFields);
    auto s = std::make_shared<Symbol>();
    s->name = name;
    s->file = f.shared;
    if (const Node* fr = fields[kSymFrames]) {
      s->frames = integer(*fr, w / "frames");
      if (s->frames < 1)
        fail(w / "frames", "a symbol has 1 frame or more, not " + std::to_string(s->frames));
    }
    if (const Node* ls = fields[kSymLabels]) readLabels(*s, *ls, w / "labels");
    if (const Node* b = fields[kSymButton]) s->button = boolean(*b, w / "button");
    if (const Node* items = fields[kSymItems]) {
      if (!items->is_array()) typeError(*items, w / "items", "an array of items");
      s->items.reserve(items->size());
      for (size_t i = 0; i < items->size(); ++i)
        s->items.push_back(readItem(*s, (*items)[i], w / "items" / i, int(i)));
    }
    checkInstanceNames(*s, w);
    return s;
  }

  void readLabels(Symbol& s, const Node& v, const Where& w) {
    if (!v.is_object()) typeError(v, w, "an object of label: frame");
    std::map<int, std::string_view> byFrame;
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
    s.labels.reserve(byFrame.size());
    for (auto& [frame, label] : byFrame) s.labels.push_back({std::string(label), frame});
  }

  Placement readItem(const Symbol& s, const Node& v, const Where& w, int order) {
    if (!v.is_object()) typeError(v, w, "an item object");
    Fields<kItemFields.size()> f(v, w, kItemFields, true);
    bool isClip = f[kIClip], isField = f[kIField];
    bool isGraphics = f[kIShapes] || f[kITexts];
    int kinds = int(isClip) + int(isField) + int(isGraphics);
    if (kinds != 1)
      fail(w, std::string(kinds == 0 ? "an item needs one of" : "an item is only one of") +
                  " \"shapes\"/\"texts\" (graphics), \"clip\" or \"field\"");
    Placement p;
    p.order = order;
    readSpan(p, f[kIFrames], w / "frames", s.frames);
    if (isGraphics) {
      p.kind = PlacementKind::Graphics;
      checkKind(f, v, w, kGraphicsFields);
      if (const Node* ss = f[kIShapes]) {
        if (!ss->is_array()) typeError(*ss, w / "shapes", "an array of shapes");
        p.shapes.reserve(ss->size());
        for (size_t i = 0; i < ss->size(); ++i)
          p.shapes.push_back(readShape((*ss)[i], w / "shapes" / i));
      }
      if (const Node* ts = f[kITexts]) {
        if (!ts->is_array()) typeError(*ts, w / "texts", "an array of texts");
        p.texts.reserve(ts->size());
        for (size_t i = 0; i < ts->size(); ++i) {
          Where wt = w / "texts" / i;
          Fields t((*ts)[i], wt, kTextFields);
          p.texts.push_back(readText({t[kTText], t[kTBox], t[kTFont], t[kTSize], t[kTBold],
                                      t[kTColor], t[kTAlign], t[kTStyle]},
                                     wt, true));
          if (auto* x = t[kTFit]) p.texts.back().style.fit = boolean(*x, wt / "fit");
          if (auto* x = t[kTVAlign]) p.texts.back().style.middle = parseVAlign(*x, wt / "valign");
        }
      }
      return p;
    }
    if (isClip) {
      p.kind = PlacementKind::Clip;
      checkKind(f, v, w, kClipFields);
      p.symbol = text(*f[kIClip], w / "clip");
      checkName(p.symbol, w / "clip", "symbol name");
      if (const Node* n = f[kIName]) {
        p.name = text(*n, w / "name");
        checkName(p.name, w / "name", "instance name");
      }
      if (const Node* set = f[kISet]) {
        if (!set->is_object()) typeError(*set, w / "set", "an object of field name: text");
        p.texts_set.reserve(set->size());
        for (auto it = set->begin(); it != set->end(); ++it) {
          if (it.key() == "//") continue;
          checkName(it.key(), w / "set" / it.key(), "field name");
          p.texts_set.emplace_back(it.key(), text(it.value(), w / "set" / it.key()));
        }
      }
    } else {
      p.kind = PlacementKind::TextField;
      checkKind(f, v, w, kFieldFields);
      p.name = text(*f[kIField], w / "field");
      checkName(p.name, w / "field", "field name");
      TextSpec t = readText({f[kIText], f[kIBox], f[kIFont], f[kISize], f[kIBold], f[kIColor],
                             f[kIAlign], f[kIStyle]},
                            w, false);
      // The code sets a field's text: one that must fit whatever it is given says so.
      if (auto* x = f[kIFit]) t.style.fit = boolean(*x, w / "fit");
      p.texts.push_back(std::move(t));
    }
    p.base = readTransform({f[kIX], f[kIY], f[kIRotation], f[kIScale], f[kIScaleX], f[kIScaleY],
                            f[kIAlpha], f[kIVisible]},
                           w, Transform{});
    if (const Node* ks = f[kIKeys]) readKeys(p, *ks, w / "keys");
    return p;
  }

  // Fills in the first and last frame, both included. In a symbol of 10 frames, no "frames" gives
  // 1..10, 4 gives 4..4 and [2, 5] gives 2..5.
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
    // Two comparisons are enough for both ends, since from <= to is already known: from >= 1 also
    // bounds `to` below, and to <= symbolFrames also bounds `from` above.
    if (p.from < 1 || p.to > symbolFrames)
      fail(w, "frame span " + span(p.from, p.to) + " lies outside the symbol's " +
                  frames(1, symbolFrames));
  }

  static Transform readTransform(const TransformFields& f, const Where& w, Transform t) {
    if (f.x) t.x = number(*f.x, w / "x");
    if (f.y) t.y = number(*f.y, w / "y");
    if (f.rotation) t.rotation = number(*f.rotation, w / "rotation");
    if (f.scale) {
      if (f.scaleX || f.scaleY)
        fail(w / "scale", "give either \"scale\" or \"scaleX\"/\"scaleY\", not both");
      t.scaleX = t.scaleY = number(*f.scale, w / "scale");
    }
    if (f.scaleX) t.scaleX = number(*f.scaleX, w / "scaleX");
    if (f.scaleY) t.scaleY = number(*f.scaleY, w / "scaleY");
    if (f.alpha) t.alpha = numberIn(*f.alpha, w / "alpha", 0, 1, "alpha");
    if (f.visible) t.visible = boolean(*f.visible, w / "visible");
    return t;
  }

  static void readKeys(Placement& p, const Node& v, const Where& w) {
    if (!v.is_array()) typeError(v, w, "an array of keyframes");
    p.keys.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      Where wk = w / i;
      Fields k(v[i], wk, kKeyFields);
      const Node* fr = k[kKFrame];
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
      // What a key leaves out stays at the base; a key has no visibility of its own.
      key.t = readTransform({k[kKX], k[kKY], k[kKRotation], k[kKScale], k[kKScaleX], k[kKScaleY],
                             k[kKAlpha], nullptr},
                            wk, p.base);
      if (auto* h = k[kKHold]) key.hold = boolean(*h, wk / "hold");
      p.keys.push_back(key);
    }
  }

  struct TextFields {
    const Node *text, *box, *font, *size, *bold, *color, *align, *style;
  };

  // A static text (needs "text") or a field's start text; the style's text fields, then the
  // object's own.
  TextSpec readText(const TextFields& f, const Where& w, bool textRequired) const {
    TextSpec t;
    if (f.text)
      t.text = text(*f.text, w / "text");
    else if (textRequired)
      fail(w, "a text needs its \"text\"");
    if (!f.box) fail(w, "a text needs its \"box\": [x, y, width, height]");
    t.box = box(*f.box, w / "box");
    if (const Style* st = styleOf(f.style, w)) {
      if (st->font) t.style.font = *st->font;
      if (st->size) t.style.size = *st->size;
      if (st->bold) t.style.bold = *st->bold;
      if (st->color) t.style.color = *st->color;
      if (st->align) t.style.align = *st->align;
    }
    if (f.font) t.style.font = fontName(*f.font, w / "font");
    if (f.size) t.style.size = fontSize(*f.size, w / "size");
    if (f.bold) t.style.bold = boolean(*f.bold, w / "bold");
    if (f.color) t.style.color = *color(*f.color, w / "color", false);
    if (f.align) t.style.align = parseAlign(*f.align, w / "align");
    return t;
  }

  Shape readShape(const Node& v, const Where& w) const {
    Fields f(v, w, kShapeFields);
    int geometries = 0;
    for (ShapeField g : {kRect, kEllipse, kCircle, kPolygon, kLine}) geometries += f[g] != nullptr;
    if (geometries != 1)
      fail(w, std::string(geometries == 0 ? "a shape needs one of" : "a shape is only one of") +
                  " \"rect\", \"ellipse\", \"circle\", \"polygon\", \"line\"");
    Shape s;
    if (const Node* r = f[kRect]) {
      s.kind = ShapeKind::Rect;
      s.box = box(*r, w / "rect");
    } else if (const Node* e = f[kEllipse]) {
      auto c = numbers<4>(*e, w / "ellipse", "an [cx, cy, rx, ry] ellipse");
      if (c[2] < 0 || c[3] < 0) fail(w / "ellipse", "an ellipse's radii must be 0 or more");
      s.kind = ShapeKind::Ellipse;
      s.box = Rect{c[0] - c[2], c[1] - c[3], 2 * c[2], 2 * c[3]};
    } else if (const Node* c = f[kCircle]) {
      auto n = numbers<3>(*c, w / "circle", "a [cx, cy, r] circle");
      if (n[2] < 0) fail(w / "circle", "a circle's radius must be 0 or more");
      s.kind = ShapeKind::Ellipse;
      s.box = Rect{n[0] - n[2], n[1] - n[2], 2 * n[2], 2 * n[2]};
    } else if (const Node* p = f[kPolygon]) {
      s.kind = ShapeKind::Polygon;
      s.points = points(*p, w / "polygon", 3, "a polygon");
    } else {
      s.kind = ShapeKind::Line;
      s.points = points(*f[kLine], w / "line", 2, "a line");
    }
    if (const Node* r = f[kRadius]) {
      if (s.kind != ShapeKind::Rect) fail(w / "radius", "\"radius\" belongs to a \"rect\"");
      s.radius = nonNegative(*r, w / "radius", "a corner radius");
    }
    const Style* st = styleOf(f[kStyle], w);
    double alpha = 1;
    if (st) {
      if (st->fill && s.kind != ShapeKind::Line) s.fill = *st->fill;  // a line has no inside
      if (st->stroke) s.stroke = *st->stroke;
      if (st->width) s.strokeWidth = *st->width;
      if (st->alpha) alpha = *st->alpha;
    }
    if (const Node* x = f[kFill]) {
      s.fill = color(*x, w / "fill");
      if (s.kind == ShapeKind::Line && s.fill)
        fail(w / "fill", "a line is open and has no fill; it is drawn by its stroke");
    }
    if (const Node* x = f[kStroke]) s.stroke = color(*x, w / "stroke");
    if (const Node* x = f[kWidth]) s.strokeWidth = nonNegative(*x, w / "width", "a stroke width");
    if (const Node* x = f[kAlpha]) alpha = numberIn(*x, w / "alpha", 0, 1, "alpha");
    if (const Node* x = f[kHit]) s.hit = boolean(*x, w / "hit");
    if (s.kind == ShapeKind::Line && !s.stroke)
      fail(w, "a line is drawn by its stroke: give it a \"stroke\" (or a style with one)");
    if (alpha != 1) {
      s.fill = s.fill.times(alpha);
      s.stroke = s.stroke.times(alpha);
    }
    return s;
  }

  // Code finds children by instance name; two of one name on one frame would be ambiguous.
  // Item by item, each against the earlier items of its name (their spans do not overlap, or
  // the check had stopped): the one whose span reaches past the new one's start is the only
  // candidate... among disjoint spans in start order, so a sorted map finds it at once.
  static void checkInstanceNames(const Symbol& s, const Where& w) {
    // name -> (from -> (to, item)) of the earlier items of that name
    std::unordered_map<std::string_view, std::map<int, std::pair<int, size_t>>> seen;
    for (size_t i = 0; i < s.items.size(); ++i) {
      const Placement& b = s.items[i];
      if (b.name.empty()) continue;
      auto& spans = seen[b.name];
      // The earliest item among those overlapping b's span: they lie one after another
      // from the last one starting at or before b.to backwards, while they reach b.from.
      size_t first = SIZE_MAX;
      int from = 0, to = 0;
      for (auto it = spans.upper_bound(b.to); it != spans.begin();) {
        --it;
        if (it->second.first < b.from) break;
        if (it->second.second < first) {
          first = it->second.second;
          from = std::max(it->first, b.from);
          to = std::min(it->second.first, b.to);
        }
      }
      if (first != SIZE_MAX)
        fail(w / "items" / i / (b.kind == PlacementKind::Clip ? "name" : "field"),
             "instance name " + quote(b.name) + " is also used by item " + std::to_string(first) +
                 " on the overlapping " + frames(from, to) + " (one instance of a name per frame)");
      spans.emplace(b.from, std::make_pair(b.to, i));
    }
  }

  static Where itemWhere(const Symbol& s, size_t i) {
    return Where{*s.file, s.name} / "symbols" / s.name / "items" / i;
  }

  // Every symbol, in name order, and where each name is in the list.
  struct SymbolTable {
    std::vector<const Symbol*> list;
    std::unordered_map<std::string_view, uint32_t> index;
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t find(std::string_view name) const {
      auto it = index.find(name);
      return it == index.end() ? kNone : it->second;
    }
  };

  // Every clip names a symbol the folder defines (`last`: the whole folder is in; before,
  // a symbol not read yet is a later group's), and the start texts it sets are fields of it.
  static void checkReferences(const SymbolTable& all, bool last) {
    for (const Symbol* s : all.list) {
      for (size_t i = 0; i < s->items.size(); ++i) {
        const Placement& p = s->items[i];
        if (p.kind != PlacementKind::Clip) continue;
        uint32_t t = all.find(p.symbol);
        if (t == SymbolTable::kNone) {
          if (!last) continue;
          fail(itemWhere(*s, i) / "clip",
               "missing symbol " + quote(p.symbol) + ": no asset file defines it");
        }
        if (p.texts_set.empty()) continue;
        const Symbol* target = all.list[t];
        // The start texts are set when the instance is created, on its first frame.
        std::set<std::string_view> fields;
        for (const Placement& q : target->items)
          if (q.kind == PlacementKind::TextField && q.onFrame(1)) fields.insert(q.name);
        for (auto& entry : p.texts_set) {
          const std::string& fieldName = entry.first;  // a lambda may not capture a binding in clang 14
          if (!fields.count(fieldName))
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
  // A symbol not read yet counts as one clip.
  static void checkCycles(const SymbolTable& all) {
    size_t n = all.list.size();
    std::vector<uint8_t> state(n, 0);      // 1: on the current path, 2: checked
    std::vector<uint64_t> clips(n, 0);     // clips in one instance, itself included
    std::vector<int> depth(n, 0);          // levels of clips in one instance, itself included
    // Each clip placement's symbol, looked up once.
    auto target = [&](const Placement& p) { return all.find(p.symbol); };
    struct Step {
      uint32_t s;
      size_t next;  // the next item to look at
    };
    std::vector<Step> path;
    for (uint32_t root = 0; root < n; ++root) {
      if (state[root] != 0) continue;
      state[root] = 1;
      path.push_back({root, 0});
      while (!path.empty()) {
        Step& top = path.back();
        const Symbol& s = *all.list[top.s];
        if (top.next == s.items.size()) {
          uint64_t count = 1;
          int levels = 1;
          for (const Placement& p : s.items)
            if (p.kind == PlacementKind::Clip) {
              uint32_t t = target(p);
              count = std::min(count + (t == SymbolTable::kNone ? 1 : clips[t]), kMaxClips + 1);
              levels = std::max(levels, (t == SymbolTable::kNone ? 1 : depth[t]) + 1);
            }
          // The display tree is walked recursively when drawn and hit-tested.
          if (levels > kMaxNesting)
            fail(Where{*s.file, s.name} / "symbols" / s.name,
                 "symbol " + quote(s.name) + " nests clips more than " +
                     std::to_string(kMaxNesting) + " levels deep");
          depth[top.s] = levels;
          if (count > kMaxClips)
            fail(Where{*s.file, s.name} / "symbols" / s.name,
                 "an instance of symbol " + quote(s.name) + " would hold more than " +
                     std::to_string(kMaxClips) + " clips (counting every clip placement of it "
                     "and of the symbols it places)");
          clips[top.s] = count;
          state[top.s] = 2;
          path.pop_back();
          continue;
        }
        size_t i = top.next++;
        const Placement& p = s.items[i];
        if (p.kind != PlacementKind::Clip) continue;
        uint32_t t = target(p);
        if (t == SymbolTable::kNone) continue;  // not read yet
        if (state[t] == 1) {
          std::string chain;
          auto from = std::find_if(path.begin(), path.end(),
                                   [&](const Step& x) { return x.s == t; });
          for (auto it = from; it != path.end(); ++it) chain += all.list[it->s]->name + " > ";
          fail(itemWhere(s, i) / "clip", "symbol " + quote(p.symbol) + " contains itself (" +
                                             chain + p.symbol +
                                             "): it would be instantiated forever");
        }
        if (state[t] == 0) {
          state[t] = 1;
          path.push_back({t, 0});  // may move `top`: not used after this
        }
      }
    }
  }

  std::string setName_;
  std::shared_ptr<AssetLibrary> lib_;
  std::string mainFile_;
  NameMap<std::pair<Color, std::string>> colors_;  // name -> colour, file
  NameMap<std::pair<Style, std::string>> styles_;  // name -> style, file
  // The group being read: its files, the symbols each defines (in file order), their names.
  std::vector<SourceFile> files_;
  std::vector<std::vector<std::pair<std::string, const Node*>>> sourcesOf_;
  NameMap<std::string> pending_;  // symbol -> file
  size_t next_ = 0;               // the next file whose symbols are made
  std::vector<std::shared_ptr<Symbol>> staged_;  // made, not yet in the library
};

// The reader's faults are asset faults here.
template <class Fn>
auto asAssetError(Fn&& fn) {
  // Runs `fn` and passes its result on, turning the reader's and the JSON library's exceptions
  // into AssetError, so that callers of the two load functions have one type to catch for a faulty
  // file.
  try {
    return fn();
  } catch (const reader::Error& e) {
    throw AssetError(e.what());
  } catch (const nlohmann::json::exception& e) {
    // Not expected past the typed access; still a fault of the files, never an exit.
    throw AssetError(std::string("asset files: ") + e.what());
  }
}

// Every *.json directly in `dir`, in file-name order.
std::vector<std::filesystem::path> listFolder(const std::filesystem::path& dir) {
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
  return paths;
}

void addFile(Loader& loader, const std::filesystem::path& p) {
  std::string content;
  if (std::string err = reader::readFile(p, reader::kFileLimits.maxBytes, content); !err.empty())
    throw AssetError(p.string() + ": " + err);
  asAssetError([&] { loader.add(p.filename().string(), content); });
}

}  // namespace

std::shared_ptr<const AssetLibrary> loadAssetTexts(
    const std::vector<std::pair<std::string, std::string>>& files) {
  std::string setName;
  for (auto& [name, content] : files) setName += (setName.empty() ? "" : ", ") + name;
  Loader loader(files.empty() ? "asset files" : "asset files " + setName);
  return asAssetError([&] {
    for (auto& [name, content] : files) loader.add(name, content);
    loader.collect();
    while (loader.buildNext()) {
    }
    loader.publish(true);
    return std::shared_ptr<const AssetLibrary>(loader.library());
  });
}

std::shared_ptr<const AssetLibrary> loadAssetFolder(const std::filesystem::path& dir) {
  AssetFolderReader reader(dir);
  reader.finish();
  return reader.library();
}

// --- the folder read in steps ------------------------------------------------------------

struct AssetFolderReader::Loading {
  explicit Loading(const std::filesystem::path& dir) : loader(dir.string()) {}
  Loader loader;
  std::vector<std::filesystem::path> later;  // the later group's files
  size_t parsed = 0;                         // of them
  enum class Stage { Parse, Collect, Build, Publish, Done } stage = Stage::Parse;
  std::string fault;  // the first one, told again at every step after it
};

AssetFolderReader::AssetFolderReader(const std::filesystem::path& dir, Later later)
    : loading_(std::make_unique<Loading>(dir)) {
  Loading& l = *loading_;
  std::vector<std::filesystem::path> first;
  for (auto& p : listFolder(dir)) (later && later(p.filename().string()) ? l.later : first).push_back(p);
  if (first.empty())
    throw AssetError(dir.string() + ": no file is read first: the main symbol's file must be");
  for (auto& p : first) addFile(l.loader, p);
  asAssetError([&] {
    l.loader.collect();
    while (l.loader.buildNext()) {
    }
    l.loader.publish(l.later.empty());
  });
  if (l.later.empty()) {
    l.stage = Loading::Stage::Done;
    return;
  }
  // Nothing is ever missing for long: a symbol asked for before the rest is in reads it.
  l.loader.library()->readRest.read = [this] {
    try {
      finish();
    } catch (const AssetError&) {
      // Kept: the caller's next step tells it.
    }
  };
}

AssetFolderReader::~AssetFolderReader() {
  // The library may outlive its reader (the stage holds it): it must not call back.
  loading_->loader.library()->readRest.read = nullptr;
}

std::shared_ptr<const AssetLibrary> AssetFolderReader::library() const { return loading_->loader.library(); }

bool AssetFolderReader::done() const { return loading_->stage == Loading::Stage::Done; }

bool AssetFolderReader::step() {
  Loading& l = *loading_;
  if (!l.fault.empty()) throw AssetError(l.fault);
  try {
    switch (l.stage) {
      case Loading::Stage::Parse:
        addFile(l.loader, l.later[l.parsed]);
        if (++l.parsed == l.later.size()) l.stage = Loading::Stage::Collect;
        break;
      case Loading::Stage::Collect:
        asAssetError([&] { l.loader.collect(); });
        l.stage = Loading::Stage::Build;
        break;
      case Loading::Stage::Build:
        if (!asAssetError([&] { return l.loader.buildNext(); })) l.stage = Loading::Stage::Publish;
        break;
      case Loading::Stage::Publish:
        asAssetError([&] { l.loader.publish(true); });
        l.loader.library()->readRest.read = nullptr;
        l.stage = Loading::Stage::Done;
        break;
      case Loading::Stage::Done:
        break;
    }
  } catch (const AssetError& e) {
    l.fault = e.what();
    l.loader.library()->readRest.read = nullptr;
    throw;
  }
  return !done();
}

void AssetFolderReader::finish() {
  while (step()) {
  }
}

}  // namespace platform
