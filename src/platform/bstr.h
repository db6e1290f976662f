#pragma once
// BSTR: the length-prefixed UTF-16 text that crosses the C ABI between the plug-in, the host and
// the hand-off library. The 32-bit byte length sits just before the first character, the text is
// followed by a terminating 0, and the pointer handed out points at the first character.

#include <cstdint>
#include <string>
#include <string_view>

#define QUORIX_EXPORT __attribute__((visibility("default")))

extern "C" {

// Allocates a BSTR holding a copy of the 0-terminated `text`; nullptr for a null `text`, and
// nullptr when memory runs out.
QUORIX_EXPORT char16_t* QOpSysAllocString(const char16_t* text);
// Allocates a BSTR of `length` UTF-16 units copied from `text` (zero-filled when `text` is null);
// nullptr when memory runs out or the length does not fit the prefix.
QUORIX_EXPORT char16_t* QOpSysAllocStringLen(const char16_t* text, uint32_t length);
// Frees a BSTR made by the functions above; a null pointer is ignored.
QUORIX_EXPORT void QOpSysFreeString(char16_t* bstr);
// The number of UTF-16 units of a BSTR (from its prefix); 0 for a null pointer.
QUORIX_EXPORT uint32_t QOpSysStringLen(const char16_t* bstr);

}  // extern "C"

namespace quorix {

// Owns one BSTR and frees it on destruction.
class Bstr {
 public:
  Bstr() = default;
  // Takes ownership of a BSTR made by QOpSysAllocString / QOpSysAllocStringLen.
  explicit Bstr(char16_t* owned) : p_(owned) {}
  // Throws std::bad_alloc when memory runs out.
  static Bstr FromUtf8(std::string_view text);
  Bstr(Bstr&& other) noexcept : p_(other.Release()) {}
  Bstr& operator=(Bstr&& other) noexcept;
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { QOpSysFreeString(p_); }

  char16_t* Get() const { return p_; }
  // Gives up ownership, for a BSTR handed out through the C ABI.
  char16_t* Release() noexcept;
  uint32_t Length() const { return QOpSysStringLen(p_); }
  std::string ToUtf8() const;

 private:
  char16_t* p_ = nullptr;
};

// The text of a BSTR (by its length prefix, so embedded zeros are kept); "" for nullptr.
std::string BstrToUtf8(const char16_t* bstr);

}  // namespace quorix
