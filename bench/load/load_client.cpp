#include "load_client.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "load_database.h"
#include "platform/date_time.h"
#include "platform/error.h"

namespace quorix::load {

void LogIn(IAppServer& server, const std::string& kind) {
  std::vector<Variant> args = {
      VarArrayOf({Variant("load"), Variant(LoadDatabase::kUser), Variant(LoadDatabase::kPassword),
                  Variant("D"), Variant(1), Variant("QZelmi"), Variant("127.0.0.1"),
                  Variant(kind)}),
      Variant(VariantArray(0, -1)), Variant(std::string())};
  const Variant code = server.CallMethod("ProgramLogin", args);
  if (code.AsInteger() != 0) throw Error("load login refused: " + VarToStr(args[2]));
}

std::unique_ptr<NetworkAppServer> LoggedIn(const std::string& address, NetworkOptions options) {
  auto client = std::make_unique<NetworkAppServer>(address, std::move(options));
  LogIn(*client, "DCOM");
  return client;
}

Delta Inserts(const DataPacket& shape, const std::string& form, int number) {
  Delta delta;
  delta.fields = shape.fields;
  delta.keyFields = shape.keyFields;
  for (int r = 0; r < kDeltaRows; ++r) {
    DeltaRecord rec;
    rec.kind = UpdateKind::Insert;
    for (const FieldDef& f : shape.fields) {
      const std::string& n = f.name;
      Variant v = Variant::Null();
      if (n == "FOR_DREP")
        v = Variant(form);
      else if (n == "RMT_DREP")
        v = Variant(number * 100 + r);
      else if (n == "NOM_DREP")
        v = Variant("delta " + std::to_string(number));
      else if (n == "RUT_DREP")
        v = Variant("row " + std::to_string(r));
      else if (n == "ACT_USUA")
        v = Variant(LoadDatabase::kUser);
      else if (n == "ACT_HORA")
        v = Variant(EncodeDate(2024, 12, 15));
      else if (n == "ACT_ESTA")
        v = Variant("A");
      rec.newValues.push_back(v);
    }
    delta.records.push_back(std::move(rec));
  }
  return delta;
}

size_t OpenHistory(IAppServer& server) {
  return server.GetRecords(LoadDatabase::kProvider, LoadDatabase::kOpen, {}).rows.size();
}

double Latencies::Percentile(double p) {
  if (us_.empty()) return 0;
  if (!sorted_) {
    std::sort(us_.begin(), us_.end());
    sorted_ = true;
  }
  // Nearest rank, rounded up: of 10 samples p = 95 gives rank 10, index 9, and p = 50 gives index
  // 4. Rank 0 maps to the smallest.
  const size_t i = static_cast<size_t>(std::ceil(p / 100.0 * us_.size()));
  return us_[std::min(us_.size() - 1, i == 0 ? 0 : i - 1)];
}

double NowUs() {
  return std::chrono::duration<double, std::micro>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace quorix::load
