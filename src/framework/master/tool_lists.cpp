/*
 * Builds menu captions from queries that share one parameter, the program. Each query runs on its
 * own short-lived client dataset, whose rows are turned into strings before it goes out of scope.
 * The rules query is sent only after a count query reports at least one row.
 */
#include "framework/master/tool_lists.h"

#include "data/s_client_dataset.h"
#include "framework/master/master_statements.h"
#include "platform/text.h"

namespace quorix {

namespace {

// Opens `sql` with its one parameter set to `program`, calls `row` for every record.
template <typename Row>
void EachRow(SDCOMConnection& connection, const char* sql, const std::string& program, Row row) {
  // The dataset lives only for this call, so `row` must copy what it needs and keep no reference
  // to it.
  SClientDataSet ds("CdsTemporal");
  ds.SetRemoteServer(&connection);
  ds.ProviderName = "DtsPTemporal";
  ds.SetCommandText(sql);
  ds.Params()[0].SetAsString(program);
  ds.Open();
  for (ds.First(); !ds.Eof(); ds.Next()) row(ds);
}

std::vector<std::string> Captions(SDCOMConnection& connection, const char* sql,
                                  const std::string& program, const char* number,
                                  const char* name) {
  std::vector<std::string> out;
  EachRow(connection, sql, program, [&](SClientDataSet& ds) {
    // Number " 3 " with name "Ventas " gives "&3 Ventas"; in a menu the ampersand makes the first
    // digit the access key.
    out.push_back("&" + Trim(ds.FieldByName(number).AsString()) + " " +
                  Trim(ds.FieldByName(name).AsString()));
  });
  return out;
}

}  // namespace

ToolLists ReadToolLists(SDCOMConnection& connection, const std::string& program) {
  ToolLists lists;
  lists.reports = Captions(connection, kReportsSql, program, "RMT_DREP", "NOM_DREP");
  lists.graphs = Captions(connection, kGraphsSql, program, "RMT_DGRA", "NOM_DGRA");
  lists.wordMerges = Captions(connection, kWordMergesSql, program, "RMT_CWOR", "NOM_CWOR");
  // Stays 0 when the count query returns no row, which leaves the rules list empty.
  int rules = 0;
  EachRow(connection, kRuleCountSql, program,
          [&](SClientDataSet& ds) { rules = ds.Fields(0).AsInteger(); });
  if (rules > 0) lists.rules = Captions(connection, kRulesSql, program, "RMT_REGL", "NOM_REGL");
  return lists;
}

}  // namespace quorix
