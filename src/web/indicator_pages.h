#pragma once
// The indicator web pages as the listener serves them (server/web_route.h):
// - /qcardo/indicadores?K=<scrambled>: the address the panel opens. Its parameter carries the
//   one-time token and the selected indicator; the token is traded for a cookie and the browser
//   is sent on to the panel page, without the token in its address.
// - /qcardo/indicadores[?empresa=N][&modo=linea][&indicador=CODE]: the panel page of the
//   cookie's user, checked against the desktop session and the user's rights on every request.
// - /qcardo/estilo.css: the pages' style sheet.
// Every answer forbids scripts, frames and caching.

#include "server/web_route.h"

namespace quorix {

class ApplicationServer;

// The pages over `server`, which must outlive them.
WebPages IndicatorPages(ApplicationServer& server);

// The name of the cookie the pages sign in with.
inline constexpr const char* kWebCookie = "qcardo";

}  // namespace quorix
