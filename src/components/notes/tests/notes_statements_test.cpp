/*
 * Checks the statement texts and LikeValue as plain strings, with no database involved.
 */
#include "components/notes/notes_statements.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace quorix {
namespace {

TEST(NotesStatements, LikeValuesMatchOnlyThemselves) {
  EXPECT_EQ(LikeValue("FRM_EMPLE"), "FRM\\_EMPLE");
  EXPECT_EQ(LikeValue("50%\\x"), "50\\%\\\\x");
  EXPECT_EQ(LikeValue("Núñez"), "Núñez");
}

// Takes each parameter after a LIKE up to the next blank or parenthesis and expects the 11
// characters of the escape clause right there.
TEST(NotesStatements, EveryLikeOfAParameterEscapesAndNoValueIsSpliced) {
  for (const std::string& sql : {SqlExisteNotas(false), SqlExisteNotas(true), SqlListaNotas(false),
                                 SqlListaNotas(true), SqlNotaUnica()}) {
    const std::string upper = UpperCase(sql);
    size_t pos = 0, likes = 0;
    while ((pos = upper.find("LIKE :", pos)) != std::string::npos) {
      const size_t end = upper.find_first_of(" )", pos + 6);
      EXPECT_EQ(upper.substr(end, 11), " ESCAPE '\\'") << sql;
      pos = end;
      ++likes;
    }
    EXPECT_GT(likes, 0u) << sql;
  }
  // The loop looks for "LIKE :", which misses a parameter inside UPPER, so that form is checked by
  // itself.
  EXPECT_NE(SqlExisteNotas(true).find("LIKE UPPER(:P_CAM_NOTA) ESCAPE '\\'"), std::string::npos);
  EXPECT_NE(SqlExisteNotas(false).find("OR (TIP_ALER LIKE 'G' \r\n"), std::string::npos);
  EXPECT_NE(SqlListaNotas(true).find("OR (UPPER(TIP_ALER) = :PST_TIP_ALER"), std::string::npos);
  EXPECT_EQ(SqlVerNota().find("LIKE"), std::string::npos);
}

}  // namespace
}  // namespace quorix
