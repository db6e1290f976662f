#include "server/request_replies.h"

#include "platform/error.h"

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
  // the last one: the answer of the session's earlier write gives way. The same id recorded
  // already (by another server meanwhile) changes nothing, and the write is refused.
  const int64_t changed = db.ExecuteOwn(
      "INSERT INTO QZ_PETIC (ID_SESI, IDE_PETI, RES_PETI, FEC_PETI) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (ID_SESI) DO UPDATE SET IDE_PETI = excluded.IDE_PETI, "
      "RES_PETI = excluded.RES_PETI, FEC_PETI = excluded.FEC_PETI "
      "WHERE QZ_PETIC.IDE_PETI <> excluded.IDE_PETI",
      {Variant(static_cast<long long>(session)), Variant(id),
       Variant(Blob{std::vector<uint8_t>(reply.begin(), reply.end())}), Variant(now)});
  if (changed != 1) throw Error("La petición " + id + " ya se aplicó");
}

}  // namespace quorix
