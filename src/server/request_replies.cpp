#include "server/request_replies.h"

namespace quorix {

std::optional<std::string> FindReply(Database& db, int64_t session, const std::string& id) {
  const QueryResult r = db.Query("SELECT RES_PETI FROM QZ_PETIC WHERE ID_SESI = ? AND IDE_PETI = ?",
                                 {Variant(static_cast<long long>(session)), Variant(id)});
  if (r.rows.empty() || r.rows[0][0].Type() != VarType::Blob) return std::nullopt;
  const std::vector<uint8_t>& bytes = r.rows[0][0].AsBlob().bytes;
  return std::string(bytes.begin(), bytes.end());
}

void RecordReply(Database& db, int64_t session, const std::string& id, const std::string& reply,
                 TDateTime now) {
  // A client sends its next request once the last one has been answered, and sends again only
  // the last one: the answers of the session's earlier writes are of no more use.
  db.ExecuteOwn("DELETE FROM QZ_PETIC WHERE ID_SESI = ? AND IDE_PETI <> ?",
                {Variant(static_cast<long long>(session)), Variant(id)});
  db.ExecuteOwn("INSERT INTO QZ_PETIC (ID_SESI, IDE_PETI, RES_PETI, FEC_PETI) VALUES (?, ?, ?, ?)",
                {Variant(static_cast<long long>(session)), Variant(id),
                 Variant(Blob{std::vector<uint8_t>(reply.begin(), reply.end())}), Variant(now)});
}

}  // namespace quorix
