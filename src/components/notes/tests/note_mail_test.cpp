/*
 * Checks the text of a note's mail and the refusal to build a mail around an unreadable
 * attachment, with contents filled by hand and no server.
 */
#include "components/notes/note_mail.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace quorix {
namespace {

TEST(NoteMail, TheBodyListsOnlyWhatTheNoteHasEachLineStartedByACarriageReturn) {
  NoteMailContent n;
  n.topic = "Tema";
  // The topic is no part of the body, which is left with its opening carriage return.
  EXPECT_EQ(NoteMailBody(n), "\r");
  n.priority = "2";
  n.lines[1] = "dos";
  n.lines[4] = "";
  n.text = "libre";
  n.files = {{"/datos/a b.pdf", "el pdf"}};
  EXPECT_EQ(NoteMailBody(n),
            "\rPrioridad: Baja\r\r2: dos\r5: \rTexto: \rlibre\rArchivo: a b.pdf\rel pdf");
  EXPECT_EQ(PriorityName("0"), "Alta");
  EXPECT_EQ(PriorityName("1"), "Media");
  EXPECT_EQ(PriorityName("x"), "");
}

TEST(NoteMail, AFileThatCannotBeReadStopsTheMailAndIsNamed) {
  NoteMailContent n;
  n.topic = "Tema";
  n.files = {{"/no/existe/informe.pdf", ""}};
  try {
    NoteMail(n, {"a@b.co", "A"}, {"c@d.co", ""});
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("/no/existe/informe.pdf"), std::string::npos);
  }
}

}  // namespace
}  // namespace quorix
