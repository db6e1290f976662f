#pragma once
// Dataset opens and applies for a client connection: the statement policy, parameter binding,
// field definitions and the parameterised changes of a delta in one transaction.

#include <functional>
#include <string>
#include <vector>

#include "data/data_packet.h"
#include "server/database.h"
#include "server/statement_policy.h"

namespace quorix {

class ServerConnection;
struct ServerSettings;
struct Session;

// Opens a provider's dataset. Throws Error when the provider, the statement or a parameter is
// refused, DatabaseError when the statement fails.
DataPacket OpenDataset(ServerConnection& connection, const std::string& provider,
                       const std::string& commandText, const std::vector<ParamValue>& params);
// Applies a delta to the provider's main table (see IAppServer::ApplyUpdates).
std::vector<UpdateError> ApplyDelta(ServerConnection& connection, const std::string& provider,
                                    const std::string& commandText, const Delta& delta,
                                    int maxErrors);

// The values of a statement's markers, asked by name from `lookup`; throws Error naming the
// first parameter it does not know.
std::vector<Variant> BindParams(
    const ClientStatement& statement,
    const std::function<bool(const std::string& name, Variant& value)>& lookup);
// Runs a client SELECT read-only on a client connection, for the session (its snapshot rows
// and its companies).
QueryResult RunClientQuery(Database& db, const Session& session, const ClientStatement& statement,
                           const std::vector<Variant>& values);
// The text of a client change statement as a client connection runs it: on SQLite a change of
// a company table names the table in the main schema, past the connection's company view, and
// an update or delete holds the condition of the session's companies before its own, so that
// its WHERE and SET see no row of another company.
std::string ClientChangeSql(const ClientStatement& statement, Dialect::Kind dialect);

// Replaces every sealed secret of the result by its plain text when it belongs to `user`, and by
// Null otherwise.
void OpenSecrets(QueryResult& result, const ServerSettings& settings, const std::string& user);

}  // namespace quorix
