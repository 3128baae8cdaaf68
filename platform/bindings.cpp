// The binding check: every clip, label and child the code names exists in the assets.
#include <algorithm>
#include <sstream>

#include "platform/assets.h"

namespace platform {

namespace {

std::string quote(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// Each binding is resolved separately: its path is split at the dots, followed from a start symbol
// through clip placements, and the symbols reached are then tested for labels and children. The
// walk reads symbols alone and creates no clips. A fault in one binding does not stop the check of
// the next.
std::vector<std::string> checkBindings(const AssetLibrary& lib,
                                       const std::vector<Binding>& bindings) {
  std::vector<std::string> faults;
  for (const Binding& b : bindings) {
    std::string shown = b.path.empty() ? "the main timeline" : quote(b.path);
    auto fault = [&](const std::string& m) {
      faults.push_back((b.who.empty() ? "" : b.who + ": ") + "binding " + shown + ": " + m);
    };
    std::vector<std::string> names;
    if (!b.path.empty()) {
      std::stringstream ss(b.path);
      for (std::string n; std::getline(ss, n, '.');) names.push_back(n);
      // getline yields nothing after a final dot, so "a." would pass as "a"; the empty name added
      // here makes the walk report it.
      if (b.path.back() == '.') names.push_back("");
    }
    std::vector<const Symbol*> at;
    size_t first = 0;
    if (!names.empty() && !names[0].empty() && names[0][0] == '@') {
      const Symbol* s = lib.find(names[0].substr(1));
      if (!s) {
        fault("no symbol " + quote(names[0].substr(1)));
        continue;
      }
      at.push_back(s);
      first = 1;
    } else {
      const Symbol* s = lib.find(lib.main);
      if (!s) {
        fault("the main symbol " + quote(lib.main) + " is missing");
        continue;
      }
      at.push_back(s);
    }
    // Follow the names; a name placed with different symbols on different frames branches.
    for (size_t i = first; i < names.size() && !at.empty(); ++i) {
      const std::string& n = names[i];
      if (n.empty()) {
        fault("an empty name in the path");
        // With no symbol left, the label and child checks below add no further messages for this
        // path.
        at.clear();
        break;
      }
      std::vector<const Symbol*> next;
      for (const Symbol* s : at) {
        bool asField = false, found = false;
        for (const Placement& p : s->items) {
          if (p.name != n) continue;
          // A text field has no symbol to step into. It is remembered for the message only, and a
          // clip of the same name still counts as found.
          if (p.kind == PlacementKind::TextField) {
            asField = true;
            continue;
          }
          found = true;
          const Symbol* t = lib.find(p.symbol);
          // Two placements of one symbol under the same name give a single branch, so its faults
          // are not reported twice.
          if (t && std::find(next.begin(), next.end(), t) == next.end()) next.push_back(t);
        }
        if (!found)
          fault("symbol " + quote(s->name) + " has no clip named " + quote(n) +
                (asField ? " (it is a text field there)" : ""));
      }
      at = std::move(next);
    }
    for (const Symbol* s : at) {
      for (const std::string& l : b.labels)
        if (!s->frameOfLabel(l)) fault("symbol " + quote(s->name) + " has no label " + quote(l));
      for (const std::string& c : b.children) {
        // Unlike a path step, a child may be a placement of either kind, on whatever frame.
        bool found = std::any_of(s->items.begin(), s->items.end(),
                                 [&](const Placement& p) { return p.name == c; });
        if (!found) fault("symbol " + quote(s->name) + " has no child named " + quote(c));
      }
    }
  }
  return faults;
}

}  // namespace platform
