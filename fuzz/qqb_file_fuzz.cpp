// Feeds arbitrary bytes to the saved-query reader as a ".qqb" file, then builds the conditions
// of a dialog loaded from it. A file must read without failing and write
// back to the same query; conditions the reader accepts must make one SELECT over the one table
// without parameters.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "components/qbe/asignar_sql.h"
#include "components/qbe/condition_reader.h"
#include "components/qbe/saved_queries.h"
#include "fuzz_check.h"
#include "platform/error.h"
#include "platform/text.h"
#include "server/statement_policy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorix;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const SavedQuery query = ReadSavedQuery(text);
  try {
    const SavedQuery again = ReadSavedQuery(SavedQueryText(query));
    Check(again.conditions == query.conditions && again.order == query.order &&
          !again.hadLineBreaks);
  } catch (const Error&) {
    // A key no ini file can hold again (it starts with '[' or ';', ...): not written.
  }

  // The dialog's fields; a stored condition goes to the field of its column, as a dialog loads
  // it, and (to reach every kind of row) one of another column to a field by its position.
  std::vector<TArCampos> rows = {{"COD_EMPL", "Empleado", "I", ""},
                                 {"NOM_EMPL", "Nombre", "S", ""},
                                 {"FEC_NACI", "Nacimiento", "D", ""},
                                 {"OBS_EMPL", "Observaciones", "M", ""},
                                 {"E.SAL_BASI", "Salario", "I", ""}};
  for (size_t i = 0; i < query.conditions.size(); ++i) {
    size_t row = i % rows.size();
    for (size_t r = 0; r < rows.size(); ++r)
      if (SameText(rows[r].lStNombCampo, query.conditions[i].first)) row = r;
    rows[row].lStValoCampo = query.conditions[i].second;
  }
  QbeSqlOptions options;
  options.opensWhere = size % 2 == 0;
  options.tablePrefix = size % 3 == 0 ? "T." : "";
  std::string conditions;
  try {
    conditions = AsignarSQL(rows, query.order, options);
  } catch (const ConditionError&) {
    return 0;
  } catch (const Error&) {
    return 0;
  }
  const std::string base =
      options.opensWhere ? "SELECT * FROM T" : "SELECT * FROM T WHERE COD_EMPR = 1";
  const ClientStatement st = ParseClientStatement(base + conditions);
  Check(st.kind == StatementKind::Select && st.params.empty() && st.tables.size() == 1 &&
        st.tables[0] == "T");
  return 0;
}
