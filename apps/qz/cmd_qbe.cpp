// qz qbe --db PATH|--server H:P --user U --company N --sql BASE [--cond FIELD=CONDITION]...
//        [--order FIELD[:DESC]]... [--auditor] [--refrescar] [--print-sql]
// Binds a query-by-example button to a dataset with the base statement, writes the conditions
// and the sort entries into its dialog as a user would and accepts it; prints the statement
// (with --print-sql) and then the rows as TSV with a header line.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client_login.h"
#include "commands.h"
#include "components/qbe/field_list.h"
#include "components/qbe/tq_sdb_qbe.h"
#include "data/s_client_dataset.h"
#include "platform/date_time.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace qz {
namespace {

// The dialog's messages: a refusal ends the command with its text; asked whether to query every
// record, the command says yes (it was asked to run the statement).
class CommandLinePrompt : public quorix::IPrompt {
 public:
  void ShowError(const std::string& text, const std::string&) override {
    throw quorix::Error(text);
  }
  void ShowWarning(const std::string& text, const std::string&) override {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  void ShowInfo(const std::string& text, const std::string&) override {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  quorix::PromptAnswer AskYesNoCancel(const std::string&, const std::string&) override {
    return quorix::PromptAnswer::Yes;
  }
  bool AskOkCancel(const std::string&, const std::string&) override { return true; }
  int ChooseOption(const std::string&, const std::vector<std::string>&, int defaultIndex,
                   const std::string&) override {
    return defaultIndex;
  }
};

std::string Cell(const quorix::TField& f) {
  if (f.IsNull()) return "";
  std::string s;
  if (f.DataType() == quorix::FieldType::Date || f.DataType() == quorix::FieldType::DateTime) {
    s = quorix::FormatIso(f.AsDateTime());
  } else {
    s = f.AsString();
  }
  for (char& c : s)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return s;
}

int RowOf(const quorix::QbeDialogController& d, const std::string& field) {
  for (int r = 0; r < d.RowCount(); ++r)
    if (quorix::SameText(d.Row(r).lStNombCampo, field) ||
        quorix::SameText(quorix::PlainColumn(d.Row(r).lStNombCampo), field))
      return r;
  throw quorix::Error("qz qbe: the query offers no field " + field);
}

}  // namespace

int Qbe(const Args& args) {
  ClientOptions client;
  std::string sql;
  bool auditor = false, refrescar = false, printSql = false;
  std::vector<std::pair<std::string, std::string>> conditions;
  std::vector<std::pair<std::string, bool>> order;
  std::vector<std::string> conds, orders;
  CommandLine line(
      "qbe", "usage: qz qbe --db PATH|--server H:P --user U --company N --sql BASE "
             "[--cond FIELD=CONDITION]... [--order FIELD[:DESC]]... [--auditor] [--refrescar] "
             "[--print-sql]");
  AddClientOptions(line, client);
  line.Option("--sql", sql);
  line.Option("--cond", conds);
  line.Option("--order", orders);
  line.Flag("--auditor", auditor);
  line.Flag("--refrescar", refrescar);
  line.Flag("--print-sql", printSql);
  line.NameUnknownOptions(true);
  line.Parse(args);
  if (!line.Operands().empty()) throw quorix::Error("qz qbe: unknown option " + line.Operands()[0]);
  for (const std::string& c : conds) {
    const size_t eq = c.find('=');
    if (eq == std::string::npos || eq == 0)
      throw quorix::Error("qz qbe: --cond takes FIELD=CONDITION");
    conditions.emplace_back(c.substr(0, eq), c.substr(eq + 1));
  }
  for (std::string o : orders) {
    const bool desc = o.size() > 5 && quorix::SameText(o.substr(o.size() - 5), ":DESC");
    if (desc) o.resize(o.size() - 5);
    order.emplace_back(o, desc);
  }
  if (!client.Complete() || sql.empty()) line.Refuse();

  ClientSession session;
  quorix::SDCOMConnection connection("DCOMCnction");
  session.Start(connection, client, "qbe");
  const quorix::Variant& answer = session.answer;

  quorix::SClientDataSet ds("QryQbe");
  ds.SetRemoteServer(&connection);
  ds.ProviderName = "DtsPTemporal";
  ds.AutoApply = false;
  ds.SetCommandText(sql);
  CommandLinePrompt prompt;
  quorix::TQSDBQbe qbe;
  qbe.Dataset = &ds;
  qbe.Prompt = &prompt;
  qbe.Refrescar = refrescar;
  qbe.FCodEmpr = std::to_string(client.company);
  // Dates are read in the session's format (login answer element 13), as a window reads them;
  // ISO dates are read too.
  if (answer.IsArray() && answer.AsArray().HighBound() >= 13) {
    const std::string format = quorix::VarToStr(answer.AsArray()[13]);
    if (!format.empty()) qbe.FormatoFecha = format;
  }
  qbe.Inicializar(auditor);
  // As a maintenance window does: its statement's own WHERE sets the tag, and the dataset
  // opens empty so that its fields are known.
  qbe.Tag = qbe.Base().hasWhere ? 1 : 0;
  qbe.Kquery(qbe.ConditionsOpenWhere() ? " WHERE 1 = 0" : " AND 1 = 0");
  qbe.ShowDialog = [&](quorix::QbeDialogController& d) {
    for (const auto& [field, condition] : conditions) d.SetCondition(RowOf(d, field), condition);
    for (const auto& [field, desc] : order) d.Ordenar(RowOf(d, field), desc);
    return d.Aceptar();
  };
  qbe.Click();

  if (printSql) std::printf("%s\n", ds.CommandText().c_str());
  for (int c = 0; c < ds.FieldCount(); ++c)
    std::printf("%s%s", c ? "\t" : "", ds.Fields(c).FieldName().c_str());
  std::printf("\n");
  for (ds.First(); !ds.Eof(); ds.Next()) {
    for (int c = 0; c < ds.FieldCount(); ++c)
      std::printf("%s%s", c ? "\t" : "", Cell(ds.Fields(c)).c_str());
    std::printf("\n");
  }
  return 0;
}

}  // namespace qz
