/*
 * Turns failures, request times and connection targets into text for the log. The exception's type
 * decides whether a failure counts as a refusal or a database failure, which sets both level and
 * event name. A RequestTimer measures a request by its own lifetime, so it has to live as long as
 * the work it times.
 */
#include "server/request_log.h"

#include <regex>

#include "platform/error.h"
#include "platform/log.h"
#include "server/engine_error.h"
#include "server/session.h"

namespace quorix {

namespace {

// Long statements are cut in the log; the start names the tables and the kind.
std::string_view Shortened(std::string_view statement) {
  // The result is a view into the caller's text, not a copy: of 2500 bytes the first 2000 are
  // shown.
  constexpr size_t kMax = 2000;
  return statement.size() > kMax ? statement.substr(0, kMax) : statement;
}

}  // namespace

void LogFailedRequest(const Session* session, std::string_view request,
                      const std::exception& failure, std::string_view statement) {
  const auto* error = dynamic_cast<const Error*>(&failure);
  // The caller's statement wins; the error's own one fills in only when none was passed.
  if (statement.empty() && error) statement = error->Statement();
  // An exception that is not an Error, such as std::bad_alloc, is no refusal by a rule, so it is
  // logged at error level too.
  const bool database = dynamic_cast<const DatabaseError*>(&failure) != nullptr || !error;
  const std::string user = session ? session->user : std::string();
  const std::string company = session ? std::to_string(session->company) : std::string();
  const LogLevel level = database ? LogLevel::Error : LogLevel::Warning;
  const char* event = database ? "request-failed" : "request-refused";
  // What the engine itself said, which the client is never told.
  if (const auto* engine = dynamic_cast<const EngineError*>(&failure)) {
    Log(level, event,
        {{"user", user},
         {"company", company},
         {"request", request},
         {"message", failure.what()},
         {"engine", engine->Fault().text},
         {"statement", Shortened(statement)}});
    return;
  }
  Log(level, event,
      {{"user", user},
       {"company", company},
       {"request", request},
       {"message", failure.what()},
       {"statement", Shortened(statement)}});
}

RequestTimer::RequestTimer(std::string request, int slowMs)
    : request_(std::move(request)), slowMs_(slowMs) {}

RequestTimer::~RequestTimer() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start_)
                      .count();
  // The threshold itself counts: with slowMs 500 a request of 500 ms is slow and one of 499 is
  // not.
  const bool slow = slowMs_ > 0 && ms >= slowMs_;
  if (!slow && !LogEnabled(LogLevel::Debug)) return;
  const std::string took = std::to_string(ms);
  Log(slow ? LogLevel::Warning : LogLevel::Debug, slow ? "request-slow" : "request",
      {{"user", user_}, {"request", request_}, {"ms", took}});
}

std::string RedactTarget(const std::string& target) {
  // The password runs to the last @ before a slash, ? or #, so one that holds an @ is masked
  // whole.
  static const std::regex url(R"(^(postgres(?:ql)?://[^:/@?#]*):[^/?#]*@)", std::regex::icase);
  // The quoted form is tried first, because a quoted value may hold spaces and escaped quotes.
  static const std::regex item(R"((^|\s)password\s*=\s*('(?:[^'\\]|\\.)*'|\S*))",
                               std::regex::icase);
  std::string out = std::regex_replace(target, url, "$1:***@");
  out = std::regex_replace(out, item, "$1password=***");
  // A password given as a query parameter of the URL.
  static const std::regex query(R"(([?&]password=)[^&]*)", std::regex::icase);
  return std::regex_replace(out, query, "$1***");
}

}  // namespace quorix
