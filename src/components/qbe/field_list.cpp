/*
 * Walks a dataset's fields once, drops those the rules exclude, and gives each remaining one a row
 * whose column text suits the shape of the base statement and whose condition is carried over from
 * the previous use. PlainColumn lets an earlier row match although its column was written with a
 * prefix.
 */
#include "components/qbe/field_list.h"

#include <algorithm>

#include "platform/text.h"

namespace quorix {

std::string PlainColumn(const std::string& column) {
  // The last dot decides, so "A.B.C" gives "C".
  const size_t dot = column.rfind('.');
  return dot == std::string::npos ? column : column.substr(dot + 1);
}

std::vector<TArCampos> BuildQbeFieldList(const TDataSet& dataSet, const BaseStatement& base,
                                         const QbeFieldRules& rules,
                                         const std::vector<TArCampos>& previous) {
  auto named = [](const std::string& name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(),
                       [&](const char* n) { return SameText(name, n); });
  };
  std::vector<TArCampos> rows;
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    const TField& f = dataSet.Fields(i);
    const std::string& name = f.FieldName();
    if (!f.Visible || !f.IsDataField() || f.DataType() == FieldType::Blob) continue;
    if (named(name, {"ADJ_GUID"})) continue;
    if (!rules.refrescar && named(name, {"COD_EMPR"})) continue;
    if (!rules.auditor && named(name, {"ACT_USUA", "ACT_HORA", "ACT_ESTA"})) continue;
    if (std::any_of(rules.excluirCampos.begin(), rules.excluirCampos.end(),
                    [&](const std::string& x) { return SameText(Trim(x), name); }))
      continue;
    TArCampos row;
    const size_t at = static_cast<size_t>(i);
    // The dataset position also indexes the select list. A position past its end, an empty entry
    // or one ending in '*' names no single column, so the row falls back to the alias or the plain
    // name.
    const bool listed = at < base.selectColumns.size() && !base.selectColumns[at].empty() &&
                        base.selectColumns[at].back() != '*';
    if (base.FExJoin && listed) {
      row.lStNombCampo = base.selectColumns[at];
    } else if (base.FExAlias) {
      row.lStNombCampo = base.GStTabEmpr + "." + name;
    } else {
      row.lStNombCampo = name;
    }
    row.lStDescCampo = f.DisplayLabel();
    row.lStTipoCampo = QbeFieldLetter(f.DataType());
    // The first match wins.
    for (const TArCampos& p : previous) {
      if (SameText(PlainColumn(p.lStNombCampo), name)) {
        row.lStValoCampo = p.lStValoCampo;
        break;
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace quorix
