/*
 * Turns a note's content into a mail: NoteMail has NoteMailBody compose the text, with the
 * priority wording from PriorityName, then reads each listed file from disk into an attachment.
 * Parts that are not set leave no line in the body, and one unreadable file stops the whole
 * message.
 */
#include "components/notes/note_mail.h"

#include <filesystem>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/format_date.h"

namespace quorix {

std::string PriorityName(const std::string& code) {
  if (code == "0") return "Alta";
  if (code == "1") return "Media";
  if (code == "2") return "Baja";
  return {};
}

std::string NoteMailBody(const NoteMailContent& note) {
  std::string body;
  if (note.alertDate) body += "\rFecha: " + FormatDateTime("c", *note.alertDate);
  const std::string priority = PriorityName(note.priority);
  if (!priority.empty()) body += "\rPrioridad: " + priority;
  // Added even when neither date nor priority was written, so the body is never empty.
  body += "\r";
  for (int i = 0; i < 5; ++i)
    if (note.lines[i]) body += "\r" + std::to_string(i + 1) + ": " + *note.lines[i];
  if (!note.text.empty()) body += "\rTexto: \r" + note.text;
  for (const NoteMailContent::File& f : note.files)
    body +=
        "\rArchivo: " + std::filesystem::path(f.path).filename().string() + "\r" + f.description;
  return body;
}

MailMessage NoteMail(const NoteMailContent& note, const MailAddress& from, const MailAddress& to) {
  MailMessage m;
  m.from = from;
  m.to = {to};
  m.subject = note.topic;
  m.body = NoteMailBody(note);
  for (const NoteMailContent::File& f : note.files) {
    std::optional<std::string> content;
    try {
      content = ReadFileIfExists(f.path);
    } catch (const Error&) {
    }
    // An empty result and an Error from the read both end here, in one message with the path.
    if (!content) throw Error("No se pudo leer el archivo asociado a la nota: " + f.path);
    m.attachments.push_back(
        {std::filesystem::path(f.path).filename().string(), std::move(*content)});
  }
  return m;
}

}  // namespace quorix
