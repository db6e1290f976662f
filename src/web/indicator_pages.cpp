#include "web/indicator_pages.h"

#include <array>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

#include "panel/logic/web_graph_launch.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/url_scramble.h"
#include "server/app_server.h"
#include "server/database.h"
#include "server/web_sign_in.h"
#include "web/panel_page.h"
#include "web/web_style.h"

namespace quorix {

namespace {

// No script at all, nothing from elsewhere, never inside a frame.
const char* const kPolicy =
    "default-src 'none'; style-src 'self'; img-src 'self'; script-src 'none'; "
    "base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

WebAnswer Answer(int status, std::string body) {
  WebAnswer a;
  a.status = status;
  a.body = std::move(body);
  a.headers = {{"Content-Security-Policy", kPolicy},
               {"X-Frame-Options", "DENY"},
               {"X-Content-Type-Options", "nosniff"},
               {"Referrer-Policy", "no-referrer"},
               {"Cache-Control", "no-store"}};
  return a;
}

// The value of cookie `name` in a Cookie header.
std::string CookieValue(const std::string& header, const std::string& name) {
  size_t at = 0;
  while (at < header.size()) {
    size_t end = header.find(';', at);
    if (end == std::string::npos) end = header.size();
    const std::string item = Trim(header.substr(at, end - at));
    if (item.rfind(name + "=", 0) == 0) return item.substr(name.size() + 1);
    at = end + 1;
  }
  return {};
}

int Number(const std::map<std::string, std::string>& query, const char* key, int fallback) {
  const auto it = query.find(key);
  if (it == query.end() || it->second.empty() || it->second.size() > 9) return fallback;
  for (char c : it->second)
    if (c < '0' || c > '9') return fallback;
  return std::stoi(it->second);
}

std::string Text(const std::map<std::string, std::string>& query, const char* key) {
  const auto it = query.find(key);
  return it == query.end() ? std::string() : it->second;
}

// The token and the selection of the unscrambled parameter: "QZT=<token>&\"SQL<code>\"", the
// code followed by ";L" when the panel showed the online values.
struct Launch {
  std::string token;
  std::string indicator;
  bool online = false;
};
Launch ReadLaunch(const std::string& plain) {
  Launch l;
  const std::string key = std::string(kWebTokenKey) + "=";
  if (const size_t at = plain.find(key); at != std::string::npos) {
    const size_t from = at + key.size();
    const size_t end = plain.find_first_of("& \"", from);
    l.token = plain.substr(from, end == std::string::npos ? std::string::npos : end - from);
  }
  if (const size_t at = plain.find("\"SQL"); at != std::string::npos) {
    const size_t end = plain.find('"', at + 4);
    l.indicator =
        Trim(plain.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4));
    const std::string mark = kSeleccionEnLinea;
    if (l.indicator.size() >= mark.size() &&
        l.indicator.compare(l.indicator.size() - mark.size(), mark.size(), mark) == 0) {
      l.online = true;
      l.indicator = Trim(l.indicator.substr(0, l.indicator.size() - mark.size()));
    }
  }
  return l;
}

class Pages {
 public:
  explicit Pages(ApplicationServer& server) : server_(server) {}

  WebAnswer operator()(const WebRequest& request) {
    try {
      return Serve(request);
    } catch (const std::exception& e) {
      Log(LogLevel::Error, "web-failed", {{"path", request.path}, {"message", e.what()}});
      return Answer(500, MessagePage(TextsFor(1).failed, TextsFor(1)));
    }
  }

 private:
  WebAnswer Serve(const WebRequest& request) {
    if (request.path == "/qcardo/estilo.css") {
      WebAnswer a = Answer(200, kWebStyle);
      a.contentType = "text/css; charset=utf-8";
      return a;
    }
    if (request.path != "/qcardo/indicadores")
      return Answer(404, MessagePage(TextsFor(1).notFound, TextsFor(1)));
    if (request.query.count("K")) return SignIn(request);
    const std::optional<WebSignIn> who =
        FindWebSignIn(server_, CookieValue(request.cookie, kWebCookie));
    if (!who) return Answer(403, MessagePage(TextsFor(1).openAgain, TextsFor(1)));
    // A user's statements at once are few (the server's share per user): the pages of one sign-in
    // are worked out one after the other, a browser's requests sent together waiting their turn.
    std::lock_guard turn((*turns_)[static_cast<uint64_t>(who->session) % kTurns]);
    const WebTexts& texts = TextsFor(Language(who->user));
    const int company = Number(request.query, "empresa", who->company);
    const std::optional<Session> session = WebSession(server_, *who, company);
    if (!session) return Answer(403, MessagePage(texts.noCompany, texts));
    PanelPageData data;
    data.company = company;
    data.online = Text(request.query, "modo") == "linea";
    data.companies = Companies(*session);
    data.grid = LoadPanelGrid(server_, *session, data.online);
    const std::string indicator = Text(request.query, "indicador");
    if (!indicator.empty())
      data.detail = LoadIndicatorDetail(server_, *session, data.grid, indicator);
    return Answer(200, PanelPage(data, texts));
  }

  // Trades the address's token for the cookie and sends the browser on without it.
  WebAnswer SignIn(const WebRequest& request) {
    Launch launch;
    try {
      launch = ReadLaunch(DesencriptarURL(request.query.at("K")));
    } catch (const Error&) {
      // Not a parameter of the panel: no token.
    }
    const std::optional<TradedToken> traded = TradeWebToken(server_, launch.token);
    if (!traded) {
      Log(LogLevel::Warning, "web-token-refused", {});
      return Answer(403, MessagePage(TextsFor(1).openAgain, TextsFor(1)));
    }
    Log(LogLevel::Info, "web-sign-in",
        {{"user", traded->who.user}, {"session", std::to_string(traded->who.session)}});
    WebAnswer a = Answer(303, {});
    a.headers.emplace_back("Location",
                           PanelAddress(traded->who.company, launch.online, launch.indicator));
    a.headers.emplace_back("Set-Cookie", std::string(kWebCookie) + "=" + traded->cookie +
                                             "; Path=/qcardo/; HttpOnly; SameSite=Strict" +
                                             (request.tls ? "; Secure" : ""));
    return a;
  }

  int Language(const std::string& user) {
    ConnectionPool::Lease db = server_.Pool().Acquire();
    const QueryResult r = db->Query(
        "SELECT COD_LANG FROM GN_USUAR WHERE UPPER(COD_USUA) = UPPER(?)", {Variant(user)});
    return r.rows.empty() || r.rows[0][0].IsNull() ? 1 : static_cast<int>(r.rows[0][0].AsInt64());
  }

  std::vector<std::pair<int, std::string>> Companies(const Session& session) {
    ConnectionPool::Lease db = server_.Pool().Acquire();
    std::vector<std::pair<int, std::string>> out;
    for (const auto& row :
         db->Query("SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE ORDER BY COD_EMPR").rows) {
      const int code = static_cast<int>(row[0].AsInt64());
      if (session.MayUseCompany(code)) out.emplace_back(code, Trim(VarToStr(row[1])));
    }
    return out;
  }

  ApplicationServer& server_;
  static constexpr size_t kTurns = 64;
  // Shared by the copies the listener keeps of the pages.
  std::shared_ptr<std::array<std::mutex, kTurns>> turns_ =
      std::make_shared<std::array<std::mutex, kTurns>>();
};

}  // namespace

WebPages IndicatorPages(ApplicationServer& server) { return Pages(server); }

}  // namespace quorix
