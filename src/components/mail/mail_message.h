#pragma once
// A mail message as the system builds it, and its Internet form: headers with non-ASCII text as
// RFC 2047 encoded words, a UTF-8 text body (with its HTML form as a multipart/alternative body
// when it has one) and, when there are attachments, a multipart/mixed body with one base64 part
// per file.

#include <string>
#include <vector>

namespace quorix {

struct MailAddress {
  std::string address;  // "ana@example.com"
  std::string name;     // display name, may be empty or carry accents
};

struct MailAttachment {
  std::string fileName;  // the name the receiver sees
  std::string content;   // the file's bytes
};

struct MailMessage {
  MailAddress from;
  std::vector<MailAddress> to;
  std::string subject;
  // Lines separated by "\r", "\n" or "\r\n"; sent with "\r\n".
  std::string body;
  // An HTML form of the same body ("" for none): the message is then multipart/alternative.
  std::string htmlBody;
  std::vector<MailAttachment> attachments;
};

// True for an address an SMTP envelope can carry: one "@", no blanks, controls, quotes or
// angle brackets.
bool IsMailAddress(const std::string& address);

// The message as sent: headers (Date, From, To, Subject, Message-ID, MIME-Version, Content-*),
// a blank line and the body, every line ended by "\r\n" and none longer than 998 bytes.
// `boundary` separates the parts; `date` is the Date header's value. Throws Error for a sender
// or recipient that is no mail address, or a message without recipients.
std::string BuildMimeMessage(const MailMessage& message, const std::string& boundary,
                             const std::string& date, const std::string& messageId);

// A header value: itself when printable ASCII, else RFC 2047 "=?UTF-8?B?...?=" words, each no
// longer than 75 characters and never splitting a character, separated by "\r\n ".
std::string EncodeHeaderWord(const std::string& text);

}  // namespace quorix
