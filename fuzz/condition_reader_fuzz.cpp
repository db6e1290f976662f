// Feeds arbitrary bytes to the condition reader (the first byte picks the shape). A refused text
// must carry its message; an accepted one must re-read to the same tokens, cover the text with
// its tokens and blanks, hold only allowed names, and make with its column one SELECT that the
// server's statement rules read as such, over the one table, without parameters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "components/qbe/condition_reader.h"
#include "fuzz_check.h"
#include "server/statement_policy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorix;
  if (size == 0) return 0;
  static const ConditionReader reader({"COD_EMPL", "NOM_EMPL", "E.FEC_NACI"}, {"NM_CONTR"});
  const ConditionShape shape = data[0] % 2 ? ConditionShape::AfterColumn : ConditionShape::Whole;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<ConditionToken> tokens;
  try {
    tokens = reader.Read(text, shape, "F");
  } catch (const ConditionError& e) {
    Check(e.Field() == "F" && std::string_view(e.what()).find("\"F\"") != std::string_view::npos);
    return 0;
  }
  Check(!tokens.empty());
  // The tokens and blanks are the whole text.
  size_t at = 0;
  for (const ConditionToken& t : tokens) {
    Check(t.offset >= at && text.compare(t.offset, t.text.size(), t.text) == 0);
    for (size_t i = at; i < t.offset; ++i)
      Check(text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n');
    at = t.offset + t.text.size();
    if (t.kind == ConditionTokenKind::Column) Check(reader.AllowsColumn(t.text));
    if (t.kind != ConditionTokenKind::Text) {
      Check(t.text.find_first_of(";'\"\\:?") == std::string::npos);
      Check(t.text.find("--") == std::string::npos && t.text.find("/*") == std::string::npos);
    }
  }
  for (size_t i = at; i < text.size(); ++i)
    Check(text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n');
  // Re-reading the tokens gives the same tokens (the blanks between them may make the text
  // longer than a condition may be; then there is nothing to re-read).
  Check(text.size() <= ConditionReader::kMaxLength);
  const std::string again = ConditionText(tokens);
  if (again.size() <= ConditionReader::kMaxLength) Check(reader.Read(again, shape, "F") == tokens);
  // The server reads the statement as one SELECT over the one table.
  const std::string where =
      shape == ConditionShape::Whole ? "(" + text + ")" : "(COD_EMPL " + text + ")";
  const ClientStatement st =
      ParseClientStatement("SELECT * FROM T WHERE COD_EMPR = 1 AND " + where);
  Check(st.kind == StatementKind::Select && st.params.empty() && st.tables.size() == 1 &&
        st.tables[0] == "T");
  return 0;
}
