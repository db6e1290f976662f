#pragma once
// The fields the query-by-example dialog offers for a dataset, with the conditions kept from the
// previous use.

#include <string>
#include <vector>

#include "components/qbe/base_statement.h"
#include "components/qbe/qbe_field.h"
#include "data/dataset.h"

namespace quorix {

struct QbeFieldRules {
  bool auditor = false;    // the audit columns ACT_USUA, ACT_HORA, ACT_ESTA are offered
  bool refrescar = false;  // COD_EMPR is offered
  std::vector<std::string> excluirCampos;  // never offered
};

// One entry per offered field, in dataset order. Never offered: ADJ_GUID, calculated and lookup
// fields, binary large objects, invisible fields (CAS_CONT among them), COD_EMPR unless
// `refrescar`, the audit columns unless `auditor`, and the names of `excluirCampos`. The
// column is the select-list column of the same position for a statement over several tables,
// the alias-qualified name when the main table has an alias, else the field name. The
// condition is the one `previous` holds for the same field name (compared without case, after
// any table prefix).
std::vector<TArCampos> BuildQbeFieldList(const TDataSet& dataSet, const BaseStatement& base,
                                         const QbeFieldRules& rules,
                                         const std::vector<TArCampos>& previous);

// The column after any table prefix ("E.COD_EMPL" -> "COD_EMPL").
std::string PlainColumn(const std::string& column);

}  // namespace quorix
