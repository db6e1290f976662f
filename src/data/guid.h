#pragma once
// TGUID: a 16-byte class identifier with its standard text form, and the local registration
// of the server components this system knows (class GUID <-> ProgID).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quorix {

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0, D3 = 0;
  std::array<uint8_t, 8> D4{};

  // Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hexadecimal digits of either case). Throws
  // ConvertError("'x' no es un valor GUID válido").
  static TGUID Parse(const std::string& text);
  // The standard form, upper case, in braces.
  std::string ToString() const;
  bool IsZero() const { return *this == TGUID{}; }
  // The first three parts (32, 16 and 16 bits) are zero.
  bool HeadIsZero() const { return D1 == 0 && D2 == 0 && D3 == 0; }
  friend bool operator==(const TGUID&, const TGUID&) = default;
};

// The ProgID registered for a class GUID, or nothing.
std::optional<std::string> ProgIDFromCLSID(const TGUID& clsid);
// The class GUID registered for a ProgID (case-insensitive), or nothing.
std::optional<TGUID> CLSIDFromProgID(const std::string& progId);

}  // namespace quorix
