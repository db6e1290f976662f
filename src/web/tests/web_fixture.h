#pragma once
// The demo on the real server with its listener serving the indicator pages, a desktop session
// of the demo user, and the panel's real "Ver Indicadores" launch into a recording shell: the
// address a browser would be given.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/listener.h"
#include "testing/test_backend.h"

namespace quorix::testing {

struct HttpReply {
  int status = 0;
  std::multimap<std::string, std::string> headers;
  std::string body;
  std::string Header(const std::string& name) const;
};

class WebTest : public ServerTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A desktop session of `user` in `company`, the panel's connection of the test's transport.
  std::unique_ptr<IAppServer> Desktop(const std::string& user = "DEMO", int company = 1);
  // The address "Ver Indicadores" opens for the session, with `indicator` selected.
  std::string Launch(IAppServer& desktop, const std::string& indicator,
                     const std::string& user = "DEMO", int company = 1);
  // A GET of the web listener, `target` being the address or its path; redirects not followed.
  HttpReply Get(const std::string& target, const std::string& cookie = {});
  // The cookie "qcardo=..." the trade of the address's token sets; fails the test otherwise.
  std::string SignIn(const std::string& address);
  // The panel grid as `qz panel` prints it for the user and company: its twelve fields a row.
  std::vector<std::vector<std::string>> PanelOf(const std::string& user, int company,
                                                bool online = false);
  // The text of every cell of the page's panel table, row by row.
  static std::vector<std::vector<std::string>> TableOf(const std::string& html);

  std::unique_ptr<Listener> web_;
  int webPort_ = 0;
};

}  // namespace quorix::testing
