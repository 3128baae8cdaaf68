/*
 * Converts between the engine's int vectors and the list values a store keeps. Where a table is
 * numbered from 1, the writers put an empty string in slot 0 so that each number stays its own
 * index, and the readers demand that placeholder back. A reader returns a fault text or nothing,
 * and fills its output only once the whole value has passed.
 */
#include "engine/tables.h"

#include <set>

namespace engine {

using platform::Value;
using List = Value::List;

namespace {

std::string typed(const Value& v, const char* wanted) {
  return std::string("is ") + v.typeName() + ", not " + wanted;
}

}  // namespace

Value placeholderList(const std::vector<int>& oneBased) {
  List l{""};
  // The source's slot 0 is not written: {0, 1, 0} becomes ["", 1, 0].
  for (size_t i = 1; i < oneBased.size(); ++i) l.emplace_back(oneBased[i]);
  return l;
}

Value placeholderRows(const std::vector<int>& oneBased) {
  List l{""};
  // The same source gives ["", ["", 1], ["", 0]] here.
  for (size_t i = 1; i < oneBased.size(); ++i) l.emplace_back(List{"", oneBased[i]});
  return l;
}

Value buttonTable(const std::vector<std::vector<int>>& rows) {
  List btn{"", ""};
  for (size_t f = 2; f < rows.size(); ++f) {
    List row{""};
    for (int v : rows[f]) row.emplace_back(v);
    btn.emplace_back(row);
  }
  return btn;
}

Value plainList(const std::vector<int>& values) {
  List l;
  for (int v : values) l.emplace_back(v);
  return l;
}

ShapeFault readPlaceholderTable(const Value& v, size_t n, bool rows, std::vector<int>& out) {
  if (!v.isList()) return typed(v, "a table");
  const List& l = v.asList();
  // Tested before l[0] is read: a list of n + 1 cells has at least one.
  if (l.size() != n + 1)
    return "holds " + std::to_string(int(l.size()) - 1) + " entries, not " + std::to_string(n);
  if (!(l[0] == Value(""))) return "does not start with the empty placeholder";
  std::vector<int> read{0};
  for (size_t i = 1; i < l.size(); ++i) {
    const Value* cell = &l[i];
    if (rows) {
      if (!cell->isList() || cell->asList().size() != 2 || !(cell->asList()[0] == Value("")))
        return "entry " + std::to_string(i) + " is not a row [\"\", value]";
      // Steps into the row, so the 0/1 test below serves both shapes.
      cell = &cell->asList()[1];
    }
    if (!cell->isInt() || (cell->asInt() != 0 && cell->asInt() != 1))
      return "entry " + std::to_string(i) + " is not 0 or 1";
    read.push_back(int(cell->asInt()));
  }
  out = std::move(read);
  return std::nullopt;
}

ShapeFault readButtonTable(const Value& v, std::vector<std::vector<int>>& out) {
  std::vector<std::vector<int>> read(5);
  bool ok = v.isList() && v.asList().size() == 5 && v.asList()[0] == Value("") &&
            v.asList()[1] == Value("");
  // `ok` guards both loops, so no cell is read from a row that failed its size test.
  for (size_t f = 2; ok && f <= 4; ++f) {
    const Value& row = v.asList()[f];
    ok = row.isList() && row.asList().size() == 5 && row.asList()[0] == Value("");
    for (size_t i = 1; ok && i <= 4; ++i) {
      const Value& b = row.asList()[i];
      ok = b.isInt() && (b.asInt() == 0 || b.asInt() == 1);
      if (ok) read[f].push_back(int(b.asInt()));
    }
  }
  if (!ok) return "is not the table [\"\", \"\", and three rows [\"\", four 0/1 values]]";
  out = std::move(read);
  return std::nullopt;
}

ShapeFault readItemOrder(const Value& v, int items, std::vector<int>& out) {
  if (!v.isList()) return typed(v, "a list");
  std::set<int64_t> seen;
  std::vector<int> read;
  for (const Value& k : v.asList()) {
    // An empty list never gets here and passes as an empty panel.
    if (!k.isInt() || k.asInt() < 1 || k.asInt() > items)
      return "holds something that is not an item number 1.." + std::to_string(items);
    // insert reports false for a number already seen, so [3, 1, 3] is refused at its third entry.
    if (!seen.insert(k.asInt()).second) return "holds item " + std::to_string(k.asInt()) + " twice";
    read.push_back(int(k.asInt()));
  }
  out = std::move(read);
  return std::nullopt;
}

}  // namespace engine
