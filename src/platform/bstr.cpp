/*
 * Implements length-prefixed UTF-16 strings as C functions, with a C++ owner on top. Allocation
 * returns a pointer just past the prefix, and freeing and measuring step back by the same kPrefix,
 * so they work only on pointers made here. The C functions report failure as nullptr, which
 * Bstr::FromUtf8 turns into std::bad_alloc.
 */
#include "platform/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/utf.h"

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);

}  // namespace

extern "C" {

char16_t* QOpSysAllocStringLen(const char16_t* text, uint32_t length) {
  // The prefix holds the byte length, so the text may hold at most 2^31 - 1 units.
  if (length > std::numeric_limits<uint32_t>::max() / 2 - 2) return nullptr;
  // The largest length let through is 2147483645 units, or 4294967290 bytes, which still fits the
  // 32-bit prefix.
  const size_t bytes = static_cast<size_t>(length) * sizeof(char16_t);
  auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + bytes + sizeof(char16_t)));
  if (block == nullptr) return nullptr;
  // Counts the text without its terminator: two units store 4 in a block of 4 + 4 + 2 = 10 bytes.
  const uint32_t prefix = static_cast<uint32_t>(bytes);
  std::memcpy(block, &prefix, kPrefix);
  auto* chars = reinterpret_cast<char16_t*>(block + kPrefix);
  if (text != nullptr) {
    std::memcpy(chars, text, bytes);
  } else {
    std::memset(chars, 0, bytes);
  }
  chars[length] = 0;
  return chars;
}

char16_t* QOpSysAllocString(const char16_t* text) {
  if (text == nullptr) return nullptr;
  size_t n = 0;
  while (text[n] != 0) ++n;
  // Keeps the cast below from cutting a huge count down to a small one.
  if (n > std::numeric_limits<uint32_t>::max()) return nullptr;
  return QOpSysAllocStringLen(text, static_cast<uint32_t>(n));
}

void QOpSysFreeString(char16_t* bstr) {
  if (bstr == nullptr) return;
  // malloc returned the address of the prefix, so that is the address free must get.
  std::free(reinterpret_cast<unsigned char*>(bstr) - kPrefix);
}

uint32_t QOpSysStringLen(const char16_t* bstr) {
  if (bstr == nullptr) return 0;
  uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(bstr) - kPrefix, kPrefix);
  return bytes / sizeof(char16_t);
}

}  // extern "C"

namespace quorix {

Bstr Bstr::FromUtf8(std::string_view text) {
  const std::u16string units = Utf8ToUtf16(text);
  if (units.size() > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
  // Empty text still yields an allocated string of length 0, not a null pointer.
  char16_t* p = QOpSysAllocStringLen(units.data(), static_cast<uint32_t>(units.size()));
  if (p == nullptr) throw std::bad_alloc();
  return Bstr(p);
}

Bstr& Bstr::operator=(Bstr&& other) noexcept {
  // On self-assignment the string would be freed and its dangling pointer kept.
  if (this != &other) {
    QOpSysFreeString(p_);
    p_ = other.Release();
  }
  return *this;
}

char16_t* Bstr::Release() noexcept {
  char16_t* p = p_;
  p_ = nullptr;
  return p;
}

std::string Bstr::ToUtf8() const { return BstrToUtf8(p_); }

std::string BstrToUtf8(const char16_t* bstr) {
  if (bstr == nullptr) return {};
  return Utf16ToUtf8(std::u16string_view(bstr, QOpSysStringLen(bstr)));
}

}  // namespace quorix
