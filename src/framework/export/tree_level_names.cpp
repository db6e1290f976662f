/*
 * Resolves a record's tree node into level names and a joined code path. Tree loads a company's
 * nodes with one query and keeps them in trees_; Fill then climbs from the node through the
 * parents in memory and sets the fields on the current record. TreeLevelNamesEvent wraps both in a
 * callback that holds the cache.
 */
#include "framework/export/tree_level_names.h"

#include <memory>
#include <set>

#include "data/field.h"
#include "data/s_client_dataset.h"

namespace quorix {

constexpr int kLevels = 7;

const std::map<int, TreeLevelNames::Node>& TreeLevelNames::Tree(int company) {
  auto found = trees_.find(company);
  if (found != trees_.end()) return found->second;
  SClientDataSet query("QryArbolNiveles");
  query.SetRemoteServer(&connection_);
  query.ProviderName = "DtsPTemporal";
  query.AutoApply = false;
  query.SetCommandText("SELECT RMT_NIVE, NIV_NIVE, COD_NIVE, NOM_NIVE, RMT_PADR FROM NM_NIVEL "
                       "WHERE COD_EMPR = :COD_EMPR");
  query.Params().ParamByName("COD_EMPR").SetAsSmallInt(static_cast<int16_t>(company));
  query.Open();
  // The entry is made only after Open has returned, so a query that fails to open leaves no empty
  // tree behind. Adding other companies later does not invalidate the reference returned, as
  // std::map keeps its elements in place.
  std::map<int, Node>& tree = trees_[company];
  const TField& key = query.FieldByName("RMT_NIVE");
  const TField& level = query.FieldByName("NIV_NIVE");
  const TField& code = query.FieldByName("COD_NIVE");
  const TField& name = query.FieldByName("NOM_NIVE");
  const TField& parent = query.FieldByName("RMT_PADR");
  for (int row = 0; row < query.RowCount(); ++row) {
    Node node;
    node.level = query.RowValue(row, level).AsInteger();
    node.code = query.RowValue(row, code).AsString();
    const Variant n = query.RowValue(row, name);
    node.name = n.IsEmptyOrNull() ? std::string() : n.AsString();
    const Variant p = query.RowValue(row, parent);
    // A node without a parent keeps an empty optional, which is what ends the climb in Fill.
    if (!p.IsEmptyOrNull()) node.parent = p.AsInteger();
    tree[query.RowValue(row, key).AsInteger()] = std::move(node);
  }
  query.Close();
  return tree;
}

void TreeLevelNames::Fill(TDataSet& row, const Variant& rmtNive, int company) {
  std::optional<std::string> names[kLevels], codes[kLevels];
  if (!rmtNive.IsEmptyOrNull()) {
    const std::map<int, Node>& tree = Tree(company);
    std::set<int> seen;  // a parent loop in the data stops the walk
    std::optional<int> at = rmtNive.AsInteger();
    while (at && seen.insert(*at).second) {
      const auto node = tree.find(*at);
      if (node == tree.end()) break;
      const int level = node->second.level;
      // The climb starts at the record's own node, so when two nodes on the path claim the same
      // level, the one nearer the record wins. Levels outside 1 to 7 are skipped, but their
      // parents are still followed.
      if (level >= 1 && level <= kLevels && !names[level - 1]) {
        names[level - 1] = node->second.name;
        codes[level - 1] = node->second.code;
      }
      at = node->second.parent;
    }
  }
  std::string path;
  for (int level = 1; level <= kLevels; ++level) {
    TField* field = row.FindField("DtfNmbNiv" + std::to_string(level));
    if (field) field->SetValue(names[level - 1] ? Variant(*names[level - 1]) : Variant::Null());
    // Levels without a node add no empty part: codes "01" at level 1 and "07" at level 3 give
    // "01.07".
    if (codes[level - 1]) path += (path.empty() ? "" : ".") + *codes[level - 1];
  }
  if (TField* field = row.FindField("DtfCodNiveles")) {
    // A size of 0 sets no limit. Otherwise the cut counts bytes and can fall inside a code.
    if (field->Size() > 0 && static_cast<int>(path.size()) > field->Size())
      path.resize(field->Size());
    field->SetValue(path.empty() ? Variant::Null() : Variant(path));
  }
}

LevelNamesEvent TreeLevelNamesEvent(SDCOMConnection& connection, std::function<int()> company) {
  // Shared ownership lets copies of the callback use one cache. The connection is held by
  // reference and must outlive them all.
  auto tree = std::make_shared<TreeLevelNames>(connection);
  return [tree, company](TDataSet& row) {
    tree->Fill(row, row.FieldByName("RMT_NIVE").Value(), company());
  };
}

}  // namespace quorix
