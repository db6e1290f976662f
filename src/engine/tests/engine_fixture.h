#pragma once
// The fixture of the engine's integration tests: the real application server on a fresh
// database (SQLite, or PostgreSQL in the "postgres" build), its clock fixed, a small company
// loaded from statements, and engine sessions that reach the server through the in-process
// bridge.

#include <deque>
#include <memory>
#include <string>

#include "engine/dtm_zelmi.h"
#include "platform/clock.h"
#include "testing/test_backend.h"

namespace quorix::testing {

class EngineTest : public ServerTest {
 protected:
  void SetUp() override;

  // A session module logged in as `user` in `company`, on a connection of its own.
  std::unique_ptr<TDtmZelmi> Sesion(const std::string& user = "ANA", int company = 1);
  // The company that the session made last by Sesion reads (a company change sets it).
  int& EmpresaDeLaUltimaSesion() { return sesiones_.back().company; }
  // A variable of company 1 (FOR_VARV, SQL_BASE, NOM_PROC; nullptr = null), listed on the panel
  // and permitted to ANA when `permitida`.
  void Variable(const std::string& code, const char* formula, const char* sql, const char* proc,
                const char* tfr = "M", bool permitida = false);
  // An indicator of company 1 permitted to ANA.
  void Indicador(const std::string& code, const std::string& formula, int prioridad,
                 const char* tfr = "M");
  // A server procedure.
  void Procedimiento(const std::string& name, const std::string& sql);
  // A variable and an indicator `code` of `company` that only have a history: defined (each
  // history row names its variable or indicator), neither listed nor permitted.
  void HistoryOnly(int company, const std::string& code);

  // The server's clock: 15 May 2024, 10:00.
  static TDateTime FechaServidor();
  FixedClock reloj_{EncodeDate(2024, 3, 10)};

 private:
  struct SesionDePrueba {
    int company;
    std::string user;
  };
  std::deque<SesionDePrueba> sesiones_;  // stable addresses for the modules' readers
};

}  // namespace quorix::testing
