/*
 * Checks the MIME text of mail messages by searching the built string for expected pieces and
 * walking it line by line. DecodeWords reverses EncodeHeaderWord so that round trips can be
 * compared. Boundary, date and message id are fixed arguments, so the expected text does not
 * depend on clock or chance.
 */
#include "components/mail/mail_message.h"

#include <gtest/gtest.h>

#include "platform/base64.h"
#include "platform/error.h"

namespace quorix {
namespace {

// Joins the decoded content of the encoded words and ignores what lies between, such as the "\r\n
// " separator. The 10 is the length of "=?UTF-8?B?"; a text without encoded words gives "".
std::string DecodeWords(const std::string& header) {
  std::string out;
  size_t pos = 0;
  while ((pos = header.find("=?UTF-8?B?", pos)) != std::string::npos) {
    const size_t end = header.find("?=", pos + 10);
    out += *Base64Decode(header.substr(pos + 10, end - pos - 10));
    pos = end + 2;
  }
  return out;
}

TEST(MailMessage, AsciiHeadersStayAsTheyAreAndAccentedOnesBecomeEncodedWords) {
  EXPECT_EQ(EncodeHeaderWord("Reunion de hoy"), "Reunion de hoy");
  const std::string accented = "Revisión de nómina del año";
  const std::string encoded = EncodeHeaderWord(accented);
  EXPECT_EQ(encoded.rfind("=?UTF-8?B?", 0), 0u);
  EXPECT_EQ(DecodeWords(encoded), accented);
}

TEST(MailMessage, LongAccentedHeadersSplitIntoWordsOfAtMost75CharactersWithoutCuttingALetter) {
  std::string text;
  // 80 letters of two bytes make 160 bytes, which split into words of 44, 44, 44 and 28 bytes.
  for (int i = 0; i < 40; ++i) text += "ñá";
  const std::string encoded = EncodeHeaderWord(text);
  size_t start = 0;
  int words = 0;
  while (start < encoded.size()) {
    size_t end = encoded.find("\r\n ", start);
    if (end == std::string::npos) end = encoded.size();
    const std::string word = encoded.substr(start, end - start);
    EXPECT_LE(word.size(), 75u);
    // Every word decodes to whole characters on its own.
    const std::string piece = DecodeWords(word);
    // Every letter here takes two bytes, so an odd count would mean a letter was cut.
    EXPECT_EQ(piece.size() % 2, 0u);
    ++words;
    // Skips the three characters of the separator; after the last word this goes past the end and
    // stops the loop.
    start = end + 3;
  }
  EXPECT_GT(words, 1);
  EXPECT_EQ(DecodeWords(encoded), text);
}

TEST(MailMessage, AddressesWithSeparatorsOrLineBreaksAreRefused) {
  for (const char* bad : {"", "ana", "@x.com", "ana@", "a@b@c", "ana <x@y.com>",
                          "ana@x.com\r\nBcc: z@y.com", "ana@x .com", "a,b@c.com"})
    EXPECT_FALSE(IsMailAddress(bad)) << bad;
  EXPECT_TRUE(IsMailAddress("ana.perez+notas@empresa.com.co"));
  MailMessage m;
  m.from = {"ana@x.com", "Ana"};
  // The sender is valid, so the throw comes from the recipient; the emptied list below tests the
  // other refusal.
  m.to = {{"luis@x.com\r\nBcc: z@y.com", ""}};
  EXPECT_THROW(BuildMimeMessage(m, "b", "d", "id"), Error);
  m.to.clear();
  EXPECT_THROW(BuildMimeMessage(m, "b", "d", "id"), Error);
}

TEST(MailMessage, ALineBreakInTheSubjectOrNameCannotStartANewHeader) {
  MailMessage m;
  m.from = {"ana@x.com", "Ana\r\nBcc: z@y.com"};
  m.to = {{"luis@x.com", ""}};
  m.subject = "Hola\r\nBcc: z@y.com";
  const std::string text = BuildMimeMessage(m, "b", "d", "id");
  EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos);
  // "\r" and "\n" each become a blank, hence the two blanks.
  EXPECT_NE(text.find("Subject: Hola  Bcc: z@y.com\r\n"), std::string::npos);
}

TEST(MailMessage, EveryLineEndsInCrLfAndStaysShort) {
  MailMessage m;
  m.from = {"ana@x.com", "Ana Pérez"};
  m.to = {{"luis@x.com", "Luis"}, {"eva@x.com", ""}};
  m.subject = "Nota";
  // The body mixes the three kinds of line break, and its run of 3000 characters would exceed the
  // 998-byte limit if sent unencoded.
  m.body = std::string(3000, 'x') + "\rdos\ntres\r\ncuatro";
  m.attachments = {{"informe año.pdf", std::string(5000, '\0')}};
  const std::string text = BuildMimeMessage(m, "=_b", "Thu, 24 Dec 2026 10:00:00 +0000", "id@h");
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - start, 998u);
    EXPECT_EQ(text.substr(start, end - start).find_first_of("\r\n"), std::string::npos);
    start = end + 2;
  }
  EXPECT_NE(text.find("To: \"Luis\" <luis@x.com>,\r\n <eva@x.com>\r\n"), std::string::npos);
  EXPECT_NE(text.find("filename*=UTF-8''informe%20a%C3%B1o.pdf"), std::string::npos);
  EXPECT_NE(text.find("--=_b--\r\n"), std::string::npos);
}

TEST(MailMessage, AnHtmlBodyMakesTheTextAndTheHtmlAlternatives) {
  MailMessage m;
  m.from = {"a@quorix.test", ""};
  m.to = {{"b@quorix.test", ""}};
  m.subject = "s";
  m.body = "texto";
  m.htmlBody = "<p>html</p>";
  const std::string text = BuildMimeMessage(m, "=_b", "d", "id");
  const size_t plain = text.find("Content-Type: text/plain");
  const size_t html = text.find("Content-Type: text/html");
  EXPECT_NE(text.find("Content-Type: multipart/alternative; boundary=\"=_b\""), std::string::npos);
  ASSERT_NE(plain, std::string::npos);
  ASSERT_NE(html, std::string::npos);
  EXPECT_LT(plain, html);  // the richer form last
  EXPECT_NE(text.find("--=_b--\r\n"), std::string::npos);
  // The same message was accepted above, so the attachment alone causes the refusal.
  m.attachments.push_back({"f.txt", "x"});
  EXPECT_THROW(BuildMimeMessage(m, "=_b", "d", "id"), Error);
}

}  // namespace
}  // namespace quorix
