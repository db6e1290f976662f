#include "platform/url_scramble.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"

namespace quorix {
namespace {

std::string Code(char c) {
  return std::to_string(static_cast<unsigned char>(c) + kDesplazamientoUrl);
}

TEST(UrlScramble, AbcScramblesToBThenCThenA) {
  EXPECT_EQ(EncriptarUrl("abc"), Code('b') + Code('c') + Code('a'));
  EXPECT_EQ(DesencriptarURL(EncriptarUrl("abc")), "abc");
  // Even positions first, then the odd ones from the end back.
  EXPECT_EQ(EncriptarUrl("123456"),
            Code('2') + Code('4') + Code('6') + Code('5') + Code('3') + Code('1'));
}

TEST(UrlScramble, TextsComeBackAsTheyWere) {
  const std::string texts[] = {
      "",
      "a",
      "ab",
      "ANA clave 1C&\"SQLIND01\"",
      " spaces at both ends ",
      "Se\u00f1or \u00c1lvarez, \u20ac 1.500 \u2014 \u00bfpagado?",
      "line\r\nbreak\tand\x01"
      "control",
      std::string(1000, 'x') + "&end",  // far past the 254 characters of a fixed buffer
  };
  for (const std::string& t : texts) {
    const std::string scrambled = EncriptarUrl(t);
    EXPECT_EQ(scrambled.find_first_not_of("0123456789"), std::string::npos) << t;
    EXPECT_EQ(DesencriptarURL(scrambled), t) << t;
  }
}

TEST(UrlScramble, EveryCharacterGivesThreeDigits) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c < 128 ? c : '?');
  EXPECT_EQ(EncriptarUrl(all).size(), 3 * all.size());
  EXPECT_EQ(EncriptarUrl("\u00f1").size(), 3u);  // one character, two bytes of UTF-8
  // Characters the 8-bit Western code page cannot hold travel as "?".
  EXPECT_EQ(DesencriptarURL(EncriptarUrl("a\u65e5\u672cb")), "a??b");
}

TEST(UrlScramble, EmptyTextAndTildeCut) {
  EXPECT_EQ(EncriptarUrl(""), "");
  EXPECT_EQ(DesencriptarURL(""), "");
  EXPECT_EQ(DesencriptarURL(EncriptarUrl("ab~cd")), "ab");
  EXPECT_EQ(DesencriptarURL(EncriptarUrl("~abc")), "");
  // One or two digits after the last group are ignored.
  EXPECT_EQ(DesencriptarURL(EncriptarUrl("abc") + "4"), "abc");
  EXPECT_EQ(DesencriptarURL(EncriptarUrl("abc") + "49"), "abc");
}

TEST(UrlScramble, TextThatIsNotScrambledIsRefused) {
  for (const char* bad : {"49a", "12x456", "-12", "399", "656", "999"}) {
    EXPECT_THROW(DesencriptarURL(bad), ConvertError) << bad;
  }
}

}  // namespace
}  // namespace quorix
