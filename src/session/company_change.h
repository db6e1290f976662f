#pragma once
// The change of the current company. The application object's tag is its one owner on the
// client; the server's session keeps the company it runs the session's procedures in, so a
// change reaches both, the server first.

#include "data/app_server.h"

namespace quorix {

class TApplication;

// Makes `company` the current company: tells the server's session ("AsignaEmpresa"), then sets
// the application object's tag. Throws the server's Error (a company the user has no rights
// to) with the tag unchanged.
void ChangeCompany(TApplication& app, IAppServer& server, int company);

}  // namespace quorix
