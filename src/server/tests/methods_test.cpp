/*
 * Calls the server's named methods through CallMethod as a logged-in client and checks what comes
 * back. Exec prepares rows straight in the database, the call rewrites the caller's argument
 * vector in place, and Rows then reads the effect through a client session. Refusals come in two
 * forms: EjecutarSQL, Procedimientos and Generic answer status 1 with a text in the arguments,
 * while AsignaEmpresa and BuscarPathProgramaArreglo throw Error. Much of what is checked depends
 * on the company chosen at login, so the second argument of LoggedIn matters.
 */
#include "platform/error.h"
#include "platform/url_scramble.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

using QZ_SUITE(MethodsTest) = ServerTest;

// Slot 0 holds the input array, slot 1 an empty array (bounds 0 to -1) that returns the number of
// rows changed, and slot 2 the text of a refusal. Inside the input the position gives the meaning:
// statement, user, time, state letter, log kind, then a list of name and value pairs. Trailing
// positions may be left out.
std::vector<Variant> SqlArgs(std::vector<Variant> input) {
  return {VarArrayOf(std::move(input)), Variant(VariantArray(0, -1)), Variant(std::string())};
}

// The three audit parameters are filled by position, not by name: input positions 1, 2 and 3
// supply :PST_COD_USUA, :PDT_ACT_HORA and :PST_ACT_ESTA.
TEST_P(QZ_SUITE(MethodsTest), EjecutarSqlRunsOneChangeWithTheGroupUpdateValues) {
  auto client = LoggedIn("ANA", 2);  // ANA's letters in company 2 allow group changes by statement
  auto args =
      SqlArgs({Variant("Update GN_EMPRE set NOM_EMPR = 'Cambiada', ACT_USUA = :PST_COD_USUA, "
                       "ACT_HORA = :PDT_ACT_HORA, ACT_ESTA = :PST_ACT_ESTA WHERE COD_EMPR = 2"),
               Variant("ANA"), Variant(EncodeDateTime(2024, 5, 15, 9, 30, 0, 0)), Variant("M")});
  ASSERT_EQ(client->CallMethod("EjecutarSQL", args).AsInteger(), 0) << VarToStr(args[2]);
  EXPECT_EQ(args[1].AsArray()[0].AsInteger(), 1);
  const auto rows = Rows(
      *client, "SELECT NOM_EMPR, ACT_USUA, ACT_HORA, ACT_ESTA FROM GN_EMPRE WHERE COD_EMPR = 2");
  EXPECT_EQ(rows[0][0].AsString(), "Cambiada");
  EXPECT_EQ(rows[0][1].AsString(), "ANA");
  EXPECT_EQ(rows[0][2], Variant(EncodeDateTime(2024, 5, 15, 9, 30, 0, 0)));
  EXPECT_EQ(rows[0][3].AsString(), "M");
  // The audit user is the session's own, whoever the client names.
  for (const Variant& named : {Variant("LUIS"), Variant("ana"), Variant()}) {
    // Built anew in each round, so that no count or message of the previous call is left in slots
    // 1 and 2.
    args = SqlArgs(
        {Variant("UPDATE GN_EMPRE SET ACT_USUA = :PST_COD_USUA WHERE COD_EMPR = 2"), named});
    ASSERT_EQ(client->CallMethod("EjecutarSQL", args).AsInteger(), 0) << VarToStr(args[2]);
    EXPECT_EQ(Rows(*client, "SELECT ACT_USUA FROM GN_EMPRE WHERE COD_EMPR = 2")[0][0].AsString(),
              "ANA")
        << VarToStr(named);
  }
  // The suite's group delete writes "DELETE table WHERE ...".
  Exec("INSERT INTO IG_VARIA (COD_EMPR, COD_VARI) VALUES (2, 'UNA'), (2, 'OTRA')");
  // Neither SQLite nor PostgreSQL takes a DELETE without FROM, so the server has to adapt this
  // text before running it, despite the leading blank and the line break before the table name.
  args = SqlArgs({Variant(" DELETE \r\nIG_VARIA WHERE COD_EMPR = 2")});
  ASSERT_EQ(client->CallMethod("EjecutarSQL", args).AsInteger(), 0) << VarToStr(args[2]);
  EXPECT_EQ(args[1].AsArray()[0].AsInteger(), 2);
  EXPECT_EQ(Rows(*client, "SELECT COUNT(*) FROM IG_VARIA")[0][0].AsInteger(), 0);
}

TEST_P(QZ_SUITE(MethodsTest), EjecutarSqlAnswersOneWithTheReasonForRefusedStatements) {
  auto client = LoggedIn("ANA", 2);
  for (const char* sql :
       {"SELECT * FROM GN_EMPRE", "DELETE FROM GN_EMPRE; DROP TABLE GN_EMPRE",
        "DROP TABLE GN_EMPRE", "DELETE FROM QZ_CLAVE", "UPDATE GN_EMPRE SET X = 1",
        "DELETE FROM GN_EMPRE WHERE COD_EMPR = :OTRO"}) {
    auto args = SqlArgs({Variant(sql)});
    EXPECT_EQ(client->CallMethod("EjecutarSQL", args).AsInteger(), 1) << sql;
    EXPECT_FALSE(VarToStr(args[2]).empty()) << sql;
  }
  // Both companies are still there, so the DELETE that opens the two-part statement did not run
  // before the refusal.
  EXPECT_EQ(Rows(*client, "SELECT COUNT(*) FROM GN_EMPRE")[0][0].AsInteger(), 2);
}

TEST_P(QZ_SUITE(MethodsTest), EjecutarSqlBindsNamedValuesAndLogsInTheSameTransaction) {
  // One row for company 1 and two for company 2: the count returned by the unfiltered delete
  // further down tells which companies it reached, 2 for company 2 alone and 3 for both.
  Exec(
      "INSERT INTO IG_VARIA (COD_EMPR, COD_VARI, NOM_VARI) VALUES (1, 'UNO', 'a'), (2, 'DOS', 'b'), "
      "(2, 'TRES', 'c')");
  auto client = LoggedIn("ANA", 2);
  // Reads the log afresh at each use. Its size goes 1 after the update, still 1 after the failed
  // statement, 2 after the delete and still 2 after the last refusal.
  const auto logRows = [&] {
    return Rows(*client, "SELECT LOG_TIPO, LOG_USUA, LOG_TABL, LOG_REGI FROM GN_LOGBO");
  };
  // A named value, the audit values and an update log row ("E").
  auto args = SqlArgs(
      {Variant("Update IG_VARIA set NOM_VARI = :PGU_1, ACT_USUA = :PST_COD_USUA, ACT_HORA = "
               ":PDT_ACT_HORA, ACT_ESTA = :PST_ACT_ESTA WHERE COD_VARI = :P_CODIGO"),
       Variant("ANA"), Variant(EncodeDateTime(2024, 5, 15, 9, 30, 0, 0)), Variant("M"),
       Variant("E"),
       VarArrayOf({VarArrayOf({Variant("PGU_1"), Variant("x'); DROP TABLE IG_VARIA; --")}),
                   VarArrayOf({Variant("p_codigo"), Variant("DOS")})})});
  // The pairs name their parameters without the colon, and the lower-case p_codigo fills
  // :P_CODIGO.
  ASSERT_EQ(client->CallMethod("EjecutarSQL", args).AsInteger(), 0) << VarToStr(args[2]);
  // The value comes back character for character: it is bound as data, so its quote does not end
  // the statement.
  EXPECT_EQ(Rows(*client, "SELECT NOM_VARI FROM IG_VARIA WHERE COD_VARI = 'DOS'")[0][0].AsString(),
            "x'); DROP TABLE IG_VARIA; --");
  auto log = logRows();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][0].AsString(), "E");
  EXPECT_EQ(log[0][1].AsString(), "ANA");
  EXPECT_EQ(log[0][2].AsString(), "IG_VARIA");
  // The logged record uses the parameter's spelling in the statement, not the one in the caller's
  // pair.
  EXPECT_NE(log[0][3].AsString().find(":P_CODIGO = DOS"), std::string::npos);

  // A statement that fails half-way keeps no row changed and no log row.
  args = SqlArgs({Variant("UPDATE IG_VARIA SET COD_VARI = 'MISMO' WHERE COD_EMPR = 2"), Variant(),
                  Variant(), Variant(), Variant("E")});
  // DOS and TRES would both become MISMO in company 2, so the second row clashes with the first
  // after that one was already changed.
  EXPECT_EQ(client->CallMethod("EjecutarSQL", args).AsInteger(), 1);
  EXPECT_EQ(
      Rows(*client, "SELECT COUNT(*) FROM IG_VARIA WHERE COD_VARI = 'MISMO'")[0][0].AsInteger(), 0);
  EXPECT_EQ(logRows().size(), 1u);
  // A named value may not stand for an audit value; an unknown log kind is refused.
  for (const Variant& bad :
       {VarArrayOf({Variant("DELETE FROM IG_VARIA WHERE COD_VARI = :PST_COD_USUA"), Variant(),
                    Variant(), Variant(), Variant(),
                    VarArrayOf({VarArrayOf({Variant("PST_COD_USUA"), Variant("DOS")})})}),
        VarArrayOf(
            {Variant("DELETE FROM IG_VARIA"), Variant(), Variant(), Variant(), Variant("X")})}) {
    // Each case is already a whole input array; SqlArgs would wrap it in a second one.
    std::vector<Variant> refused = {bad, Variant(VariantArray(0, -1)), Variant(std::string())};
    EXPECT_EQ(client->CallMethod("EjecutarSQL", refused).AsInteger(), 1);
  }
  // A delete by statement reaches only the companies where the user may delete by statement:
  // ANA may in company 2, not in company 1.
  args = SqlArgs({Variant(" DELETE \r\nIG_VARIA"), Variant(), Variant(), Variant(), Variant("D")});
  ASSERT_EQ(client->CallMethod("EjecutarSQL", args).AsInteger(), 0) << VarToStr(args[2]);
  // The two rows are DOS and TRES. Had either refused delete above run, fewer would be left to
  // count.
  EXPECT_EQ(args[1].AsArray()[0].AsInteger(), 2);
  EXPECT_EQ(Rows(*client, "SELECT COD_VARI FROM IG_VARIA")[0][0].AsString(), "UNO");
  log = logRows();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1][0].AsString(), "D");
  // In company 1 the letter is missing: refused.
  auto other = LoggedIn("ANA", 1);
  args = SqlArgs({Variant("DELETE FROM IG_VARIA"), Variant(), Variant(), Variant(), Variant("D")});
  // The whole statement is refused with status 1, rather than succeeding with no rows deleted.
  EXPECT_EQ(other->CallMethod("EjecutarSQL", args).AsInteger(), 1);
  EXPECT_NE(VarToStr(args[2]).find("borrar en grupo por sentencia"), std::string::npos);
  EXPECT_EQ(logRows().size(), 2u);
}

TEST_P(QZ_SUITE(MethodsTest), ProcedimientosRunsTheNamedSelectForTheSessionCompany) {
  // The caller passes only the procedure's name, so the server supplies both parameters. The test
  // on :FECHA makes the row vanish if that value is left null.
  Exec("INSERT INTO QZ_PROCE (NOM_PROC, SQL_PROC) VALUES ('PR_EMPRESA', "
       "'SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = :CODEMPR AND :FECHA IS NOT NULL')");
  auto client = LoggedIn("ANA", 2);
  // The lower-case name must still find PR_EMPRESA.
  std::vector<Variant> args = {VarArrayOf({Variant("pr_empresa")}), Variant(), Variant()};
  ASSERT_EQ(client->CallMethod("Procedimientos", args).AsInteger(), 0) << VarToStr(args[2]);
  EXPECT_EQ(args[1].AsArray()[0].AsString(), "Pacífico Logística");
  std::vector<Variant> missing = {VarArrayOf({Variant("NO_EXISTE")}), Variant(), Variant()};
  EXPECT_EQ(client->CallMethod("Procedimientos", missing).AsInteger(), 1);
  EXPECT_NE(VarToStr(missing[2]).find("NO_EXISTE"), std::string::npos);
}

TEST_P(QZ_SUITE(MethodsTest), AsOfFixesTheServerClock) {
  ServerSettings s = TestSettings();
  s.asOf = EncodeDateTime(2024, 5, 15, 10, 0, 0, 0);
  // Comes before the login, so that the client talks to the server that holds the fixed time.
  StartServer(s);
  auto client = LoggedIn();
  std::vector<Variant> none;
  EXPECT_EQ(client->CallMethod("BuscarFechaServidor", none),
            Variant(EncodeDateTime(2024, 5, 15, 10, 0, 0, 0)));
}

TEST_P(QZ_SUITE(MethodsTest), AsignaEmpresaAcceptsOnlyTheUsersCompanies) {
  auto client = LoggedIn();
  std::vector<Variant> two = {VarArrayOf({Variant(2)})};
  EXPECT_NO_THROW(client->CallMethod("AsignaEmpresa", two));
  std::vector<Variant> zero = {VarArrayOf({Variant(0)})};
  EXPECT_NO_THROW(client->CallMethod("AsignaEmpresa", zero));
  std::vector<Variant> three = {VarArrayOf({Variant(3)})};
  // Company 3 is refused by an exception, not by a status, while 2 and even 0 pass.
  EXPECT_THROW(client->CallMethod("AsignaEmpresa", three), Error);
  std::vector<Variant> exit = {Variant("QZelmi")};
  EXPECT_NO_THROW(client->CallMethod("ActualizarSalidas", exit));
}

TEST_P(QZ_SUITE(MethodsTest), BuscarPathProgramaArregloGivesTheLaunchText) {
  Exec("INSERT INTO GN_PROGR (COD_PROG, NOM_PROG, RUT_PROG) VALUES ('QCardo', 'Cuadro de mando', "
       "'http://127.0.0.1:8080/qcardo?K=')");
  auto client = LoggedIn();
  // The program's name goes in with its double quotes; the launch text comes back in slot 4.
  std::vector<Variant> args = {VarArrayOf({Variant("\"QCardo\"")}), Variant("ANA clave 1C"),
                               Variant("C"), Variant("ANA"), Variant()};
  client->CallMethod("BuscarPathProgramaArreglo", args);
  // The web address carries a one-time token of the session in its scrambled parameter.
  const std::string launch = args[4].AsArray()[0].AsString();
  const std::string address = "http://127.0.0.1:8080/qcardo?K=";
  // Asserted, because the slice below relies on this prefix and on the seven characters of
  // ",QCardo" at the end.
  ASSERT_EQ(launch.substr(0, address.size()), address);
  ASSERT_EQ(launch.substr(launch.size() - 7), ",QCardo");
  const std::string plain =
      DesencriptarURL(launch.substr(address.size(), launch.size() - 7 - address.size()));
  EXPECT_EQ(plain.substr(0, 4), "QZT=");
  // Four characters of "QZT=" and 64 of token: there is no room for anything else, such as the
  // text passed in slot 1.
  EXPECT_EQ(plain.size(), 4u + 64u);
  EXPECT_EQ(plain.find("clave"), std::string::npos);
  // A command is given as it stands.
  Exec("UPDATE GN_PROGR SET RUT_PROG = '/opt/qcardo/QCardo' WHERE COD_PROG = 'QCardo'");
  // The same arguments give a new answer, so the path is read again on each call.
  client->CallMethod("BuscarPathProgramaArreglo", args);
  EXPECT_EQ(args[4].AsArray()[0].AsString(), "/opt/qcardo/QCardo,QCardo");
  args[0] = VarArrayOf({Variant("\"Nada\"")});
  EXPECT_THROW(client->CallMethod("BuscarPathProgramaArreglo", args), Error);
}

TEST_P(QZ_SUITE(MethodsTest), GenericDispatchesNamedFunctions) {
  auto client = LoggedIn();
  std::vector<Variant> args = {VarArrayOf({Variant("Version")}), Variant()};
  EXPECT_EQ(client->CallMethod("Generic", args).AsInteger(), 0);
  // The reply array holds the error text at 0, empty on success, and the function's result at 1.
  EXPECT_EQ(args[1].AsArray()[0].AsString(), "");
  EXPECT_EQ(args[1].AsArray()[1].AsString(), ApplicationServer::Version());
  args = {VarArrayOf({Variant("NoExiste"), Variant(1)}), Variant()};
  EXPECT_EQ(client->CallMethod("Generic", args).AsInteger(), 1);
  EXPECT_NE(args[1].AsArray()[0].AsString().find("NoExiste"), std::string::npos);
}

// TEST_P bodies run only for the parameters an instantiation gives them.
QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(MethodsTest));

}  // namespace
}  // namespace quorix::testing
