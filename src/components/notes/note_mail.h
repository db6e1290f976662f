#pragma once
// The mail that tells a note's alternate user about the note: the topic as subject, then the
// alert date, the priority, the five lines, the free text and the list of attached files.

#include <optional>
#include <string>
#include <vector>

#include "components/mail/mail_message.h"
#include "platform/date_time.h"

namespace quorix {

struct NoteMailContent {
  std::string topic;                    // TEM_NOTA
  std::optional<TDateTime> alertDate;   // FEC_ALER
  std::string priority;                 // PRI_ALER: "0", "1", "2" or empty
  std::optional<std::string> lines[5];  // DES_NOT1 .. DES_NOT5
  std::string text;                     // LIT_NOTA
  struct File {
    std::string path;         // RUT_FILE
    std::string description;  // DES_FILE
  };
  std::vector<File> files;
};

// "Alta", "Media", "Baja" for "0", "1", "2"; "" for anything else.
std::string PriorityName(const std::string& code);

// The body: each line started by a carriage return ("\rFecha: ...", "\rPrioridad: ...", an empty
// line, "\r1: ..." for every line that is set, "\rTexto: \r" and the text when there is one),
// followed by "\rArchivo: <file name>\r<description>" for every file.
std::string NoteMailBody(const NoteMailContent& note);

// The message from `from` to `to`; every file is read from its path and attached under its file
// name. Throws Error naming the file when one cannot be read.
MailMessage NoteMail(const NoteMailContent& note, const MailAddress& from, const MailAddress& to);

}  // namespace quorix
