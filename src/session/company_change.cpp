/*
 * Sends the company as a one-element array and sets the tag only once the call returns.
 */
#include "session/company_change.h"

#include <vector>

#include "session/application.h"

namespace quorix {

void ChangeCompany(TApplication& app, IAppServer& server, int company) {
  std::vector<Variant> args = {VarArrayOf({Variant(company)})};
  server.CallMethod("AsignaEmpresa", args);
  app.SetTag(company);
}

}  // namespace quorix
