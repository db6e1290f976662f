/*
 * Runs the indicator pages on a real listener over the demo server and carries a test from the
 * desktop to the browser side. SetUp points the QCardo program's address at the listener, so the
 * address Launch captures leads back to it; SignIn trades that address for a cookie, which Get
 * sends with later requests. PanelOf loads the grid through the desktop's data module, giving
 * tests rows to hold against those TableOf reads from a page.
 */
#include "web_fixture.h"

#include "browser.h"

#include <httplib.h>

#include "engine/dtm_zelmi.h"
#include "panel/logic/dtm_zelmi_source.h"
#include "panel/logic/web_graph_launch.h"
#include "platform/recording_shell.h"
#include "server/demo_data.h"
#include "session/application.h"
#include "web/indicator_pages.h"
#include "web/panel_rows.h"

namespace quorix::testing {

std::string HttpReply::Header(const std::string& name) const {
  // Names match by exact case here, and a repeated header yields just one of its values.
  const auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

void WebTest::SetUp() {
  ServerTest::SetUp();
  StartDemoServer();
  ListenerOptions options;
  // Port 0 lets the system pick a free port; Start returns the real one, which the address stored
  // below needs.
  options.port = 0;
  options.web = IndicatorPages(*server_);
  web_ = std::make_unique<Listener>(*server_, options);
  webPort_ = web_->Start();
  Exec("UPDATE GN_PROGR SET RUT_PROG = ? WHERE COD_PROG = 'QCardo'",
       {Variant("http://127.0.0.1:" + std::to_string(webPort_) + "/qcardo/indicadores?K=")});
}

void WebTest::TearDown() {
  // The listener was built on *server_, so it goes before the base fixture's teardown.
  web_.reset();
  ServerTest::TearDown();
}

std::unique_ptr<IAppServer> WebTest::Desktop(const std::string& user, int company) {
  std::unique_ptr<IAppServer> client = Connect();
  EXPECT_EQ(Login(*client, user, DemoOptions().password, company), 0);
  return client;
}

std::string WebTest::Launch(IAppServer& desktop, const std::string& indicator,
                            const std::string& user, int company) {
  RecordingShell shell;
  xpBtnGrafClick(desktop, {user, DemoOptions().password, std::to_string(company), "C"}, indicator,
                 shell);
  EXPECT_EQ(shell.Opened().size(), 1u);
  return shell.Opened().empty() ? std::string() : shell.Opened()[0];
}

HttpReply WebTest::Get(const std::string& target, const std::string& cookie) {
  std::string path = target;
  const std::string origin = "http://127.0.0.1:" + std::to_string(webPort_);
  // A launched address loses its origin and keeps "/qcardo/indicadores?K=..."; a bare path passes
  // unchanged.
  if (path.rfind(origin, 0) == 0) path = path.substr(origin.size());
  httplib::Client http("127.0.0.1", webPort_);
  httplib::Headers headers;
  if (!cookie.empty()) headers.emplace("Cookie", cookie);
  const auto res = http.Get(path, headers);
  HttpReply reply;
  // No answer at all leaves status 0, which no HTTP reply carries.
  if (!res) return reply;
  reply.status = res->status;
  for (const auto& [name, value] : res->headers) reply.headers.emplace(name, value);
  reply.body = res->body;
  return reply;
}

std::string WebTest::SignIn(const std::string& address) {
  const HttpReply reply = Get(address);
  EXPECT_EQ(reply.status, 303) << reply.body;
  const std::string set = reply.Header("Set-Cookie");
  // "qcardo=abc; Path=/" gives "qcardo=abc"; without a ';' find returns npos and the whole value
  // stays.
  return set.substr(0, set.find(';'));
}

std::vector<std::vector<std::string>> WebTest::PanelOf(const std::string& user, int company,
                                                       bool online) {
  TApplication app;
  app.SetTag(company);
  TDtmZelmi dtm(SessionReaders{[&app] { return app.Tag(); }, [user] { return user; }});
  // Set before AppServer() is first used, so the login travels over the test's connection.
  dtm.DCOMCnction().SetTransport([this](const SDCOMConnection&) { return Connect(); });
  EXPECT_EQ(Login(dtm.DCOMCnction().AppServer(), user, DemoOptions().password, company), 0);
  DtmZelmiPanelSource source(dtm, app, "QZelmi", [online](int index) {
    return index == 4 && online ? std::string("ONLINE") : std::string();
  });
  std::vector<std::vector<std::string>> rows;
  for (const FilaGrilla& fila : LoadPanelGrid(source).filas) rows.push_back(PanelFields(fila));
  return rows;
}

std::vector<std::vector<std::string>> WebTest::TableOf(const std::string& html) {
  return PanelTableOf(html);
}

}  // namespace quorix::testing
