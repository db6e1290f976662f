/*
 * Starts an application server with a fixed clock for a test and fills its tables with small
 * definitions. SetUp has to run first, since Sesion connects to the server it starts. The
 * definition methods insert plain rows through Exec, for company 1 except in HistoryOnly, which
 * takes the company, and Procedimiento, which names none.
 */
#include "engine/tests/engine_fixture.h"

#include <gtest/gtest.h>

namespace quorix::testing {

namespace {

// A null pointer becomes SQL NULL while "" stays an empty string, so a test can store either one.
Variant Texto(const char* text) { return text ? Variant(text) : Variant::Null(); }

}  // namespace

TDateTime EngineTest::FechaServidor() { return EncodeDateTime(2024, 5, 15, 10, 0, 0, 0); }

void EngineTest::SetUp() {
  ServerTest::SetUp();
  // A skip in the base SetUp returns only from that function, so without this test the server
  // would still be started.
  if (IsSkipped()) return;
  ServerSettings settings = TestSettings();
  settings.asOf = FechaServidor();
  StartServer(std::move(settings));
}

std::unique_ptr<TDtmZelmi> EngineTest::Sesion(const std::string& user, int company) {
  // The fixture owns every session's company and user; the module reads them.
  sesiones_.push_back({company, user});
  // The readers keep this pointer and follow it at every call, so a later change of company
  // reaches the session. It stays valid because push_back on a deque does not move existing
  // elements.
  const SesionDePrueba* valores = &sesiones_.back();
  auto zelmi = std::make_unique<TDtmZelmi>(
      SessionReaders{[valores] { return valores->company; }, [valores] { return valores->user; }},
      &reloj_);
  ApplicationServer* server = server_.get();
  zelmi->DCOMCnction().SetTransport([server](const SDCOMConnection&) { return server->Connect(); });
  const std::string password = user == "ANA" ? "clave-ana-1" : "clave-luis-1";
  std::string error;
  // ASSERT_EQ needs a function returning void, so a failed login is reported here and the session
  // is still returned.
  EXPECT_EQ(Login(zelmi->DCOMCnction().AppServer(), user, password, company, nullptr, &error), 0)
      << error;
  return zelmi;
}

void EngineTest::Variable(const std::string& code, const char* formula, const char* sql,
                          const char* proc, const char* tfr, bool permitida) {
  Exec(
      "INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI, FOR_VARV, SQL_BASE, NOM_PROC, "
      "TFR_MEDI, FRE_MEDI, VAR_MENU, NAT_VARI, INI_MODU) VALUES (1, ?, ?, ?, ?, ?, ?, 1, ?, 'P', 'NM')",
      {Variant(code), Variant("Variable " + code), Texto(formula), Texto(sql), Texto(proc),
       Texto(tfr), Variant(permitida ? "S" : "N")});
  // This row has user and type in lower case, Indicador's in upper case. The run tests log in as
  // ANA and expect both to count, so the lookup must ignore case.
  if (permitida) {
    Exec("INSERT INTO IG_PINDM (COD_EMPR, COD_VAIN, COD_USUA, TIP_PERM) VALUES (1, ?, 'ana', 'v')",
         {Variant(code)});
  }
}

void EngineTest::Indicador(const std::string& code, const std::string& formula, int prioridad,
                           const char* tfr) {
  Exec("INSERT INTO IG_INDIC (COD_EMPR, COD_INDI, NOM_INDI, TFR_MEDI, FRE_MEDI, IND_MENU, "
       "NAT_INDI, FOR_VARI, PRI_INDI) VALUES (1, ?, ?, ?, '1', 'S', 'P', ?, ?)",
       {Variant(code), Variant("Indicador " + code), Texto(tfr), Variant(formula),
        Variant(prioridad)});
  Exec("INSERT INTO IG_PINDM (COD_EMPR, COD_VAIN, COD_USUA, TIP_PERM) VALUES (1, ?, 'ANA', 'I')",
       {Variant(code)});
}

void EngineTest::HistoryOnly(int company, const std::string& code) {
  // The first pair fills the SELECT, the second the NOT EXISTS test, which makes a repeated call
  // leave the existing row alone.
  const std::vector<Variant> key{Variant(company), Variant(code), Variant(company), Variant(code)};
  Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, VAR_MENU) SELECT ?, ?, 'N' WHERE NOT EXISTS "
       "(SELECT 1 FROM IG_VARIA WHERE COD_EMPR = ? AND COD_VARI = ?)",
       key);
  Exec("INSERT INTO IG_INDIC (COD_EMPR, COD_INDI, IND_MENU) SELECT ?, ?, 'N' WHERE NOT EXISTS "
       "(SELECT 1 FROM IG_INDIC WHERE COD_EMPR = ? AND COD_INDI = ?)",
       key);
}

void EngineTest::Procedimiento(const std::string& name, const std::string& sql) {
  Exec("INSERT INTO QZ_PROCE (NOM_PROC, SQL_PROC) VALUES (?, ?)", {Variant(name), Variant(sql)});
}

}  // namespace quorix::testing
