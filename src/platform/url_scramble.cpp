#include "platform/url_scramble.h"

#include <vector>

#include "platform/error.h"
#include "platform/utf.h"

namespace quorix {
namespace {

// The Windows-1252 byte of a code point, '?' for one the code page cannot hold.
unsigned char ToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
  }
  return '?';
}

void AppendCode(std::string& out, int code) {
  const int n = code + kDesplazamientoUrl;
  out += static_cast<char>('0' + n / 100);
  out += static_cast<char>('0' + n / 10 % 10);
  out += static_cast<char>('0' + n % 10);
}

}  // namespace

std::string EncriptarUrl(const std::string& pStValor) {
  std::vector<unsigned char> codes;
  for (size_t pos = 0; pos < pStValor.size();) codes.push_back(ToCp1252(DecodeUtf8(pStValor, pos)));
  // Positions count from 1: the even ones fill the slots from the front, the odd ones from
  // the back.
  const size_t n = codes.size();
  std::vector<unsigned char> slots(n);
  size_t front = 0, back = n;
  for (size_t i = 0; i < n; ++i) {
    if ((i + 1) % 2 == 0) {
      slots[front++] = codes[i];
    } else {
      slots[--back] = codes[i];
    }
  }
  std::string out;
  out.reserve(3 * n);
  for (const unsigned char c : slots) AppendCode(out, c);
  return out;
}

std::string DesencriptarURL(const std::string& clave) {
  const size_t c = clave.size() / 3;
  std::vector<unsigned char> codes(c);
  for (size_t g = 0; g < c; ++g) {
    const std::string group = clave.substr(3 * g, 3);
    int n = 0;
    for (const char d : group) {
      if (d < '0' || d > '9') throw ConvertError("'" + clave + "' no es un texto cifrado válido");
      n = n * 10 + (d - '0');
    }
    const int code = n - kDesplazamientoUrl;
    if (code < 0 || code > 255) throw ConvertError("'" + clave + "' no es un texto cifrado válido");
    codes[g] = static_cast<unsigned char>(code);
  }
  // Odd output positions take the codes from the back, even ones from the front.
  std::string bytes;
  bytes.reserve(c);
  size_t front = 0, back = c;
  for (size_t d = 1; d <= c; ++d) {
    const unsigned char code = d % 2 == 1 ? codes[--back] : codes[front++];
    if (code == '~') break;
    bytes += static_cast<char>(code);
  }
  return Cp1252ToUtf8(bytes);
}

}  // namespace quorix
