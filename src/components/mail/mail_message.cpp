/*
 * Turns a MailMessage into one string of MIME text. BuildMimeMessage writes the headers and then
 * picks one of three shapes: text and HTML alternatives, a single text part, or a text part
 * followed by the attachments. Bodies and files go through base64; subject and names go through
 * OneLine and EncodeHeaderWord, so their own line breaks never reach the headers. The caller
 * supplies boundary, date and message id, which are written unchanged.
 */
#include "components/mail/mail_message.h"

#include <algorithm>
#include <cstdio>

#include "platform/base64.h"
#include "platform/error.h"

namespace quorix {

namespace {

bool PrintableAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// A header text on one line: line breaks and tabs become blanks.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return text;
}

// Checks the address before it is written, since a line break or angle bracket in it would alter
// the header around it.
std::string Address(const MailAddress& a) {
  if (!IsMailAddress(a.address)) throw Error("Dirección de correo no válida: " + a.address);
  const std::string plain = OneLine(a.name);
  if (plain.empty()) return "<" + a.address + ">";
  // EncodeHeaderWord returns printable ASCII unchanged, so equality tells the two forms apart: an
  // encoded word must not stand inside quotes, while a plain name with a comma needs them.
  std::string name = EncodeHeaderWord(plain);
  if (name == plain) {
    // A plain name goes in quotes, with quotes and backslashes escaped.
    std::string quoted = "\"";
    for (char c : plain) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    name = quoted + "\"";
  }
  return name + " <" + a.address + ">";
}

// Lines of 76 characters.
std::string WrappedBase64(const std::string& bytes) {
  const std::string b64 = Base64Encode(bytes);
  std::string out;
  // 100 bytes give 136 base64 characters, hence lines of 76 and 60; an empty text gives no line at
  // all.
  for (size_t i = 0; i < b64.size(); i += 76) out += b64.substr(i, 76) + "\r\n";
  return out;
}

// Every line break of the body as "\r\n".
std::string CrLf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += "\r\n";
      // Skips the "\n" of a pair, which would otherwise count as a second break.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

// RFC 2231 parameter value: percent-encoded UTF-8.
std::string ExtendedParameter(const std::string& value) {
  std::string out = "UTF-8''";
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
        c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

std::string FileNameParameters(const std::string& fileName) {
  // A quote or backslash would end or alter the quoted form, so such names take the
  // percent-encoded one, as do names with accents or control characters.
  if (PrintableAscii(fileName) && fileName.find_first_of("\"\\") == std::string::npos)
    return "filename=\"" + fileName + "\"";
  return "filename*=" + ExtendedParameter(fileName);
}

std::string TextPart(const char* type = "plain") {
  return std::string("Content-Type: text/") + type +
         "; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n";
}

}  // namespace

bool IsMailAddress(const std::string& address) {
  const size_t at = address.find('@');
  if (at == std::string::npos || at == 0 || at + 1 == address.size()) return false;
  if (address.find('@', at + 1) != std::string::npos) return false;
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == '"' || c == ',' || c == '(' ||
        c == ')' || c == '\\')
      return false;
  return true;
}

std::string EncodeHeaderWord(const std::string& text) {
  if (PrintableAscii(text)) return text;
  // 75 characters per word: "=?UTF-8?B?" and "?=" take 12, leaving 63 base64 characters, that is
  // 45 bytes of text per word (a multiple of 3 so no word carries padding in the middle).
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    // Takes whole characters while the word stays within 45 bytes. With two-byte letters it stops
    // at 44, because the next would make 46. A sequence cut off at the end of the text may put end
    // past the size; substr then takes what is left and the outer loop ends.
    while (end < text.size()) {
      const size_t next = end + SequenceLength(static_cast<unsigned char>(text[end]));
      if (next - i > 45) break;
      end = next;
    }
    if (end == i)
      end = std::min(text.size(), i + SequenceLength(static_cast<unsigned char>(text[i])));
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + Base64Encode(text.substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

std::string BuildMimeMessage(const MailMessage& m, const std::string& boundary,
                             const std::string& date, const std::string& messageId) {
  if (m.to.empty()) throw Error("El mensaje no tiene destinatarios");
  std::string out = "Date: " + date + "\r\n";
  out += "From: " + Address(m.from) + "\r\n";
  std::string to;
  for (const MailAddress& a : m.to) to += (to.empty() ? "" : ",\r\n ") + Address(a);
  out += "To: " + to + "\r\n";
  out += "Subject: " + EncodeHeaderWord(OneLine(m.subject)) + "\r\n";
  out += "Message-ID: <" + messageId + ">\r\n";
  out += "MIME-Version: 1.0\r\n";
  // Base64 text has no "-", so no body line can be mistaken for a boundary line.
  const std::string body = WrappedBase64(CrLf(m.body));
  if (!m.htmlBody.empty()) {
    if (!m.attachments.empty()) throw Error("Un mensaje HTML no lleva adjuntos");
    out += "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n\r\n";
    // TextPart ends its last header line; the extra "\r\n" is the blank line between headers and
    // content. The plain text goes first because readers of multipart/alternative prefer the last
    // form they can show.
    out += "--" + boundary + "\r\n" + TextPart() + "\r\n" + body;
    out += "--" + boundary + "\r\n" + TextPart("html") + "\r\n" + WrappedBase64(CrLf(m.htmlBody));
    return out + "--" + boundary + "--\r\n";
  }
  if (m.attachments.empty()) return out + TextPart() + "\r\n" + body;

  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + "\r\n" + TextPart() + "\r\n" + body;
  for (const MailAttachment& a : m.attachments) {
    out += "--" + boundary + "\r\n";
    out += "Content-Type: application/octet-stream\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; " + FileNameParameters(a.fileName) + "\r\n\r\n";
    out += WrappedBase64(a.content);
  }
  out += "--" + boundary + "--\r\n";
  return out;
}

}  // namespace quorix
