#pragma once
// A small CBOR (RFC 8949) writer and reader: definite lengths only, integers, byte and text
// strings, arrays, maps, tags, simple values and 64-bit floats. The reader checks every length
// against the bytes that remain and refuses nesting deeper than a limit.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace quorix::cbor {

// A message that is not well-formed CBOR, or not what the reader expected.
class FormatError : public Error {
 public:
  using Error::Error;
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
  void Int(int64_t v);
  void Bytes(std::string_view bytes);
  void Text(std::string_view text);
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
  void Head(uint8_t major, uint64_t value);
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}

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

  int64_t Int();
  std::string Bytes();
  std::string Text();
  uint64_t ArrayHead();
  uint64_t MapHead();
  uint64_t Tag();
  bool Bool();
  void Null();
  void Undefined();
  double Double();  // half, single or double precision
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
  uint64_t Head(uint8_t expectedMajor);
  uint64_t Argument(uint8_t info);
  std::string_view Take(uint64_t n);

  std::string_view data_;
  size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace quorix::cbor
