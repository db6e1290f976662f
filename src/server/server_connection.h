#pragma once
// ServerConnection: one client connection of the application server, bound to its own session.
// It implements IAppServer: dataset opens and applies go to the providers, method calls to the
// server methods by name. Calls on one connection run one at a time.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/app_server.h"
#include "server/app_server.h"
#include "server/lru_cache.h"
#include "server/session.h"
#include "server/statement_policy.h"

namespace quorix {

class ServerConnection final : public IAppServer {
 public:
  explicit ServerConnection(ApplicationServer& server);
  // Ends the session: its snapshot rows are removed.
  ~ServerConnection() override;

  DataPacket GetRecords(const std::string& provider, const std::string& commandText,
                        const std::vector<ParamValue>& params) override;
  std::vector<UpdateError> ApplyUpdates(const std::string& provider, const std::string& commandText,
                                        const Delta& delta, int maxErrors) override;
  Variant CallMethod(const std::string& method, std::vector<Variant>& args) override;

  // For the methods and providers.
  ApplicationServer& Server() { return server_; }
  // The live session; throws Error when there is none or it has been idle too long.
  Session& RequireSession();
  bool HasSession() const { return session_.has_value(); }
  // True while the session exists and has not been idle too long.
  bool IsSessionLive();
  // Replaces the session (ending the previous one).
  void StartSession(Session session);
  // Brings the session up to date with QZ_SESION, where another server on the same database may
  // have changed it since this connection last served it (a company change, its last use, its
  // last write) or ended it: false when it has ended meanwhile, and the connection lets go of it.
  bool Refresh();
  void EndSession();
  // Lets go of the session without ending it (the server stops): its last use is written down,
  // so that the next server resumes it.
  void Suspend();
  // Writes the hash of the token the session's network client presents.
  void RecordToken(const std::string& token);
  // The answer recorded for the write being served (its requestId), if it was applied already.
  std::optional<std::string> RecordedReply();
  // Records `reply` as the answer of the write being served, on its connection `db` inside its
  // transaction; nothing when the request carries no id.
  void RecordReply(Database& db, const std::string& reply);
  // The client statement read from `text`, kept for the next request with the same text.
  // Throws what ParseClientStatement and RequireClientNames throw.
  std::shared_ptr<const ClientStatement> Parsed(const std::string& text);
  // The session, or null before the login.
  const Session* CurrentSession() const { return session_ ? &*session_ : nullptr; }
  // Lets go of what the connection keeps to answer faster (read statements), as for a session
  // that has not been used for a while.
  void ReleaseMemory();
  // How long the session has not been used.
  std::chrono::steady_clock::duration IdleFor();
  // Connection kind and server name given by "Set_Appserver" before the login.
  std::string connectionKind;
  std::string serverName;
  // The client's network address as the listener saw it; "in-process" over the bridge.
  std::string peerAddress = "in-process";
  // The id the client gave the request being served (empty: none); a write with an id applies
  // once.
  std::string requestId;

 private:
  ApplicationServer& server_;
  std::optional<Session> session_;
  // The statements of one session's requests: a few hundred of ordinary length.
  static constexpr size_t kParsedCapacity = 256;
  static constexpr size_t kParsedBytes = 1u << 20;
  LruCache<std::shared_ptr<const ClientStatement>> parsed_{kParsedCapacity, kParsedBytes};
  std::mutex mutex_;
  // Runs one request, logging it when it fails or is slow.
  template <class Body>
  auto Observed(const std::string& request, const std::string& statement, Body&& body);
};

}  // namespace quorix
