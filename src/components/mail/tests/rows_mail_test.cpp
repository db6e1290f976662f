/*
 * Fixes the exact text that one data packet gives as CSV and as a table. Both tests share three
 * rows that hold a comma, quotes, a leading equals sign, a line break, a negative number and a
 * null.
 */
#include "components/mail/rows_mail.h"

#include <gtest/gtest.h>

namespace quorix {
namespace {

DataPacket Sample() {
  DataPacket p;
  p.fields = {{"CODIGO", FieldType::Integer, 0, false, false},
              {"NOMBRE", FieldType::String, 40, false, false},
              {"SALDO", FieldType::Float, 0, false, false}};
  p.rows = {{Variant(1), Variant("Núñez, María"), Variant(-5.5)},
            {Variant(2), Variant("=HYPERLINK(\"x\")"), Variant(3.0)},
            {Variant(3), Variant("dos\r\nlíneas"), Variant::Null()}};
  return p;
}

TEST(RowsMail, CsvQuotesSeparatorsAndDefusesFormulasInTextOnly) {
  // The first three bytes are the UTF-8 byte order mark. The number -5.5 gets no apostrophe
  // although it starts with a minus.
  EXPECT_EQ(RowsCsv(Sample()), "\xEF\xBB\xBF"
                               "CODIGO,NOMBRE,SALDO\r\n"
                               "1,\"Núñez, María\",-5.5\r\n"
                               "2,\"'=HYPERLINK(\"\"x\"\")\",3\r\n"
                               "3,\"dos\r\nlíneas\",\r\n");
}

TEST(RowsMail, TheTableAlignsColumnsCountingLettersAndSaysHowManyRowsThereAre) {
  // The formula text sets the width of 15. "Núñez, María" has 12 letters but 15 bytes, so counting
  // bytes would leave out its three blanks of padding.
  const std::string table = RowsTable(Sample(), 2);
  EXPECT_EQ(table, "CODIGO | NOMBRE          | SALDO\r\n"
                   "-------+-----------------+------\r\n"
                   "1      | Núñez, María    | -5.5\r\n"
                   "2      | =HYPERLINK(\"x\") | 3\r\n"
                   "... (3 registros en total)\r\n");
}

}  // namespace
}  // namespace quorix
