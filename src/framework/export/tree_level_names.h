#pragma once
// The organisational tree module of the exports: the level names and codes of a record's node
// in its company's tree (NM_NIVEL: each node on its level 1 to 7, with its code, its name and its
// parent), for the level fields of an export dataset.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "framework/export/export_datasets.h"
#include "platform/variant.h"

namespace quorix {

class SDCOMConnection;
class TDataSet;

class TreeLevelNames {
 public:
  // Reads through `connection` ("DtsPTemporal"), each company's tree once.
  explicit TreeLevelNames(SDCOMConnection& connection) : connection_(connection) {}

  // Fills "DtfNmbNiv1" to "DtfNmbNiv7" of the current record of `row` with the names of the node
  // `rmtNive` and of its ancestors, each at its level (Null where the path has none), and
  // "DtfCodNiveles" with the codes of the path from level 1, joined by "." (as long as the field
  // holds). A Null or unknown node leaves every level Null. Throws what the server throws.
  void Fill(TDataSet& row, const Variant& rmtNive, int company);

 private:
  struct Node {
    int level = 0;
    std::string code, name;
    std::optional<int> parent;
  };
  const std::map<int, Node>& Tree(int company);

  SDCOMConnection& connection_;
  std::map<int, std::map<int, Node>> trees_;
};

// The level-names event of an export: the tree module on `connection`, asked with each record's
// "RMT_NIVE" and the company `company` gives; the trees are read once per export.
LevelNamesEvent TreeLevelNamesEvent(SDCOMConnection& connection, std::function<int()> company);

}  // namespace quorix
