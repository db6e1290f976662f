/*
 * Logs in over a client connection and checks the return code, the sixteen-element answer and the
 * delays collected in sleeps_. Code 0 is a login that went through, 1 a refused one and 2 a
 * hand-off that the server requires. Connect() gives a client without a session, so Login() has to
 * come before other calls such as BuscarFechaServidor. A refused company still gives code 0, so a
 * caller must read the answer as well as the code.
 */
#include "platform/error.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

using QZ_SUITE(LoginTest) = ServerTest;

TEST_P(QZ_SUITE(LoginTest), AnswersWithCompaniesRightsAndSessionData) {
  auto client = Connect();
  Variant answer;
  ASSERT_EQ(Login(*client, "ana", "clave-ana-1", 2, &answer), 0);
  const VariantArray& a = answer.AsArray();
  ASSERT_EQ(a.Count(), 16);
  EXPECT_EQ(a[0].AsString(), IsPostgres() ? "PG" : "SQLITE");
  EXPECT_EQ(a[3].AsString(), "");
  EXPECT_FALSE(a[4].AsBoolean());
  EXPECT_EQ(a[5].AsString(), "Ana Gómez");
  EXPECT_TRUE(a[6].AsBoolean());
  EXPECT_EQ(a[7].AsString(), "1,2");
  // Names with blanks are quoted in comma text.
  EXPECT_EQ(a[8].AsString(), "\"Andes Servicios S.A.\",\"Pacífico Logística\"");
  EXPECT_EQ(a[11].AsString(), "2DSSSSSSSSS");
  EXPECT_EQ(a[13].AsString(), "dd/mm/yyyy");
  EXPECT_GE(a[14].AsInteger(), 1);
  EXPECT_FALSE(a[15].AsBoolean());
}

TEST_P(QZ_SUITE(LoginTest), CompanyOutsideTheUsersListIsRefusedWithMessage) {
  auto client = Connect();
  Variant answer;
  // ANA's list is "1,2", so company 3 is refused, yet the code is 0. The refusal is in the answer:
  // element 4 is true and element 3 holds the message.
  ASSERT_EQ(Login(*client, "ANA", "clave-ana-1", 3, &answer), 0);
  EXPECT_TRUE(answer.AsArray()[4].AsBoolean());
  EXPECT_NE(answer.AsArray()[3].AsString().find("Bloqueado Acceso"), std::string::npos);
  EXPECT_EQ(answer.AsArray()[11].AsString(), "1CSSSSSNNNN");
}

TEST_P(QZ_SUITE(LoginTest), EveryFailureGivesTheSameMessageAndGrowingDelays) {
  auto client = Connect();
  std::string wrongPassword, unknownUser;
  EXPECT_EQ(Login(*client, "ANA", "wrong-password", 1, nullptr, &wrongPassword), 1);
  EXPECT_EQ(Login(*client, "ANA", "", 1), 1);
  EXPECT_EQ(Login(*client, "NOBODY", "clave-ana-1", 1, nullptr, &unknownUser), 1);
  EXPECT_EQ(wrongPassword, unknownUser);
  EXPECT_EQ(wrongPassword, "Usuario o clave no válidos");
  // The delay grows per user: ANA waits 250 and then 500, the empty password counting like a wrong
  // one, while NOBODY starts its own count at 250.
  EXPECT_EQ(sleeps_, (std::vector<int>{250, 500, 250}));
  // A success clears the user's count.
  EXPECT_EQ(Login(*client, "ANA", "clave-ana-1", 1), 0);
  EXPECT_EQ(Login(*client, "ANA", "nope", 1), 1);
  EXPECT_EQ(sleeps_.back(), 250);
}

TEST_P(QZ_SUITE(LoginTest), InactiveUserCannotLogIn) {
  Exec("UPDATE GN_USUAR SET EST_USUA = 'I' WHERE COD_USUA = 'ANA'");
  auto client = Connect();
  EXPECT_EQ(Login(*client, "ANA", "clave-ana-1", 1), 1);
}

TEST_P(QZ_SUITE(LoginTest), EveryCallButLoginAndSetAppserverNeedsASession) {
  auto client = Connect();
  std::vector<Variant> setArgs = {Variant("BRIDGE"), Variant("")};
  EXPECT_NO_THROW(client->CallMethod("Set_Appserver", setArgs));
  std::vector<Variant> none;
  EXPECT_THROW(client->CallMethod("BuscarFechaServidor", none), Error);
  EXPECT_THROW(client->GetRecords("DtsPTemporal", "SELECT * FROM GN_EMPRE", {}), Error);
  EXPECT_THROW(client->CallMethod("NoSuchMethod", none), Error);
  ASSERT_EQ(Login(*client, "ANA", "clave-ana-1", 1), 0);
  // The call that threw before the login now works, and the lower-case name shows that methods are
  // found whatever their case.
  EXPECT_EQ(client->CallMethod("buscarfechaservidor", none).Type(), VarType::DateTime);
}

TEST_P(QZ_SUITE(LoginTest), RequiredHandOffAnswersCodeTwo) {
  ServerSettings s = TestSettings();
  s.requireHandOff = true;
  StartServer(s);
  auto client = Connect();
  EXPECT_EQ(Login(*client, "ANA", "clave-ana-1", 1), 2);
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(LoginTest));

}  // namespace
}  // namespace quorix::testing
