/*
 * Runs a report's own queries through the application server and keeps track of the default
 * connection they use. Each living THvFrxDBComponents is in a chain whose last entry is current; a
 * new query object copies that entry's connection. Before a run, Prepare settles the connection,
 * fills the parameters and opens the statement, after which the rows can be read through the
 * report source interface.
 */
#include "framework/report/hv_frx_dataset.h"

#include "data/dcom_connection.h"
#include "platform/date_time.h"

namespace quorix {

namespace {
// The instances alive, oldest first; the last is the current one. One that goes before a newer
// one leaves the chain without disturbing it.
std::vector<THvFrxDBComponents*>& Instances() {
  static std::vector<THvFrxDBComponents*> instances;
  return instances;
}

bool IsDateKind(FieldType type) {
  return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}
}  // namespace

THvFrxDBComponents::THvFrxDBComponents(SDCOMConnection* defaultDatabase)
    : DefaultDatabase(defaultDatabase) {
  Instances().push_back(this);
}

// Erases by identity rather than popping the last, since an older instance may go before a newer
// one.
THvFrxDBComponents::~THvFrxDBComponents() { std::erase(Instances(), this); }

THvFrxDBComponents* THvFrxDBComponents::Current() {
  return Instances().empty() ? nullptr : Instances().back();
}

THvFrxDataSet::THvFrxDataSet(std::string name) : name_(std::move(name)), query_(name_) {
  query_.ProviderName = "DtsPTemporal";
  query_.AutoApply = false;
  if (const THvFrxDBComponents* components = THvFrxDBComponents::Current())
    database_ = components->DefaultDatabase;
}

THvFrxDataSet::THvFrxDataSet(const ReportQuery& query) : THvFrxDataSet(query.name) {
  // The statement comes first, because its parameters must exist before FindParam can match them.
  // Template parameters the statement lacks are skipped, and one with empty text gets its type but
  // no value.
  SetSQL(query.sql);
  for (const ReportQueryParam& p : query.params) {
    TParam* param = Params().FindParam(p.name);
    if (!param) continue;
    param->SetDataType(p.dataType);
    if (!p.value.empty())
      param->SetValue(IsDateKind(p.dataType) ? Variant(ParseDateTime(p.value)) : Variant(p.value));
  }
}

void THvFrxDataSet::ConnectionRemoved(const SDCOMConnection* connection) {
  if (connection == database_) database_ = nullptr;
}

void THvFrxDataSet::SetSQL(const std::string& sql) {
  sql_ = sql;
  query_.SetCommandText(sql);  // the parameters of the same name keep their type and value
}

void THvFrxDataSet::Prepare(
    const std::vector<ReportParameter>& reportParameters, bool running,
    const std::function<std::string(const std::string& expression)>& evaluate) {
  SDCOMConnection* connection = database_;
  // The fallback stays in the local variable, so an object without its own connection looks up the
  // current default again on each run.
  if (!connection && THvFrxDBComponents::Current())
    connection = THvFrxDBComponents::Current()->DefaultDatabase;
  if (!connection) throw Error("La consulta " + name_ + " del reporte no tiene conexión.");
  query_.Close();
  query_.SetRemoteServer(connection);
  for (const ReportParameter& rp : reportParameters) {
    TParam* param = Params().FindParam(rp.name);
    if (!param) continue;
    // Clearing first keeps a value from an earlier run from surviving when the report is not
    // running or the expression is missing or gives empty text. Parameters without a report
    // parameter of that name keep what they had.
    param->Clear();
    param->SetDataType(rp.dataType);
    if (!running || rp.expression.empty()) continue;
    const std::string value = evaluate(rp.expression);
    if (value.empty()) continue;
    param->SetValue(IsDateKind(rp.dataType) ? Variant(ParseDateTime(value)) : Variant(value));
  }
  if (!sql_.empty()) query_.Open();
}

std::vector<std::string> THvFrxDataSet::FieldNames() const {
  std::vector<std::string> names;
  if (sql_.empty()) return names;
  for (int i = 0; i < query_.FieldCount(); ++i) names.push_back(query_.Fields(i).FieldName());
  return names;
}

}  // namespace quorix
