// The indicator web pages on the real server and its listener: the address the panel's launch
// produces signs the browser in once, and the page shows the user's own panel.
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <thread>

#include "platform/error.h"
#include "platform/log.h"
#include "platform/url_scramble.h"
#include "server/database.h"
#include "testing/test_certificate.h"
#include "web/indicator_pages.h"
#include "web_fixture.h"

namespace quorix::testing {
namespace {

// The tests share one path: Desktop opens a session, Launch gives the address with its token, and
// a first request to that address trades the token for a cookie that later requests carry.
class QZ_SUITE(IndicatorPages) : public WebTest {};

TEST_P(QZ_SUITE(IndicatorPages), TheLaunchCarriesATokenAndNoPassword) {
  auto desktop = Desktop();
  const std::string address = Launch(*desktop, "IND_ROTACION");
  // Skips the two characters of "K=" and unscrambles the rest, which is what the page itself
  // receives.
  const std::string plain = DesencriptarURL(address.substr(address.find("K=") + 2));
  EXPECT_EQ(plain.find("quorix-demo"), std::string::npos);
  // Asserted, not expected, because the slices below rely on the token starting at offset 4, right
  // after "QZT=".
  ASSERT_EQ(plain.rfind("QZT=", 0), 0u) << plain;
  // What follows the token is the launch's argument: IND_ROTACION arrives quoted and with SQL
  // before it.
  EXPECT_EQ(plain.substr(plain.find('&')), "&\"SQLIND_ROTACION\"");
  EXPECT_GE(plain.find('&') - 4, 32u);  // at least 128 bits in hexadecimal
  // Kept hashed only.
  const std::string token = plain.substr(4, plain.find('&') - 4);
  // Looks for the plain token in the column of hashes; a match would mean it was stored as it is.
  EXPECT_TRUE(OpenDatabase(target_)
                  ->Query("SELECT HAS_TOKE FROM QZ_WEBTK WHERE HAS_TOKE = ?", {Variant(token)})
                  .rows.empty());
}

TEST_P(QZ_SUITE(IndicatorPages), NoClientReadsTheTokens) {
  auto desktop = Desktop();
  // The launch comes first, so the table holds a token when the client asks for it.
  Launch(*desktop, "IND_ROTACION");
  EXPECT_THROW(desktop->GetRecords("DtsPTemporal", "SELECT * FROM QZ_WEBTK", {}), Error);
}

TEST_P(QZ_SUITE(IndicatorPages), TheTokenIsTradedOnceForAStrictCookie) {
  auto desktop = Desktop();
  const std::string address = Launch(*desktop, "IND_ROTACION");
  // Get does not follow the redirect, which lets the test look at the 303 and its headers.
  const HttpReply first = Get(address);
  ASSERT_EQ(first.status, 303);
  // The redirect carries the indicator but no longer the token, so the address left in the browser
  // cannot sign anyone in.
  EXPECT_EQ(first.Header("Location").find("K="), std::string::npos);
  EXPECT_NE(first.Header("Location").find("indicador=IND_ROTACION"), std::string::npos);
  const std::string set = first.Header("Set-Cookie");
  EXPECT_NE(set.find("HttpOnly"), std::string::npos);
  EXPECT_NE(set.find("SameSite=Strict"), std::string::npos);
  EXPECT_EQ(set.find("Secure"), std::string::npos);  // plain HTTP on loopback
  // Everything from the first semicolon on is attributes; a browser sends back only the name and
  // value before it.
  const HttpReply page = Get(first.Header("Location"), set.substr(0, set.find(';')));
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("IND_ROTACION"), std::string::npos);

  // The very same address a second time: refused with the plain page, and with no new cookie.
  const HttpReply again = Get(address);
  EXPECT_EQ(again.status, 403);
  EXPECT_NE(again.body.find("Abra la página de nuevo desde el panel"), std::string::npos);
  EXPECT_TRUE(again.Header("Set-Cookie").empty());
}

TEST_P(QZ_SUITE(IndicatorPages), AnExpiredTokenOpensNothing) {
  auto desktop = Desktop();
  const std::string address = Launch(*desktop, "IND_ROTACION");
  // Dates count in days, so 1.0 / 1440 is one minute: every token now ran out a minute ago.
  Exec("UPDATE QZ_WEBTK SET FEC_VENC = ?", {Variant(server_->RealNow() - 1.0 / 1440)});
  const HttpReply reply = Get(address);
  EXPECT_EQ(reply.status, 403);
  EXPECT_NE(reply.body.find("Abra la página de nuevo desde el panel"), std::string::npos);
}

TEST_P(QZ_SUITE(IndicatorPages), AClosedSessionEndsItsTokensAndItsCookie) {
  auto desktop = Desktop();
  const std::string cookie = SignIn(Launch(*desktop, ""));
  // Two launches from one session: the first token is already a cookie, the second is still
  // unused. Closing the session must end both.
  const std::string unused = Launch(*desktop, "IND_ROTACION");
  // Shows that the cookie worked, so the refusal below can only come from the closed session.
  ASSERT_EQ(Get("/qcardo/indicadores", cookie).status, 200);
  std::vector<Variant> none;
  desktop->CallMethod("CerrarSesion", none);
  EXPECT_EQ(Get(unused).status, 403);
  const HttpReply page = Get("/qcardo/indicadores", cookie);
  EXPECT_EQ(page.status, 403);
  EXPECT_NE(page.body.find("Abra la página de nuevo desde el panel"), std::string::npos);
  EXPECT_EQ(Get("/qcardo/indicadores").status, 403);  // no cookie at all
}

TEST_P(QZ_SUITE(IndicatorPages), TheCookieOfAnAbandonedSessionOpensNothing) {
  auto desktop = Desktop();
  const std::string cookie = SignIn(Launch(*desktop, ""));
  // The cookie is good until the session's last use is moved back one whole day.
  ASSERT_EQ(Get("/qcardo/indicadores", cookie).status, 200);
  // The desktop vanished without ending its session: not used for a day.
  Exec("UPDATE QZ_SESION SET FEC_ULTI = ?", {Variant(server_->RealNow() - 1.0)});
  EXPECT_EQ(Get("/qcardo/indicadores", cookie).status, 403);
}

TEST_P(QZ_SUITE(IndicatorPages), TheTableIsThePanelOfEachCompany) {
  auto desktop = Desktop();
  const std::string cookie = SignIn(Launch(*desktop, ""));
  // One cookie serves both companies: the company comes from the address and is checked against
  // the user's rights, not fixed at sign-in.
  for (int company : {1, 2}) {
    const HttpReply page = Get("/qcardo/indicadores?empresa=" + std::to_string(company), cookie);
    ASSERT_EQ(page.status, 200);
    const auto rows = TableOf(page.body);
    // Guards the comparison below, which two empty tables would also pass.
    EXPECT_GT(rows.size(), 3u);
    EXPECT_EQ(rows, PanelOf("DEMO", company)) << "company " << company;
  }
  // A company the user has no right to is refused.
  Exec("DELETE FROM GN_UEMPR WHERE COD_USUA = 'DEMO' AND COD_EMPR = 3");
  // The right was taken away after the sign-in, so the refusal shows that rights are read at each
  // request. The company also disappears from the links of the pages still allowed.
  EXPECT_EQ(Get("/qcardo/indicadores?empresa=3", cookie).status, 403);
  EXPECT_EQ(Get("/qcardo/indicadores?empresa=1", cookie).body.find("?empresa=3"),
            std::string::npos);
}

TEST_P(QZ_SUITE(IndicatorPages), ThePageOpensWithTheValuesThePanelShowed) {
  auto desktop = Desktop();
  const HttpReply history = Get(Launch(*desktop, "IND_ROTACION"));
  EXPECT_EQ(history.Header("Location").find("modo=linea"), std::string::npos);
  // The suffix ";L" on the launch's argument is what becomes modo=linea in the redirect; the
  // launch above has none and opens the history.
  const HttpReply online = Get(Launch(*desktop, "IND_ROTACION;L"));
  ASSERT_EQ(online.status, 303);
  const std::string location = online.Header("Location");
  EXPECT_NE(location.find("modo=linea"), std::string::npos);
  EXPECT_NE(location.find("indicador=IND_ROTACION"), std::string::npos);
  const std::string set = online.Header("Set-Cookie");
  const HttpReply page = Get(location, set.substr(0, set.find(';')));
  // Compared with the online panel, so a page that kept the parameter but showed the history would
  // fail wherever the two differ.
  EXPECT_EQ(TableOf(page.body), PanelOf("DEMO", 1, true));
}

TEST_P(QZ_SUITE(IndicatorPages), PagesAskedTogetherAreEachAnswered) {
  auto desktop = Desktop();
  const std::string cookie = SignIn(Launch(*desktop, ""));
  // Worked out before the threads start, so it does not compete with the requests under test.
  const auto expected = PanelOf("DEMO", 1);
  // Sized once and never grown: each thread writes to its own element through a reference, which
  // needs no lock but would dangle if the vector moved.
  std::vector<HttpReply> replies(4);
  std::vector<std::thread> browsers;
  for (HttpReply& reply : replies)
    browsers.emplace_back([&] { reply = Get("/qcardo/indicadores?empresa=1", cookie); });
  // All threads are joined before any reply is read.
  for (std::thread& t : browsers) t.join();
  for (const HttpReply& reply : replies) {
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(TableOf(reply.body), expected);
  }
}

TEST_P(QZ_SUITE(IndicatorPages), OnlineIsThePanelRecalculated) {
  auto desktop = Desktop();
  const std::string cookie = SignIn(Launch(*desktop, ""));
  const HttpReply page = Get("/qcardo/indicadores?empresa=1&modo=linea", cookie);
  ASSERT_EQ(page.status, 200);
  // The last argument asks for the online panel, so the page is held against a recalculation and
  // not against the history.
  EXPECT_EQ(TableOf(page.body), PanelOf("DEMO", 1, true));
  // The snapshot rows of the page's calculation are gone with its answer.
  EXPECT_TRUE(OpenDatabase(target_)->Query("SELECT * FROM IG_HISTT_SES").rows.empty());
}

TEST_P(QZ_SUITE(IndicatorPages), AnIndicatorWithoutARightIsNeverShown) {
  auto desktop = Desktop();
  const std::string cookie = SignIn(Launch(*desktop, ""));
  // Proves the indicator is on the page while the right exists; without this, its absence below
  // would prove nothing.
  ASSERT_NE(Get("/qcardo/indicadores?empresa=1", cookie).body.find("IND_ROTACION"),
            std::string::npos);
  Exec("DELETE FROM IG_PINDM WHERE COD_USUA = 'DEMO' AND RTRIM(COD_VAIN) = 'IND_ROTACION'");
  // The second path names the indicator outright. The answer is still a normal page, and the code
  // must not appear even in the mode links, which carry the selected indicator.
  for (const char* path :
       {"/qcardo/indicadores?empresa=1", "/qcardo/indicadores?empresa=1&indicador=IND_ROTACION"}) {
    const HttpReply page = Get(path, cookie);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("IND_ROTACION"), std::string::npos) << path;
  }
}

TEST_P(QZ_SUITE(IndicatorPages), AHostileNameIsShownAsText) {
  // The name holds a tag, both kinds of quote and an ampersand, so each character that needs
  // escaping is tried.
  Exec("UPDATE IG_INDIC SET NOM_INDI = ? WHERE COD_EMPR = 1 AND RTRIM(COD_INDI) = 'IND_ROTACION'",
       {Variant("<script>alert(1)</script>\"'&")});
  auto desktop = Desktop();
  const std::string cookie = SignIn(Launch(*desktop, "IND_ROTACION"));
  const HttpReply page = Get("/qcardo/indicadores?empresa=1&indicador=IND_ROTACION", cookie);
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.body.find("<script"), std::string::npos);
  // The escaped form must stand in the raw body, quotes included.
  EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;&amp;"),
            std::string::npos);
  bool found = false;
  // TableOf decodes the references again, so field 2, the name, must equal the stored text
  // exactly: escaped once, not twice.
  for (const auto& row : TableOf(page.body))
    found = found || (row.size() > 2 && row[2] == "<script>alert(1)</script>\"'&");
  EXPECT_TRUE(found);
}

TEST_P(QZ_SUITE(IndicatorPages), EveryAnswerForbidsScriptsAndFrames) {
  auto desktop = Desktop();
  const std::string cookie = SignIn(Launch(*desktop, ""));
  // The page, the stylesheet, an unknown path and a bad token: the headers must be on refusals and
  // errors as much as on good answers.
  for (const std::string& path :
       {std::string("/qcardo/indicadores"), std::string("/qcardo/estilo.css"),
        std::string("/qcardo/otra"), std::string("/qcardo/indicadores?K=123")}) {
    const HttpReply reply = Get(path, cookie);
    EXPECT_NE(reply.status, 0) << path;
    EXPECT_NE(reply.Header("Content-Security-Policy").find("script-src 'none'"), std::string::npos)
        << path;
    EXPECT_NE(reply.Header("Content-Security-Policy").find("frame-ancestors 'none'"),
              std::string::npos);
    EXPECT_EQ(reply.Header("X-Frame-Options"), "DENY");
  }
}

TEST_P(QZ_SUITE(IndicatorPages), TheIndicatorShowsItsChartFormulaAndSignals) {
  auto desktop = Desktop();
  const std::string cookie = SignIn(Launch(*desktop, "IND_ROTACION"));
  const HttpReply page = Get("/qcardo/indicadores?empresa=1&indicador=IND_ROTACION", cookie);
  ASSERT_EQ(page.status, 200);
  // First the undisturbed history: a chart with its limits, the formula, and the sentence saying
  // that no point falls outside.
  EXPECT_NE(page.body.find("<svg class=\"chart\""), std::string::npos);
  EXPECT_NE(page.body.find("class=\"limit\""), std::string::npos);
  EXPECT_NE(page.body.find("Fórmula"), std::string::npos);
  EXPECT_NE(page.body.find("Señales"), std::string::npos);
  EXPECT_NE(page.body.find("Ningún punto sale"), std::string::npos);
  // A period far off the others is a signal, marked on the chart and listed.
  Exec("UPDATE IG_HISTO SET VAL_VALH = 90 WHERE COD_EMPR = 1 AND RTRIM(COD_INDI) = "
       "'IND_ROTACION' AND FEC_FINA = (SELECT MAX(FEC_FINA) FROM IG_HISTO WHERE COD_EMPR = 1 AND "
       "RTRIM(COD_INDI) = 'IND_ROTACION')");
  // The same cookie and address as before the update, so the new value shows that the history is
  // read afresh for each page.
  const HttpReply signal = Get("/qcardo/indicadores?empresa=1&indicador=IND_ROTACION", cookie);
  EXPECT_NE(signal.body.find("point signal"), std::string::npos);
  EXPECT_NE(signal.body.find("<ul class=\"signals\"><li>"), std::string::npos);
  // The list prints a label, a colon and the value with four significant digits, so 90 appears
  // without decimals.
  EXPECT_NE(signal.body.find(": 90</li>"), std::string::npos);
}

TEST_P(QZ_SUITE(IndicatorPages), AnEnglishUserReadsEnglish) {
  auto desktop = Desktop("DEMOEN");
  const std::string cookie = SignIn(Launch(*desktop, "IND_ROTACION", "DEMOEN"));
  const HttpReply page = Get("/qcardo/indicadores?empresa=1&indicador=IND_ROTACION", cookie);
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("lang=\"en\""), std::string::npos);
  EXPECT_NE(page.body.find("Formula"), std::string::npos);
  // The language changes the texts around the table, while its rows still match that user's own
  // panel.
  EXPECT_EQ(TableOf(page.body), PanelOf("DEMOEN", 1));
}

TEST_P(QZ_SUITE(IndicatorPages), NeitherTokenNorCookieIsLogged) {
  std::mutex mutex;
  std::string log;
  // Log lines can come from threads other than the test's, so the mutex guards the text here and
  // again when it is searched.
  LogCapture capture([&](const std::string& line) {
    std::lock_guard lock(mutex);
    log += line + "\n";
  });
  // The level is shared by the whole process, so it is put back once the requests are done.
  const LogLevel level = GetLogLevel();
  SetLogLevel(LogLevel::Debug);
  auto desktop = Desktop();
  const std::string address = Launch(*desktop, "IND_ROTACION");
  const std::string cookie = SignIn(address);
  Get(address);  // refused: used twice
  Get("/qcardo/indicadores?empresa=1", cookie);
  SetLogLevel(level);
  const std::string plain = DesencriptarURL(address.substr(address.find("K=") + 2));
  const std::string token = plain.substr(4, plain.find('&') - 4);
  std::lock_guard lock(mutex);
  // These two events must be there: they prove the capture saw the sign-in and the refusal, and so
  // give the searches for secrets below something to search.
  EXPECT_NE(log.find("web-sign-in"), std::string::npos) << log;
  EXPECT_NE(log.find("web-token-refused"), std::string::npos);
  EXPECT_EQ(log.find(token), std::string::npos);
  // Only the first 40 characters of the scrambled value are sought, so a log line that cut the
  // address short after them is caught too.
  EXPECT_EQ(log.find(address.substr(address.find("K=") + 2, 40)), std::string::npos);
  // The cookie's name may be logged; its value, after the equals sign, may not.
  EXPECT_EQ(log.find(cookie.substr(cookie.find('=') + 1)), std::string::npos);
}

TEST_P(QZ_SUITE(IndicatorPages), OverTlsTheCookieIsSecure) {
  // The database name and the fixture's address make the certificate's name differ between tests
  // that run side by side.
  const TestCertificate certificate("qz-web-tls-" + pgDatabase_ +
                                    std::to_string(reinterpret_cast<uintptr_t>(this)));
  if (!certificate.made) GTEST_SKIP() << "openssl is not available";
  ListenerOptions options;
  // Port 0 lets the system choose a free one, and Start returns the number chosen.
  options.port = 0;
  options.tlsCert = certificate.cert;
  options.tlsKey = certificate.key;
  options.web = quorix::IndicatorPages(*server_);
  Listener tls(*server_, options);
  const int port = tls.Start();
  // The launch takes its address from this row, so it has to point at the TLS listener before
  // Launch is called.
  Exec("UPDATE GN_PROGR SET RUT_PROG = ? WHERE COD_PROG = 'QCardo'",
       {Variant("https://127.0.0.1:" + std::to_string(port) + "/qcardo/indicadores?K=")});
  auto desktop = Desktop();
  const std::string address = Launch(*desktop, "IND_ROTACION");
  httplib::SSLClient https("127.0.0.1", port);
  // The client checks the server's certificate, and this makes the test's own certificate the one
  // it accepts.
  https.set_ca_cert_path(certificate.cert);
  // The client already holds the host and port, so only the path with its token is passed.
  const auto res = https.Get(address.substr(address.find("/qcardo/")));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 303);
  const std::string set = res->get_header_value("Set-Cookie");
  // The counterpart of the plain HTTP case above, where the same attribute must be absent.
  EXPECT_NE(set.find("; Secure"), std::string::npos) << set;
  EXPECT_NE(set.find("HttpOnly"), std::string::npos);
  tls.Stop();
}

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(IndicatorPages));

}  // namespace
}  // namespace quorix::testing
