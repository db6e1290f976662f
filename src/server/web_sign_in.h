#pragma once
// The sign-in of the indicator web pages. A desktop session asking for QCardo's web address gets
// a one-time token inside the address; the page trades it once for a cookie that stands for the
// same user while that desktop session lives. Both are random, kept only as hashes, and never
// written to the log.

#include <cstdint>
#include <optional>
#include <string>

#include "server/session.h"

namespace quorix {

class ApplicationServer;

// Who a token or a cookie stands for: the desktop session, its user and the company it was in.
struct WebSignIn {
  int64_t session = 0;
  std::string user;
  int company = 0;
};

// The name of the token in the address's unscrambled parameter ("QZT=<token>").
inline constexpr const char* kWebTokenKey = "QZT";

// How long a token may wait for its page.
inline constexpr int kWebTokenSeconds = 120;

// A new token (256 random bits, hexadecimal) for the session, valid kWebTokenSeconds. Throws
// DatabaseError.
std::string IssueWebToken(ApplicationServer& server, const Session& session);

// A cookie and who it stands for, traded for a token that was issued, is used for the first
// time, has not expired and whose desktop session still lives; nothing otherwise. The token is
// spent either way. Throws DatabaseError.
struct TradedToken {
  std::string cookie;
  WebSignIn who;
};
std::optional<TradedToken> TradeWebToken(ApplicationServer& server, const std::string& token);

// Who the cookie stands for while its desktop session lives; nothing otherwise. Throws
// DatabaseError.
std::optional<WebSignIn> FindWebSignIn(ApplicationServer& server, const std::string& cookie);

// A server session for the pages of the sign-in in `company`, with the user's rights as they
// stand now in GN_UEMPR; nothing when the user has no right to that company any more. Throws
// DatabaseError.
std::optional<Session> WebSession(ApplicationServer& server, const WebSignIn& who, int company);

}  // namespace quorix
