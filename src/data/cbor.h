#pragma once
// A small CBOR (RFC 8949) writer and reader: definite lengths only, integers, byte and text
// strings, arrays, maps, tags, simple values and 64-bit floats. The reader checks every length
// against the bytes that remain, refuses nesting deeper than a limit and counts the memory its
// caller makes from the message against an allowance.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace quorix::cbor {

// A message that is not well-formed CBOR, or not what the reader expected.
class FormatError : public Error {
 public:
  using Error::Error;
};

// A message whose reading would take more memory than its reader may give it.
class BudgetError : public FormatError {
 public:
  using FormatError::FormatError;
};

enum Major : uint8_t {
  kUnsigned = 0,
  kNegative = 1,
  kBytes = 2,
  kText = 3,
  kArray = 4,
  kMap = 5,
  kTag = 6,
  kSimple = 7,
};

class Writer {
 public:
  // Room for `bytes` more, so that a large message grows its buffer once.
  void Reserve(size_t bytes) { out_.reserve(out_.size() + bytes); }
  void Int(int64_t v) {
    if (v >= 0)
      Head(kUnsigned, static_cast<uint64_t>(v));
    else
      Head(kNegative, static_cast<uint64_t>(-(v + 1)));
  }
  void Bytes(std::string_view bytes) {
    Head(kBytes, bytes.size());
    out_.append(bytes);
  }
  void Text(std::string_view text) {
    Head(kText, text.size());
    out_.append(text);
  }
  void ArrayHead(uint64_t count) { Head(kArray, count); }
  void MapHead(uint64_t count) { Head(kMap, count); }
  void Tag(uint64_t tag) { Head(kTag, tag); }
  void Bool(bool v) { out_ += static_cast<char>(v ? 0xF5 : 0xF4); }
  void Null() { out_ += static_cast<char>(0xF6); }
  void Undefined() { out_ += static_cast<char>(0xF7); }
  void Double(double v);
  const std::string& Data() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  void Head(uint8_t major, uint64_t value) {
    if (value < 24)
      out_ += static_cast<char>((major << 5) | value);
    else
      LongHead(major, value);
  }
  void LongHead(uint8_t major, uint64_t value);
  std::string out_;
};

// Memory that the messages decoded at one time may take together.
class MemoryPool {
 public:
  explicit MemoryPool(uint64_t bytes) : left_(bytes) {}
  MemoryPool(const MemoryPool&) = delete;
  MemoryPool& operator=(const MemoryPool&) = delete;

 private:
  friend class Allowance;
  std::atomic<uint64_t> left_;
};

// The memory one message may take as it is decoded: at most `limit` bytes, taken from `pool` (if
// any) as they are needed and given back when the allowance goes, so it outlives what was
// decoded with it.
class Allowance {
 public:
  Allowance(MemoryPool* pool, uint64_t limit) : pool_(pool), limit_(limit) {}
  ~Allowance();
  Allowance(const Allowance&) = delete;
  Allowance& operator=(const Allowance&) = delete;
  // False when `bytes` more would pass the limit or the pool has no room for them.
  bool Take(uint64_t bytes) {
    if (bytes > limit_ - taken_) return false;
    if (taken_ + bytes > reserved_ && !Reserve(taken_ + bytes - reserved_)) return false;
    taken_ += bytes;
    return true;
  }

 private:
  bool Reserve(uint64_t bytes);
  MemoryPool* pool_;
  uint64_t limit_;
  uint64_t taken_ = 0;
  uint64_t reserved_ = 0;  // taken from the pool, in steps
};

class Reader {
 public:
  // What is read from the message counts against `allowance` (none: no limit; see Charge).
  explicit Reader(std::string_view data, Allowance* allowance = nullptr)
      : data_(data), allowance_(allowance) {}

  // Counts `bytes` of memory made from the message against the allowance; throws BudgetError
  // once it has no room for them. Bytes() and Text() count their copies themselves.
  void Charge(uint64_t bytes) {
    if (allowance_ && !allowance_->Take(bytes)) ChargeFailed();
  }

  bool AtEnd() const { return pos_ >= data_.size(); }
  // The initial byte of the next item (throws at the end).
  uint8_t PeekByte() const {
    if (pos_ >= data_.size()) Fail("unexpected end");
    return static_cast<uint8_t>(data_[pos_]);
  }
  // The major type of the next item (throws at the end).
  Major PeekMajor() const;
  bool PeekNull() const;       // next is null
  bool PeekUndefined() const;  // next is undefined
  bool PeekFloat() const;      // next is a float of any width

  int64_t Int() {
    const Major m = PeekMajor();
    if (m != kUnsigned && m != kNegative) Fail("integer expected");
    const uint64_t v = Head(m);
    if (v > static_cast<uint64_t>(INT64_MAX)) Fail("integer out of range");
    return m == kUnsigned ? static_cast<int64_t>(v) : -static_cast<int64_t>(v) - 1;
  }
  std::string Bytes();
  std::string Text();
  // The bytes of the next byte or text string, without a copy: good while the message lives.
  std::string_view BytesView() { return Take(Head(kBytes)); }
  std::string_view TextView() { return Take(Head(kText)); }
  uint64_t ArrayHead() {
    const uint64_t n = Head(kArray);
    if (n > data_.size() - pos_) Fail("array longer than the message");
    return n;
  }
  uint64_t MapHead();
  uint64_t Tag() { return Head(kTag); }
  bool Bool();
  void Null() {
    if (PeekByte() != 0xF6) Fail("null expected");
    ++pos_;
  }
  void Undefined() {
    if (PeekByte() != 0xF7) Fail("undefined expected");
    ++pos_;
  }
  double Double() {  // half, single or double precision
    if (pos_ < data_.size() && static_cast<uint8_t>(data_[pos_]) == 0xFB) {
      ++pos_;
      const std::string_view raw = Take(8);
      uint64_t bits = 0;
      std::memcpy(&bits, raw.data(), sizeof bits);
      bits = __builtin_bswap64(bits);  // CBOR is big-endian
      double v;
      std::memcpy(&v, &bits, sizeof v);
      return v;
    }
    return ShortDouble();
  }
  // Skips one item with everything inside it.
  void Skip();
  // Throws unless every byte was read.
  void ExpectEnd() const;

  // Nesting guard for recursive readers.
  void Enter();
  void Leave() { --depth_; }

  [[noreturn]] void Fail(const std::string& what) const;

 private:
  uint8_t Byte() {
    if (pos_ >= data_.size()) Fail("unexpected end");
    return static_cast<uint8_t>(data_[pos_++]);
  }
  uint64_t Head(uint8_t expectedMajor) {
    const uint8_t b = Byte();
    if ((b >> 5) != expectedMajor) WrongType(expectedMajor);
    const uint8_t info = b & 0x1F;
    if (info < 24) return info;
    if (info == 24 && pos_ < data_.size()) return static_cast<uint8_t>(data_[pos_++]);
    if (info == 25 && data_.size() - pos_ >= 2) {
      const auto hi = static_cast<uint8_t>(data_[pos_]), lo = static_cast<uint8_t>(data_[pos_ + 1]);
      pos_ += 2;
      return static_cast<uint64_t>(hi) << 8 | lo;
    }
    return Argument(info);
  }
  uint64_t Argument(uint8_t info);
  std::string_view Take(uint64_t n) {
    if (n > data_.size() - pos_) Fail("length beyond the end");
    const std::string_view s = data_.substr(pos_, static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return s;
  }
  [[noreturn]] void WrongType(uint8_t expectedMajor);
  [[noreturn]] void ChargeFailed() const;
  double ShortDouble();

  std::string_view data_;
  size_t pos_ = 0;
  int depth_ = 0;
  Allowance* allowance_;
};

}  // namespace quorix::cbor
