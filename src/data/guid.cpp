/*
 * Converts class identifiers between their 38-character text and their binary parts, and searches
 * a small constant table that pairs them with component names. Both lookups pass the table's text
 * through TGUID::Parse when they need a binary value, so nothing is cached between calls.
 * Malformed text ends in ConvertError, while an identifier or name that is not in the table gives
 * an empty optional.
 */
#include "data/guid.h"

#include <strings.h>
#include <cstdio>

#include "platform/error.h"

namespace quorix {

namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Registration {
  const char* clsid;
  const char* progId;
};

// The server components known on this workstation: the application server and the bridge.
constexpr Registration kRegistry[] = {
    {"{CE5AB7ED-F021-431F-829E-B9F1AC87D919}", "QZelmi.QZelmiDmr"},
    {"{EDB5DBD6-A969-45D6-8492-8D5FA4660D20}", "QZelmiBD.QZelmi"},
};

}  // namespace

TGUID TGUID::Parse(const std::string& text) {
  const auto fail = [&] { throw ConvertError("'" + text + "' no es un valor GUID válido"); };
  // The length is tested first because the dash positions below are read without a bounds check.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') fail();
  for (size_t dash : {9u, 14u, 19u, 24u})
    if (text[dash] != '-') fail();
  std::string hex;
  for (size_t i = 1; i < 37; ++i) {
    if (text[i] == '-') continue;
    if (Hex(text[i]) < 0) fail();
    hex += text[i];
  }
  auto read = [&](size_t from, size_t digits) {
    uint32_t v = 0;
    for (size_t i = from; i < from + digits; ++i) v = (v << 4) | static_cast<uint32_t>(Hex(hex[i]));
    return v;
  };
  TGUID g;
  g.D1 = read(0, 8);
  g.D2 = static_cast<uint16_t>(read(8, 4));
  g.D3 = static_cast<uint16_t>(read(12, 4));
  // D4 takes one byte per pair of digits from digit 16 on, so i = 7 reads digits 30 and 31.
  for (size_t i = 0; i < 8; ++i) g.D4[i] = static_cast<uint8_t>(read(16 + 2 * i, 2));
  return g;
}

std::string TGUID::ToString() const {
  char b[40];
  // The text takes 38 characters and a terminator, which fits in b.
  std::snprintf(b, sizeof b, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2, D3,
                D4[0], D4[1], D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
  return b;
}

std::optional<std::string> ProgIDFromCLSID(const TGUID& clsid) {
  for (const auto& r : kRegistry)
    if (TGUID::Parse(r.clsid) == clsid) return std::string(r.progId);
  return std::nullopt;
}

std::optional<TGUID> CLSIDFromProgID(const std::string& progId) {
  for (const auto& r : kRegistry)
    if (strcasecmp(r.progId, progId.c_str()) == 0) return TGUID::Parse(r.clsid);
  return std::nullopt;
}

}  // namespace quorix
