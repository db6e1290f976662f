#pragma once
// A program session: who is logged in, for which program and company, with which rights.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/date_time.h"

namespace quorix {

// A user's rights on one company, as GN_UEMPR grants them.
struct CompanyRights {
  std::string userType;  // "C", "D" or "A"
  std::string letters;   // the nine permission letters as stored, "N" where missing
};

struct Session {
  int64_t id = 0;                       // numbers the session's snapshot rows in IG_HISTT
  std::string user;                     // user code as stored in GN_USUAR
  int company = 0;                      // current company (AsignaEmpresa changes it)
  std::map<int, CompanyRights> rights;  // the companies the user may work in
  std::string program;
  std::string host;
  std::string address;
  std::string connectionKind;
  TDateTime started;
  std::chrono::steady_clock::time_point lastUsed = std::chrono::steady_clock::now();
  // When QZ_SESION.FEC_ULTI was last brought up to date (every few minutes of use).
  std::chrono::steady_clock::time_point lastRecorded = lastUsed;
  // The request id of the session's last write recorded in QZ_PETIC: the only one its client
  // may send again.
  std::string lastRequest;

  bool MayUseCompany(int code) const;
  // The codes of the companies the user has rights to, in ascending order.
  std::vector<int> Companies() const;
};

}  // namespace quorix
