/*
 * Keeps one client dataset over the saved graphs and reopens it for the given program at the start
 * of each operation, so reads and changes work on newly fetched rows. Save and Delete leave the
 * row handling to the shared numbered-row functions, while Update locates, stamps and applies its
 * row here. Save and Update put a heading before the text of a failure, but let SilentAbort
 * through unchanged.
 */
#include "framework/graph/graph_store.h"

#include <algorithm>

#include "data/audit_stamp.h"
#include "data/cancel_on_failure.h"
#include "data/dcom_connection.h"
#include "data/field.h"
#include "framework/logic/numbered_rows.h"
#include "framework/master/master_statements.h"
#include "platform/error.h"
#include "platform/failure_text.h"

namespace quorix {

namespace {

constexpr NumberedColumns kGraphColumns{"FOR_DGRA", "RMT_DGRA"};

}  // namespace

GraphStore::GraphStore(SDCOMConnection& connection) : connection_(connection) {
  graphs_.SetRemoteServer(&connection_);
  graphs_.ProviderName = "DtsPTemporal";
  graphs_.SMainTable = "GN_DGRAF";
  // With automatic applying off, Update has to call ApplyUpdates after Post for its change to
  // reach the server.
  graphs_.AutoApply = false;
  graphs_.OnReconcileError = &SClientDataSet::QuorixReconcileError;
  graphs_.SetSortOrder({{"RMT_DGRA"}});
}

void GraphStore::Open(const std::string& program) {
  // The order matters: the dataset is closed before its statement changes, and the program is
  // bound before it opens again.
  graphs_.Close();
  graphs_.SetCommandText(kGraphsSql);
  graphs_.Params().ParamByName("P_FOR_DGRA").SetValue(Variant(program));
  graphs_.Open();
}

std::vector<SavedGraph> GraphStore::Read(const std::string& program) {
  Open(program);
  std::vector<SavedGraph> out;
  for (graphs_.First(); !graphs_.Eof(); graphs_.Next())
    out.push_back({graphs_.FieldByName("RMT_DGRA").AsInteger(),
                   graphs_.FieldByName("NOM_DGRA").AsString(),
                   graphs_.FieldByName("DEF_DGRA").AsString()});
  return out;
}

std::optional<SavedGraph> GraphStore::Find(const std::string& program, int number) {
  // The vector Read returns lives until the loop ends, so the match can be moved out of it on
  // return.
  for (SavedGraph& g : Read(program))
    if (g.number == number) return std::move(g);
  return std::nullopt;
}

int GraphStore::Save(const std::string& program, const std::string& user, const std::string& name,
                     const std::string& definition) {
  try {
    Open(program);
    // Starting at 1 covers a program without graphs. Existing numbers 1, 2 and 5 give 6, so gaps
    // are not refilled.
    int number = 1;
    for (graphs_.First(); !graphs_.Eof(); graphs_.Next())
      number = std::max(number, graphs_.FieldByName("RMT_DGRA").AsInteger() + 1);
    AppendNumberedRow(graphs_, connection_, kGraphColumns, program, number, user,
                      [&](TDataSet& row) {
                        row.FieldByName("NOM_DGRA").SetValue(Variant(name));
                        row.FieldByName("DEF_DGRA").SetValue(Variant(definition));
                      });
    return number;
  } catch (const SilentAbort&) {
    throw;  // the guard has cancelled what was pending
  } catch (const std::exception& e) {
    throw Error(std::string("Error al guardar la Gráfica: ") + FailureText(e));
  }
}

bool GraphStore::Update(const std::string& program, int number, const std::string& user,
                        const std::string& name, const std::string& definition) {
  try {
    CancelOnFailure guard(graphs_);
    Open(program);
    if (!graphs_.Locate("RMT_DGRA", Variant(number))) return false;
    // The server's time is fetched before Edit, so a failure of that call does not leave the row
    // in edit state.
    const TDateTime now = connection_.ServerNow();
    graphs_.Edit();
    StampAudit(graphs_, user.empty() ? nullptr : &user, now, "M");
    graphs_.FieldByName("NOM_DGRA").SetValue(Variant(name));
    graphs_.FieldByName("DEF_DGRA").SetValue(Variant(definition));
    graphs_.Post();
    // Zero is the number of errors tolerated, so one rejected row is enough to stop the apply.
    graphs_.ApplyUpdates(0);
    return true;
  } catch (const SilentAbort&) {
    throw;  // the guard has cancelled what was pending
  } catch (const std::exception& e) {
    throw Error(std::string("Error al guardar la Gráfica: ") + FailureText(e));
  }
}

int GraphStore::Delete(const std::string& program, const std::vector<int>& numbers) {
  Open(program);
  return DeleteNumberedRows(graphs_, kGraphColumns, numbers);
}

}  // namespace quorix
