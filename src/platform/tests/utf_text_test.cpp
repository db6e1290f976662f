/*
 * Checks the UTF conversions, the length-prefixed UTF-16 strings and the text helpers against
 * literal expected values. The conversion tests send text to UTF-16 or UTF-32 and back, then feed
 * in malformed bytes. The string tests allocate UTF-16 buffers and give them back through
 * QOpSysFreeString or a Bstr. Expected lengths and offsets depend on whether a function counts
 * bytes, UTF-16 units or characters.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform/bstr.h"
#include "platform/text.h"
#include "platform/utf.h"

namespace quorix {
namespace {

TEST(Utf, AccentsAndCharactersBeyondTheBmpRoundTrip) {
  for (const std::string s : {"", "Año Ñandú", "€ ≠ 𝄞 😀", "a\0b"}) {
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(s)), s);
    EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32(s)), s);
    EXPECT_TRUE(IsValidUtf8(s));
  }
  // U+1F600 lies above U+FFFF, so UTF-16 needs a surrogate pair; ñ fits in one unit.
  EXPECT_EQ(Utf8ToUtf16("😀"), std::u16string(u"\xD83D\xDE00"));
  EXPECT_EQ(Utf8ToUtf16("ñ"), std::u16string(u"\x00F1"));
}

// Decoding resumes one byte after a rejected one, so the three bytes of an encoded surrogate give
// three U+FFFD, not one.
TEST(Utf, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u16string utf16;
  } const cases[] = {
      {"a\xFF"
       "b",
       u"a\xFFFD"
       "b"},
      {"\xC3", u"\xFFFD"},                                // truncated
      {"\xC0\xAF", u"\xFFFD\xFFFD"},                      // overlong
      {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(IsValidUtf8(c.bytes)) << c.bytes;
    EXPECT_EQ(Utf8ToUtf16(c.bytes), c.utf16) << c.bytes;
  }
  EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));               // a real U+FFFD
  EXPECT_EQ(Utf16ToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy");  // unpaired surrogate
}

TEST(Utf, WindowsTextFromFilesIsConverted) {
  // The literal is split after F1 because a hex escape would take the following "a" as another
  // digit.
  EXPECT_EQ(Cp1252ToUtf8("Espa\xF1"
                         "a \x80"),
            "España €");
  EXPECT_EQ(FileTextToUtf8("\xEF\xBB\xBFmañana"), "mañana");
  // F1 announces a four-byte sequence but a plain letter follows, so the whole text is read as
  // Windows-1252.
  EXPECT_EQ(FileTextToUtf8("ma\xF1"
                           "ana"),
            "mañana");
}

TEST(Bstr, CarriesItsByteLengthBeforeTheText) {
  char16_t* b = QOpSysAllocString(u"Año 😀");
  ASSERT_NE(b, nullptr);
  uint32_t prefix = 0;
  std::memcpy(&prefix, reinterpret_cast<unsigned char*>(b) - 4, 4);
  EXPECT_EQ(prefix, 12u);  // six UTF-16 units
  EXPECT_EQ(QOpSysStringLen(b), 6u);
  EXPECT_EQ(b[6], 0);
  EXPECT_EQ(BstrToUtf8(b), "Año 😀");
  QOpSysFreeString(b);

  EXPECT_EQ(QOpSysAllocString(nullptr), nullptr);
  EXPECT_EQ(QOpSysStringLen(nullptr), 0u);
  QOpSysFreeString(nullptr);
  EXPECT_EQ(BstrToUtf8(nullptr), "");
}

TEST(Bstr, KeepsEmbeddedZerosAndOwnsItsBuffer) {
  const char16_t units[] = {u'a', 0, u'b'};
  // The explicit length carries the zero through; a scan for a terminator would stop after one
  // unit.
  Bstr b(QOpSysAllocStringLen(units, 3));
  EXPECT_EQ(b.Length(), 3u);
  EXPECT_EQ(b.ToUtf8(), std::string("a\0b", 3));
  Bstr moved = std::move(b);
  EXPECT_EQ(b.Get(), nullptr);
  EXPECT_EQ(Bstr::FromUtf8("ñ").ToUtf8(), "ñ");
  // After Release the Bstr no longer frees the buffer, so the test has to.
  char16_t* raw = Bstr::FromUtf8("").Release();
  EXPECT_EQ(QOpSysStringLen(raw), 0u);
  QOpSysFreeString(raw);
}

TEST(Text, TrimsBlanksAndControlCharacters) {
  EXPECT_EQ(Trim(" \t ab c\r\n"), "ab c");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x \n"), "  x");
  EXPECT_EQ(Trim("   "), "");
}

TEST(Text, CaseMappingCoversLatinOneLetters) {
  EXPECT_EQ(UpperCase("ñandú, año, über, çà ÿ"), "ÑANDÚ, AÑO, ÜBER, ÇÀ Ÿ");
  EXPECT_EQ(LowerCase("ÑANDÚ ÀÉÎÕÜ ABC ×"), "ñandú àéîõü abc ×");
  EXPECT_EQ(UpperCase("ß ÷ 😀"), "ß ÷ 😀");
  EXPECT_TRUE(SameText("José", "JOSÉ"));
  EXPECT_FALSE(SameText("José", "JOSE"));
  EXPECT_EQ(FindText("select * from t Where a=1", "WHERE"), 16u);
  // ñ takes two bytes, so the offset is 5 although WHERE is at character index 4.
  EXPECT_EQ(FindText("año WHERE", "where"), 5u);  // byte offset
  EXPECT_EQ(FindText("abc", "x"), std::string::npos);
}

TEST(Text, CharacterOperationsCountCharactersNotBytes) {
  EXPECT_EQ(CharCount("Muñoz"), 5u);
  EXPECT_EQ(CharCount("😀a"), 2u);
  EXPECT_EQ(CharCopy("Muñoz Peña", 2, 3), "ñoz");
  EXPECT_EQ(CharCopy("abc", 5, 2), "");
  EXPECT_EQ(CharLeft("Peña", 3), "Peñ");
  EXPECT_EQ(CharRight("Peña", 2), "ña");
  EXPECT_EQ(CharRight("ña", 5), "ña");
}

}  // namespace
}  // namespace quorix
