#pragma once
// SProvider: a provider over a local query, with the stored properties of the suite's
// providers. GenerarAuditoria, its update-record handler, does nothing.

#include <string>

namespace quorix {

class SQuery;

class SProvider {
 public:
  SQuery* DataSet = nullptr;
  bool SAuditoria = false;
  std::string SProgramName, SIPcliente, SMaquinaCliente;
  std::string SHostNameLog, SDataBaseLog, SUserDataBaseLog, SPasswordDataBaseLog;

  void GenerarAuditoria() {}
};

}  // namespace quorix
