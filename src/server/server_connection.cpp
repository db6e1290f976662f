#include "server/server_connection.h"

#include "data/wire_codec.h"
#include "platform/error.h"
#include "platform/log.h"
#include "server/dataset_service.h"
#include "server/methods/methods.h"
#include "server/request_log.h"
#include "server/request_replies.h"
#include "server/session_store.h"

namespace quorix {

ServerConnection::ServerConnection(ApplicationServer& server) : server_(server) {}

ServerConnection::~ServerConnection() {
  try {
    EndSession();
  } catch (...) {
    // The rows of a session that could not be cleaned up stay until the next purge.
  }
}

Session& ServerConnection::RequireSession() {
  if (!session_) throw Error("No hay una sesión activa: inicie sesión con ProgramLogin");
  const auto now = std::chrono::steady_clock::now();
  const auto idle = std::chrono::duration_cast<std::chrono::minutes>(now - session_->lastUsed);
  if (idle.count() >= server_.Settings().sessionIdleMinutes) {
    EndSession();
    throw Error("La sesión ha expirado: inicie sesión de nuevo");
  }
  session_->lastUsed = now;
  // The session's last use is written down now and then, so that a later login can tell the
  // rows of a client that vanished without ending its session, and a server that resumes the
  // session knows how long it has been idle (to the minute).
  if (now - session_->lastRecorded >= std::chrono::minutes(1)) {
    ConnectionPool::Lease db = server_.Pool().Acquire();
    RecordLastUse(*db, session_->id, server_.RealNow());
    session_->lastRecorded = now;
  }
  return *session_;
}

bool ServerConnection::IsSessionLive() {
  // A connection busy with a call is live; the caller must not wait for the call to end.
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return true;
  if (!session_) return false;
  const auto idle = std::chrono::duration_cast<std::chrono::minutes>(
      std::chrono::steady_clock::now() - session_->lastUsed);
  return idle.count() < server_.Settings().sessionIdleMinutes;
}

void ServerConnection::StartSession(Session session) {
  // The old session has to be closed first, since EndSession takes the id of the rows to clean up
  // from session_, which is overwritten next.
  EndSession();
  session_ = std::move(session);
}

bool ServerConnection::Refresh() {
  std::lock_guard lock(mutex_);
  if (!session_) return true;
  ConnectionPool::Lease db = server_.Pool().Acquire();
  if (RefreshSession(*db, *session_, server_.RealNow())) return true;
  session_.reset();  // whoever ended it removed its rows
  return false;
}

void ServerConnection::EndSession() {
  if (!session_) return;
  const int64_t id = session_->id;
  Log(LogLevel::Info, "logout", {{"user", session_->user}, {"session", std::to_string(id)}});
  session_.reset();
  ConnectionPool::Lease db = server_.Pool().Acquire();
  Transaction tx(*db);
  db->Execute("DELETE FROM IG_HISTT_SES WHERE SES_HIST = ?", {Variant(static_cast<long long>(id))});
  db->Execute("DELETE FROM QZ_PETIC WHERE ID_SESI = ?", {Variant(static_cast<long long>(id))});
  db->Execute("UPDATE QZ_SESION SET FEC_FINA = ? WHERE ID_SESI = ?",
              {Variant(server_.RealNow()), Variant(static_cast<long long>(id))});
  tx.Commit();
}

void ServerConnection::Suspend() {
  std::lock_guard lock(mutex_);
  if (!session_) return;
  const auto idle = std::chrono::steady_clock::now() - session_->lastUsed;
  const double idleDays = std::chrono::duration<double>(idle).count() / 86400.0;
  const int64_t id = session_->id;
  session_.reset();
  ConnectionPool::Lease db = server_.Pool().Acquire();
  RecordLastUse(*db, id, TDateTime(server_.RealNow().Value() - idleDays));
}

void ServerConnection::RecordToken(const std::string& token) {
  if (!session_) return;
  ConnectionPool::Lease db = server_.Pool().Acquire();
  quorix::RecordToken(*db, session_->id, token);
}

std::optional<std::string> ServerConnection::RecordedReply() {
  if (requestId.empty() || !session_) return std::nullopt;
  // A client sends again only its last write: another id is a new write. (Should another server
  // record it meanwhile, the record's key refuses it a second time.)
  if (requestId != session_->lastRequest) return std::nullopt;
  ConnectionPool::Lease db = server_.Pool().Acquire();
  return FindReply(*db, session_->id, requestId);
}

void ServerConnection::RecordReply(Database& db, const std::string& reply) {
  if (requestId.empty() || !session_) return;
  quorix::RecordReply(db, session_->id, requestId, reply, server_.RealNow());
  session_->lastRequest = requestId;
}

void ServerConnection::ReleaseMemory() {
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (lock.owns_lock()) parsed_.Clear();  // a connection busy with a call is not idle
}

std::chrono::steady_clock::duration ServerConnection::IdleFor() {
  std::unique_lock lock(mutex_, std::try_to_lock);
  // A busy connection, or one without a session, reports zero, the same as one used just now.
  if (!lock.owns_lock() || !session_) return {};
  return std::chrono::steady_clock::now() - session_->lastUsed;
}

namespace {

// The memory a read statement holds besides its text.
size_t Weight(const ClientStatement& st) {
  size_t bytes = sizeof st + st.sql.size() + st.target.size() + st.targetRef.size();
  for (const auto* names : {&st.params, &st.tables, &st.functions, &st.declared, &st.qualified})
    for (const std::string& name : *names) bytes += sizeof name + name.size();
  return bytes;
}

}  // namespace

std::shared_ptr<const ClientStatement> ServerConnection::Parsed(const std::string& text) {
  if (const auto* kept = parsed_.Find(text)) return *kept;
  ClientStatement statement = ParseClientStatement(text, server_.DialectKind());
  RequireClientNames(statement);
  auto parsed = std::make_shared<const ClientStatement>(std::move(statement));
  const size_t weight = Weight(*parsed);
  return parsed_.Insert(text, std::move(parsed), weight);
}

template <class Body>
auto ServerConnection::Observed(const std::string& request, const std::string& statement,
                                Body&& body) {
  RequestTimer timer(request, server_.Settings().slowRequestMs);
  if (session_) timer.SetUser(session_->user);
  try {
    return body();
  } catch (const std::exception& e) {
    // The session is asked for again here because the body may have started or ended one since the
    // timer got its user.
    LogFailedRequest(CurrentSession(), request, e, statement);
    throw;
  }
}

DataPacket ServerConnection::GetRecords(const std::string& provider, const std::string& commandText,
                                        const std::vector<ParamValue>& params) {
  std::lock_guard lock(mutex_);
  return Observed("open " + provider, commandText,
                  [&] { return OpenDataset(*this, provider, commandText, params); });
}

std::vector<UpdateError> ServerConnection::ApplyUpdates(const std::string& provider,
                                                        const std::string& commandText,
                                                        const Delta& delta, int maxErrors) {
  std::lock_guard lock(mutex_);
  return Observed("apply " + provider, commandText, [&] {
    RequireSession();
    // A delta applied already is answered as it was then.
    if (const auto recorded = RecordedReply()) return wire::DecodeApplyReply(*recorded);
    return ApplyDelta(*this, provider, commandText, delta, maxErrors);
  });
}

Variant ServerConnection::CallMethod(const std::string& method, std::vector<Variant>& args) {
  std::lock_guard lock(mutex_);
  return Observed(method, {}, [&] {
    const MethodEntry* entry = FindMethod(method);
    if (!entry) throw Error("El servidor de aplicaciones no tiene el método " + method);
    if (entry->needsSession) RequireSession();
    if (entry->appliesOnce)
      if (const auto recorded = RecordedReply()) return wire::DecodeCallReply(*recorded, args);
    return entry->handler(*this, args);
  });
}

}  // namespace quorix
