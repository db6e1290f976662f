#include "framework/graph/graph_store.h"

#include <algorithm>

#include "data/dcom_connection.h"
#include "data/field.h"
#include "framework/master/master_statements.h"
#include "platform/error.h"
#include "platform/failure_text.h"

namespace quorix {

GraphStore::GraphStore(SDCOMConnection& connection) : connection_(connection) {
  graphs_.SetRemoteServer(&connection_);
  graphs_.ProviderName = "DtsPTemporal";
  graphs_.SMainTable = "GN_DGRAF";
  graphs_.AutoApply = false;
  graphs_.OnReconcileError = &SClientDataSet::QuorixReconcileError;
  graphs_.SetSortOrder({{"RMT_DGRA"}});
}

void GraphStore::Open(const std::string& program) {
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
  for (SavedGraph& g : Read(program))
    if (g.number == number) return std::move(g);
  return std::nullopt;
}

int GraphStore::Save(const std::string& program, const std::string& user, const std::string& name,
                     const std::string& definition) {
  try {
    Open(program);
    int number = 1;
    for (graphs_.First(); !graphs_.Eof(); graphs_.Next())
      number = std::max(number, graphs_.FieldByName("RMT_DGRA").AsInteger() + 1);
    std::vector<Variant> none;
    const Variant now = connection_.AppServer().CallMethod("BuscarFechaServidor", none);
    graphs_.Append();
    graphs_.FieldByName("ACT_USUA").SetValue(Variant(user));
    graphs_.FieldByName("ACT_HORA").SetValue(now);
    graphs_.FieldByName("ACT_ESTA").SetValue(Variant("A"));
    graphs_.FieldByName("FOR_DGRA").SetValue(Variant(program));
    graphs_.FieldByName("RMT_DGRA").SetValue(Variant(number));
    graphs_.FieldByName("NOM_DGRA").SetValue(Variant(name));
    graphs_.FieldByName("DEF_DGRA").SetValue(Variant(definition));
    graphs_.Post();
    graphs_.ApplyUpdates(0);
    return number;
  } catch (const SilentAbort&) {
    graphs_.CancelUpdates();
    throw;
  } catch (const std::exception& e) {
    graphs_.CancelUpdates();
    throw Error(std::string("Error al guardar la Gráfica: ") + FailureText(e));
  }
}

bool GraphStore::Update(const std::string& program, int number, const std::string& user,
                        const std::string& name, const std::string& definition) {
  try {
    Open(program);
    if (!graphs_.Locate("RMT_DGRA", Variant(number))) return false;
    std::vector<Variant> none;
    const Variant now = connection_.AppServer().CallMethod("BuscarFechaServidor", none);
    graphs_.Edit();
    if (!user.empty()) graphs_.FieldByName("ACT_USUA").SetValue(Variant(user));
    graphs_.FieldByName("ACT_HORA").SetValue(now);
    graphs_.FieldByName("ACT_ESTA").SetValue(Variant("M"));
    graphs_.FieldByName("NOM_DGRA").SetValue(Variant(name));
    graphs_.FieldByName("DEF_DGRA").SetValue(Variant(definition));
    graphs_.Post();
    graphs_.ApplyUpdates(0);
    return true;
  } catch (const SilentAbort&) {
    graphs_.CancelUpdates();
    throw;
  } catch (const std::exception& e) {
    graphs_.CancelUpdates();
    throw Error(std::string("Error al guardar la Gráfica: ") + FailureText(e));
  }
}

int GraphStore::Delete(const std::string& program, const std::vector<int>& numbers) {
  Open(program);
  int deleted = 0;
  try {
    graphs_.First();
    while (!graphs_.Eof()) {
      if (std::find(numbers.begin(), numbers.end(), graphs_.FieldByName("RMT_DGRA").AsInteger()) !=
          numbers.end()) {
        graphs_.Delete();
        ++deleted;
      } else {
        graphs_.Next();
      }
    }
    if (deleted > 0) graphs_.ApplyUpdates(0);
  } catch (...) {
    graphs_.CancelUpdates();
    throw;
  }
  return deleted;
}

}  // namespace quorix
