/*
 * Holds the longer paths of the CBOR writer and reader, which the header's inline methods call
 * when their quick case does not fit. Reading moves one position through a view of the message,
 * and a failed read throws with that position. Head and Argument decode an item's head, Take
 * checks the payload against the bytes left, and Charge asks the Allowance, which may draw on a
 * pool shared with other messages.
 */
#include "data/cbor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorix::cbor {

namespace {
constexpr int kMaxDepth = 64;
}

// ---- Writer -------------------------------------------------------------------------------

void Writer::LongHead(uint8_t major, uint64_t value) {
  // Picks the smallest argument of 1, 2, 4 or 8 bytes that holds the value, high byte first. A
  // text (major 3) of 300 bytes starts with 0x79 0x01 0x2C: 3 << 5 | 25, then 300.
  const auto m = static_cast<uint8_t>(major << 5);
  int bytes = 8;
  uint8_t info = 27;
  if (value <= 0xFF)
    bytes = 1, info = 24;
  else if (value <= 0xFFFF)
    bytes = 2, info = 25;
  else if (value <= 0xFFFFFFFFull)
    bytes = 4, info = 26;
  char head[9];
  head[0] = static_cast<char>(m | info);
  for (int i = 0; i < bytes; ++i)
    head[1 + i] = static_cast<char>((value >> (8 * (bytes - 1 - i))) & 0xFF);
  out_.append(head, static_cast<size_t>(1 + bytes));
}

void Writer::Double(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  bits = __builtin_bswap64(bits);  // CBOR is big-endian
  char item[9];
  item[0] = static_cast<char>(0xFB);
  std::memcpy(item + 1, &bits, sizeof bits);
  out_.append(item, sizeof item);
}

// ---- Reader -------------------------------------------------------------------------------

void Reader::Fail(const std::string& what) const {
  throw FormatError("Invalid message from the peer: " + what + " (byte " + std::to_string(pos_) +
                    ")");
}

// Head also comes here when a one or two byte argument is cut short; Byte then throws.
uint64_t Reader::Argument(uint8_t info) {
  if (info < 24) return info;
  int bytes = 0;
  switch (info) {
    case 24: bytes = 1; break;
    case 25: bytes = 2; break;
    case 26: bytes = 4; break;
    case 27: bytes = 8; break;
    default: Fail("indefinite or reserved length");
  }
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | Byte();
  return v;
}

void Reader::WrongType(uint8_t expectedMajor) {
  // Head has already consumed the byte, so step back to report its position and type.
  --pos_;
  Fail("unexpected item type " + std::to_string(static_cast<uint8_t>(data_[pos_]) >> 5) +
       ", expected " + std::to_string(expectedMajor));
}

Major Reader::PeekMajor() const {
  if (pos_ >= data_.size()) Fail("unexpected end");
  return static_cast<Major>(static_cast<uint8_t>(data_[pos_]) >> 5);
}

bool Reader::PeekNull() const {
  return pos_ < data_.size() && static_cast<uint8_t>(data_[pos_]) == 0xF6;
}
bool Reader::PeekUndefined() const {
  return pos_ < data_.size() && static_cast<uint8_t>(data_[pos_]) == 0xF7;
}
bool Reader::PeekFloat() const {
  if (pos_ >= data_.size()) return false;
  const auto b = static_cast<uint8_t>(data_[pos_]);
  return b == 0xF9 || b == 0xFA || b == 0xFB;
}

Allowance::~Allowance() {
  if (pool_) pool_->left_.fetch_add(reserved_);
}

bool Allowance::Reserve(uint64_t bytes) {
  if (!pool_) {
    reserved_ += bytes;
    return true;
  }
  // In steps, so that the pool is not asked for every value.
  constexpr uint64_t kStep = 64 * 1024;
  // Take has checked the limit, so `bytes` fits in limit_ - reserved_ and step is at least
  // `bytes`.
  const uint64_t step = std::min(std::max(bytes, kStep), limit_ - reserved_);
  uint64_t left = pool_->left_.load();
  do {
    if (left < bytes) return false;
  } while (!pool_->left_.compare_exchange_weak(left, left - std::min(step, left)));
  // A failed exchange reloads left for another test; after success it still holds the amount
  // before the subtraction, so this adds exactly what the pool gave.
  reserved_ += std::min(step, left);
  return true;
}

void Reader::ChargeFailed() const {
  throw BudgetError("Invalid message from the peer: it needs more memory than allowed (byte " +
                    std::to_string(pos_) + ")");
}

std::string Reader::Bytes() {
  const std::string_view bytes = BytesView();
  // Charged before the copy, so a refused string is not copied.
  Charge(bytes.size());
  return std::string(bytes);
}
std::string Reader::Text() {
  const std::string_view text = TextView();
  Charge(text.size());
  return std::string(text);
}

uint64_t Reader::MapHead() {
  const uint64_t n = Head(kMap);
  // An entry needs at least two bytes, one for its key and one for its value. Dividing the
  // remainder avoids the overflow that doubling a huge n could cause.
  if (n > (data_.size() - pos_) / 2) Fail("map longer than the message");
  return n;
}

bool Reader::Bool() {
  const uint8_t b = Byte();
  if (b == 0xF5) return true;
  if (b == 0xF4) return false;
  --pos_;
  Fail("Boolean expected");
}

double Reader::ShortDouble() {
  const uint8_t b = Byte();
  if (b == 0xFA) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = (bits << 8) | Byte();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  if (b == 0xF9) {
    // Half precision: 0x3C00 has exp 15 and mant 0, giving 1024 * 2^-10 = 1. Exponent 0 has no
    // implicit leading bit.
    const uint16_t h = static_cast<uint16_t>((Byte() << 8) | Byte());
    const int exp = (h >> 10) & 0x1F, mant = h & 0x3FF;
    double v = exp == 0    ? std::ldexp(mant, -24)
               : exp == 31 ? (mant ? NAN : INFINITY)
                           : std::ldexp(mant + 1024, exp - 25);
    return (h & 0x8000) ? -v : v;
  }
  --pos_;
  Fail("float expected");
}

void Reader::Enter() {
  // 64 nested levels pass and the 65th throws, which bounds the recursion of Skip.
  if (++depth_ > kMaxDepth) Fail("nesting too deep");
}

void Reader::Skip() {
  Enter();
  const Major m = PeekMajor();
  switch (m) {
    case kUnsigned:
    case kNegative: Head(m); break;
    case kBytes:
    case kText: Take(Head(m)); break;
    case kArray:
      for (uint64_t n = ArrayHead(); n > 0; --n) Skip();
      break;
    case kMap:
      for (uint64_t n = MapHead(); n > 0; --n) Skip(), Skip();
      break;
    case kTag:
      Tag();
      Skip();
      break;
    case kSimple: {
      const uint8_t b = Byte();
      const uint8_t info = b & 0x1F;
      if (info == 24)
        Byte();
      else if (info == 25)
        Take(2);
      else if (info == 26)
        Take(4);
      else if (info == 27)
        Take(8);
      else if (info > 27)
        Fail("reserved simple value");
      break;
    }
  }
  Leave();
}

void Reader::ExpectEnd() const {
  if (pos_ != data_.size()) Fail("bytes after the end of the message");
}

}  // namespace quorix::cbor
