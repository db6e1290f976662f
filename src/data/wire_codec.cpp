/*
 * Turns variants, requests and answers into CBOR bytes and back, and runs a request against an
 * IAppServer. Requests and answers are maps with text keys: the readers take the keys in whatever
 * order they come and skip those they don't know. WriteVariant and ReadValue are the base of both
 * directions and must agree on tags and forms. Failures travel as answers too: EncodeErrorReply
 * records the kind of exception, and ReadReply throws it again on the receiving side. Serve joins
 * the halves by decoding, calling the server and encoding the outcome.
 */
#include "data/wire_codec.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "platform/error.h"

namespace quorix::wire {

// WriteVariant and ReadValue copy the first 10 bytes of a long double as they lie in memory, which
// is only meaningful for this format.
static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit extended type");

namespace {

// Tags keep apart types that CBOR alone would merge, such as a SmallInt 5 and an Integer 5. The
// numbers are part of the wire format, so both ends must use the same ones.
constexpr uint64_t kTagSmallInt = 40000;
constexpr uint64_t kTagInt64 = 40001;
constexpr uint64_t kTagExtended = 40002;
constexpr uint64_t kTagDateTime = 40003;
constexpr uint64_t kTagArray = 40004;

int32_t ToInt32(cbor::Reader& r, int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) r.Fail("integer out of range");
  return static_cast<int32_t>(v);
}

// ---- small helpers for maps with text keys ------------------------------------------------

template <typename F>
void ReadMap(cbor::Reader& r, F&& onKey) {
  // `onKey` must consume the value when it returns true and read nothing when it returns false, as
  // Skip then takes the value. Otherwise the reader would take the next key from the wrong place.
  r.Enter();
  for (uint64_t n = r.MapHead(); n > 0; --n) {
    const std::string key = r.Text();
    if (!onKey(key)) r.Skip();
  }
  r.Leave();
}

template <typename F>
void ReadArray(cbor::Reader& r, F&& onItem) {
  // `onItem` has to consume exactly one item per call, or the count and the bytes drift apart.
  r.Enter();
  for (uint64_t n = r.ArrayHead(); n > 0; --n) onItem();
  r.Leave();
}

void WriteVariants(cbor::Writer& w, const std::vector<Variant>& values) {
  w.ArrayHead(values.size());
  for (const Variant& v : values) WriteVariant(w, v);
}

// Declared ahead of its body because the two call each other: an array value is read by
// ReadVariantsInto, which reads each item with ReadValue.
template <typename Put>
auto ReadValue(cbor::Reader& r, Put&& put) -> decltype(put(0));

// Reads an array of variants onto the end of `out`, each built where it is kept.
void ReadVariantsInto(cbor::Reader& r, std::vector<Variant>& out) {
  r.Enter();
  const uint64_t n = r.ArrayHead();  // checked against the bytes that remain
  // The count comes from the input, so at most 4096 places are reserved at first; a longer array
  // grows as its items are really read.
  out.reserve(out.size() + static_cast<size_t>(std::min<uint64_t>(n, 4096)));
  const auto put = [&out](auto&& value) { out.emplace_back(std::forward<decltype(value)>(value)); };
  for (uint64_t i = 0; i < n; ++i) ReadValue(r, put);
  r.Leave();
}

std::vector<Variant> ReadVariants(cbor::Reader& r) {
  std::vector<Variant> out;
  ReadVariantsInto(r, out);
  return out;
}

void WriteTexts(cbor::Writer& w, const std::vector<std::string>& texts) {
  w.ArrayHead(texts.size());
  for (const auto& t : texts) w.Text(t);
}

std::vector<std::string> ReadTexts(cbor::Reader& r) {
  std::vector<std::string> out;
  ReadArray(r, [&] {
    // Counted before the element is built, so a long list runs out of allowance while it is being
    // read and not after.
    r.Charge(sizeof(std::string));
    out.push_back(r.Text());
  });
  return out;
}

void WriteFieldDefs(cbor::Writer& w, const std::vector<FieldDef>& fields) {
  w.ArrayHead(fields.size());
  for (const FieldDef& f : fields) {
    // The head must state exactly the number of pairs that follow: a field added below has to
    // raise it.
    w.MapHead(5);
    w.Text("name"), w.Text(f.name);
    w.Text("type"), w.Text(FieldTypeName(f.type));
    w.Text("size"), w.Int(f.size);
    w.Text("required"), w.Bool(f.required);
    w.Text("readOnly"), w.Bool(f.readOnly);
  }
}

std::vector<FieldDef> ReadFieldDefs(cbor::Reader& r) {
  std::vector<FieldDef> out;
  ReadArray(r, [&] {
    r.Charge(sizeof(FieldDef));
    FieldDef f;
    // A key that is absent leaves the FieldDef's default in place.
    ReadMap(r, [&](const std::string& key) {
      if (key == "name")
        f.name = r.Text();
      else if (key == "type")
        f.type = FieldTypeFromName(r.Text());
      else if (key == "size")
        f.size = ToInt32(r, r.Int());
      else if (key == "required")
        f.required = r.Bool();
      else if (key == "readOnly")
        f.readOnly = r.Bool();
      else
        return false;
      return true;
    });
    out.push_back(std::move(f));
  });
  return out;
}

const char* KindText(UpdateKind k) {
  switch (k) {
    case UpdateKind::Modify: return "modify";
    case UpdateKind::Insert: return "insert";
    case UpdateKind::Delete: return "delete";
  }
  // Reached only by a value outside the enumeration, since the switch returns for each of the
  // three kinds.
  return "modify";
}

void WriteDelta(cbor::Writer& w, const Delta& d) {
  // Companions are written only when there are some, so a delta without them has just the four
  // basic keys.
  w.MapHead(d.companions.empty() ? 4 : 5);
  w.Text("mainTable"), w.Text(d.mainTable);
  w.Text("fields"), WriteFieldDefs(w, d.fields);
  w.Text("keys"), WriteTexts(w, d.keyFields);
  w.Text("records");
  w.ArrayHead(d.records.size());
  for (const DeltaRecord& rec : d.records) {
    w.MapHead(3);
    w.Text("kind"), w.Text(KindText(rec.kind));
    w.Text("old"), WriteVariants(w, rec.oldValues);
    w.Text("new"), WriteVariants(w, rec.newValues);
  }
  if (!d.companions.empty()) {
    w.Text("companions");
    w.ArrayHead(d.companions.size());
    for (const Delta& c : d.companions) WriteDelta(w, c);
  }
}

// A companion is read with `companion` set: it may not carry companions of its own.
Delta ReadDelta(cbor::Reader& r, bool companion = false) {
  Delta d;
  ReadMap(r, [&](const std::string& key) {
    if (key == "mainTable")
      d.mainTable = r.Text();
    else if (key == "companions") {
      // Limits deltas to one level of companions, which also stops this function from calling
      // itself any deeper.
      if (companion) r.Fail("a companion change carries no companions");
      ReadArray(r, [&] {
        r.Charge(sizeof(Delta));
        d.companions.push_back(ReadDelta(r, true));
      });
    } else if (key == "fields")
      d.fields = ReadFieldDefs(r);
    else if (key == "keys")
      d.keyFields = ReadTexts(r);
    else if (key == "records")
      ReadArray(r, [&] {
        r.Charge(sizeof(DeltaRecord));
        DeltaRecord rec;
        ReadMap(r, [&](const std::string& k) {
          if (k == "kind") {
            const std::string kind = r.Text();
            if (kind == "modify")
              rec.kind = UpdateKind::Modify;
            else if (kind == "insert")
              rec.kind = UpdateKind::Insert;
            else if (kind == "delete")
              rec.kind = UpdateKind::Delete;
            else
              r.Fail("unknown record kind '" + kind + "'");
          } else if (k == "old")
            rec.oldValues = ReadVariants(r);
          else if (k == "new")
            rec.newValues = ReadVariants(r);
          else
            return false;
          return true;
        });
        d.records.push_back(std::move(rec));
      });
    else
      return false;
    return true;
  });
  return d;
}

// ---- error answers ------------------------------------------------------------------------

const char* ErrorKind(const std::exception& e) {
  // These names are the ones ThrowError looks up. A kind added to only one of the two functions
  // arrives as a plain Error.
  if (dynamic_cast<const DatabaseError*>(&e)) return "DatabaseError";
  if (dynamic_cast<const VariantError*>(&e)) return "VariantError";
  if (dynamic_cast<const ConvertError*>(&e)) return "ConvertError";
  if (dynamic_cast<const InvalidDateError*>(&e)) return "InvalidDateError";
  return "Error";
}

[[noreturn]] void ThrowError(const std::string& kind, const std::string& message,
                             const std::string& statement) {
  if (kind == "DatabaseError") throw DatabaseError(message, statement);
  if (kind == "VariantError") throw VariantError(message, statement);
  if (kind == "ConvertError") throw ConvertError(message, statement);
  if (kind == "InvalidDateError") throw InvalidDateError(message, statement);
  throw Error(message, statement);
}

// Reads an answer map: on "ok":false throws its error, else hands each other key to `onKey`.
template <typename F>
void ReadReply(std::string_view bytes, F&& onKey) {
  cbor::Reader r(bytes);
  // The whole map is read before anything is thrown, because "ok" may come after the message or
  // the statement.
  bool ok = false, sawOk = false;
  std::string message, kind = "Error", statement;
  ReadMap(r, [&](const std::string& key) {
    if (key == "ok")
      ok = r.Bool(), sawOk = true;
    else if (key == "error")
      message = r.Text();
    else if (key == "kind")
      kind = r.Text();
    else if (key == "statement")
      statement = r.Text();
    else
      return onKey(r, key);
    return true;
  });
  r.ExpectEnd();
  // An answer that never says whether it succeeded is malformed, which is different from one that
  // reports a failure.
  if (!sawOk) r.Fail("answer without \"ok\"");
  if (!ok) ThrowError(kind, message, statement);
}

}  // namespace

// ---- variants -----------------------------------------------------------------------------

void WriteVariant(cbor::Writer& w, const Variant& v) {
  // Each type gets a form that ReadValue can tell from the others. Integer goes as a bare number
  // and Double as a bare float, while SmallInt, Int64, Extended and DateTime need a tag to come
  // back as the same type.
  switch (v.Type()) {
    // Empty and Null stay distinct on the wire: in the new values of a modified record, Empty
    // means "unchanged" and Null is a value to store.
    case VarType::Empty: w.Undefined(); break;
    case VarType::Null: w.Null(); break;
    case VarType::Boolean: w.Bool(v.AsBoolean()); break;
    case VarType::SmallInt: w.Tag(kTagSmallInt), w.Int(v.AsSmallInt()); break;
    case VarType::Integer: w.Int(v.AsInteger()); break;
    case VarType::Int64: w.Tag(kTagInt64), w.Int(v.AsInt64()); break;
    case VarType::Double: w.Double(v.AsDouble()); break;
    case VarType::Extended: {
      const long double x = v.AsExtended();
      // Ten bytes are the whole x87 value; the padding after them is left out because its content
      // is undefined.
      char bytes[10];
      std::memcpy(bytes, &x, sizeof bytes);
      w.Tag(kTagExtended), w.Bytes(std::string_view(bytes, sizeof bytes));
      break;
    }
    case VarType::Text: w.Text(v.AsText()); break;
    case VarType::DateTime: w.Tag(kTagDateTime), w.Double(v.AsDateTime().Value()); break;
    case VarType::Blob: {
      const auto& b = v.AsBlob().bytes;
      w.Bytes(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
      break;
    }
    case VarType::Array: {
      const VariantArray& a = v.AsArray();
      // An array that starts at 0 goes as a bare list. Other bounds go as a tagged pair: low bound
      // 1 with items a and b becomes [1, [a, b]].
      if (a.LowBound() != 0) {
        w.Tag(kTagArray);
        w.ArrayHead(2);
        w.Int(a.LowBound());
      }
      WriteVariants(w, a.Items());
      break;
    }
  }
}

namespace {

// Reads one value and hands `put` what its Variant is made from: the value itself, or a whole
// Variant for null, empty and arrays. Returns what `put` returns. The Variant and the bytes of
// its text or blob count against the reader's allowance.
template <typename Put>
auto ReadValue(cbor::Reader& r, Put&& put) -> decltype(put(0)) {
  // A null takes one byte on the wire but a whole Variant in memory, so each value is charged for
  // its Variant whatever its encoded size.
  r.Charge(sizeof(Variant));
  // Only looks at the byte; the read call chosen below consumes it.
  const uint8_t initial = r.PeekByte();
  switch (initial) {
    // Undefined, null and the floats share their major type with the Booleans, so they have to be
    // picked out before the switch on the major type, which would read them as Booleans.
    case 0xF7: return r.Undefined(), put(Variant());
    case 0xF6: return r.Null(), put(Variant::Null());
    case 0xF9:
    case 0xFA:
    case 0xFB: return put(r.Double());
    default: break;
  }
  // The top three bits of a CBOR item's first byte hold its major type: 0x81 >> 5 is 4, an array.
  switch (static_cast<cbor::Major>(initial >> 5)) {
    case cbor::kUnsigned:
    case cbor::kNegative: {
      const int64_t i = r.Int();
      // An untagged number becomes an Integer if it fits in 32 bits and an Int64 if not:
      // 2147483647 is an Integer, 2147483648 an Int64.
      if (i >= INT32_MIN && i <= INT32_MAX) return put(static_cast<int>(i));
      return put(static_cast<long long>(i));
    }
    case cbor::kText: {
      const std::string_view s = r.TextView();
      // Charged while the text is still a view into the input, so one that exceeds the allowance
      // is refused before it is copied. Blobs below follow the same order.
      r.Charge(s.size());
      return put(s);
    }
    case cbor::kBytes: {
      const std::string_view s = r.BytesView();
      r.Charge(s.size());
      return put(Blob{std::vector<uint8_t>(s.begin(), s.end())});
    }
    case cbor::kArray: {
      // ReadVariants enters once more for the same array, so each level of nested arrays uses two
      // levels of the reader's depth.
      r.Enter();
      Variant out = VariantArray(0, ReadVariants(r));
      r.Leave();
      return put(std::move(out));
    }
    case cbor::kSimple: return put(r.Bool());
    case cbor::kTag: break;
    case cbor::kMap: r.Fail("a map is no variant");
  }
  // Only tagged items get here: the other major types have returned or failed above.
  const uint64_t tag = r.Tag();
  switch (tag) {
    case kTagSmallInt: {
      const int64_t i = r.Int();
      if (i < INT16_MIN || i > INT16_MAX) r.Fail("SmallInt out of range");
      return put(static_cast<int16_t>(i));
    }
    case kTagInt64: return put(static_cast<long long>(r.Int()));
    case kTagExtended: {
      const std::string_view bytes = r.BytesView();
      if (bytes.size() != 10) r.Fail("Extended value must have 10 bytes");
      // Set to zero first so that the padding beyond the ten copied bytes has a definite content.
      long double x = 0;
      std::memcpy(&x, bytes.data(), 10);
      return put(x);
    }
    case kTagDateTime: return put(TDateTime(r.Double()));
    case kTagArray: {
      r.Enter();
      if (r.ArrayHead() != 2) r.Fail("array with bounds must be [low, items]");
      const int64_t low = r.Int();
      if (low < INT32_MIN || low > INT32_MAX) r.Fail("array bound out of range");
      std::vector<Variant> items = ReadVariants(r);
      r.Leave();
      // The highest index must fit in an int as well. Low bound 2147483647 is fine with one item
      // and refused with two; the 64-bit sum keeps the check itself from overflowing.
      if (low + static_cast<int64_t>(items.size()) - 1 > INT32_MAX)
        r.Fail("array bound out of range");
      return put(VariantArray(static_cast<int>(low), std::move(items)));
    }
    default: r.Fail("unknown tag " + std::to_string(tag));
  }
}

}  // namespace

Variant ReadVariant(cbor::Reader& r) {
  // ReadValue leaves the final construction to its callback, so this caller gets a Variant while
  // ReadVariantsInto builds the same value directly in its vector.
  return ReadValue(r, [](auto&& value) { return Variant(std::forward<decltype(value)>(value)); });
}

std::string EncodeVariant(const Variant& v) {
  cbor::Writer w;
  WriteVariant(w, v);
  return w.Take();
}

Variant DecodeVariant(std::string_view bytes) {
  cbor::Reader r(bytes);
  Variant v = ReadVariant(r);
  // Bytes left over after the one value make the whole input malformed.
  r.ExpectEnd();
  return v;
}

// ---- requests -----------------------------------------------------------------------------

std::string EncodeRequest(const Request& request) {
  cbor::Writer w;
  if (const auto* open = std::get_if<OpenRequest>(&request)) {
    w.MapHead(4);
    w.Text("op"), w.Text("open");
    w.Text("provider"), w.Text(open->provider);
    w.Text("command"), w.Text(open->commandText);
    w.Text("params");
    w.ArrayHead(open->params.size());
    for (const ParamValue& p : open->params) {
      w.MapHead(3);
      w.Text("name"), w.Text(p.name);
      w.Text("type"), w.Text(FieldTypeName(p.dataType));
      w.Text("value"), WriteVariant(w, p.value);
    }
  } else if (const auto* apply = std::get_if<ApplyRequest>(&request)) {
    // The id counts as a pair only when it is written, so the head is 5 or 6 to match the line
    // after "op". The call request below does the same with 3 and 4.
    w.MapHead(apply->requestId.empty() ? 5 : 6);
    w.Text("op"), w.Text("apply");
    if (!apply->requestId.empty()) w.Text("id"), w.Text(apply->requestId);
    w.Text("provider"), w.Text(apply->provider);
    w.Text("command"), w.Text(apply->commandText);
    w.Text("maxErrors"), w.Int(apply->maxErrors);
    w.Text("delta"), WriteDelta(w, apply->delta);
  } else {
    const auto& call = std::get<CallRequest>(request);
    w.MapHead(call.requestId.empty() ? 3 : 4);
    w.Text("op"), w.Text("call");
    if (!call.requestId.empty()) w.Text("id"), w.Text(call.requestId);
    w.Text("method"), w.Text(call.method);
    w.Text("args"), WriteVariants(w, call.args);
  }
  return w.Take();
}

std::string PeekMethod(std::string_view bytes) {
  // The arguments are skipped and never built, so finding the name costs little memory. The input
  // is still walked to its end, and a broken tail is refused here too.
  cbor::Reader r(bytes);
  std::string op, method;
  ReadMap(r, [&](const std::string& key) {
    if (key == "op")
      op = r.Text();
    else if (key == "method")
      method = r.Text();
    else
      return false;
    return true;
  });
  r.ExpectEnd();
  // An empty result stands for a request that is no call, but also for a call without a name,
  // which DecodeRequest refuses.
  return op == "call" ? method : std::string();
}

Request DecodeRequest(std::string_view bytes, cbor::Allowance* allowance) {
  cbor::Reader r(bytes, allowance);
  // Everything is gathered in locals first, because "op" may come after the keys it gives meaning
  // to; the kind of request is settled once the map has ended.
  std::string op, provider, command, method, id;
  std::vector<ParamValue> params;
  std::vector<Variant> args;
  Delta delta;
  // Stays -1 when the request doesn't mention it.
  int maxErrors = -1;
  ReadMap(r, [&](const std::string& key) {
    if (key == "op")
      op = r.Text();
    else if (key == "provider")
      provider = r.Text();
    else if (key == "command")
      command = r.Text();
    else if (key == "method")
      method = r.Text();
    else if (key == "id")
      id = r.Text();
    else if (key == "maxErrors")
      maxErrors = ToInt32(r, r.Int());
    else if (key == "delta")
      delta = ReadDelta(r);
    else if (key == "args")
      args = ReadVariants(r);
    else if (key == "params")
      ReadArray(r, [&] {
        r.Charge(sizeof(ParamValue));
        ParamValue p;
        ReadMap(r, [&](const std::string& k) {
          if (k == "name")
            p.name = r.Text();
          else if (k == "type")
            p.dataType = FieldTypeFromName(r.Text());
          else if (k == "value")
            p.value = ReadVariant(r);
          else
            return false;
          return true;
        });
        params.push_back(std::move(p));
      });
    else
      return false;
    return true;
  });
  r.ExpectEnd();
  // Keys that belong to another kind of request are read and charged but then dropped, such as
  // "args" in an open request.
  if (op == "open") return OpenRequest{provider, command, std::move(params)};
  if (op == "apply") return ApplyRequest{provider, command, std::move(delta), maxErrors, id};
  if (op == "call") {
    if (method.empty()) r.Fail("call without a method name");
    return CallRequest{method, std::move(args), id};
  }
  r.Fail("unknown request '" + op + "'");
}

std::string RequestIdOf(const Request& request) {
  if (const auto* apply = std::get_if<ApplyRequest>(&request)) return apply->requestId;
  if (const auto* call = std::get_if<CallRequest>(&request)) return call->requestId;
  // Open requests carry no id, so an empty text means "none" for all three kinds.
  return {};
}

// ---- answers ------------------------------------------------------------------------------

std::string EncodeOpenReply(const DataPacket& packet) {
  // With 4 fields and 100 rows the reserve below is 256 + 256 + 10 * 100 * 5 = 5512 bytes; the
  // added 1 leaves room for the head of each row.
  cbor::Writer w;
  // Most values take at most 10 bytes (a number or a date with its tag); texts add their length.
  w.Reserve(256 + 64 * packet.fields.size() + 10 * packet.rows.size() * (packet.fields.size() + 1));
  w.MapHead(2);
  w.Text("ok"), w.Bool(true);
  w.Text("packet");
  w.MapHead(3);
  w.Text("fields"), WriteFieldDefs(w, packet.fields);
  w.Text("keys"), WriteTexts(w, packet.keyFields);
  w.Text("rows");
  w.ArrayHead(packet.rows.size());
  // Rows are bare arrays without names, so a value belongs to a field only by its position.
  for (const auto& row : packet.rows) WriteVariants(w, row);
  return w.Take();
}

std::string EncodeApplyReply(const std::vector<UpdateError>& errors) {
  cbor::Writer w;
  w.MapHead(2);
  w.Text("ok"), w.Bool(true);
  w.Text("errors");
  w.ArrayHead(errors.size());
  for (const UpdateError& e : errors) {
    w.MapHead(3);
    w.Text("index"), w.Int(e.recordIndex);
    w.Text("message"), w.Text(e.message);
    w.Text("code"), w.Int(e.errorCode);
  }
  return w.Take();
}

std::string EncodeCallReply(const Variant& result, const std::vector<Variant>& args) {
  cbor::Writer w;
  w.MapHead(3);
  w.Text("ok"), w.Bool(true);
  w.Text("result"), WriteVariant(w, result);
  // All the arguments go back, not just the changed ones, since the receiver replaces its whole
  // vector.
  w.Text("args"), WriteVariants(w, args);
  return w.Take();
}

std::string EncodeErrorReply(const std::exception& error) {
  cbor::Writer w;
  // Only the program's own Error carries a statement. Another std::exception is sent with its
  // message alone, and the receiver then finds an empty statement.
  const auto* qe = dynamic_cast<const Error*>(&error);
  const bool withStatement = qe && !qe->Statement().empty();
  w.MapHead(withStatement ? 4 : 3);
  w.Text("ok"), w.Bool(false);
  w.Text("error"), w.Text(error.what());
  w.Text("kind"), w.Text(ErrorKind(error));
  if (withStatement) w.Text("statement"), w.Text(qe->Statement());
  return w.Take();
}

DataPacket DecodeOpenReply(std::string_view bytes) {
  DataPacket packet;
  ReadReply(bytes, [&](cbor::Reader& r, const std::string& key) {
    if (key != "packet") return false;
    ReadMap(r, [&](const std::string& k) {
      if (k == "fields")
        packet.fields = ReadFieldDefs(r);
      else if (k == "keys")
        packet.keyFields = ReadTexts(r);
      else if (k == "rows") {
        r.Enter();
        const uint64_t n = r.ArrayHead();
        // The row count is the sender's claim, so at most 65536 rows are reserved before they are
        // read.
        packet.rows.reserve(static_cast<size_t>(std::min<uint64_t>(n, 65536)));
        // Each row is filled in its final place, which saves moving a finished vector into the
        // packet.
        for (uint64_t i = 0; i < n; ++i) ReadVariantsInto(r, packet.rows.emplace_back());
        r.Leave();
      } else
        return false;
      return true;
    });
    return true;
  });
  return packet;
}

std::vector<UpdateError> DecodeApplyReply(std::string_view bytes) {
  std::vector<UpdateError> errors;
  ReadReply(bytes, [&](cbor::Reader& r, const std::string& key) {
    if (key != "errors") return false;
    ReadArray(r, [&] {
      // Keys that are missing leave the defaults of UpdateError.
      UpdateError e;
      ReadMap(r, [&](const std::string& k) {
        if (k == "index")
          e.recordIndex = ToInt32(r, r.Int());
        else if (k == "message")
          e.message = r.Text();
        else if (k == "code")
          e.errorCode = ToInt32(r, r.Int());
        else
          return false;
        return true;
      });
      errors.push_back(std::move(e));
    });
    return true;
  });
  return errors;
}

Variant DecodeCallReply(std::string_view bytes, std::vector<Variant>& args) {
  Variant result;
  std::vector<Variant> outArgs;
  bool sawArgs = false;
  ReadReply(bytes, [&](cbor::Reader& r, const std::string& key) {
    if (key == "result")
      result = ReadVariant(r);
    else if (key == "args")
      outArgs = ReadVariants(r), sawArgs = true;
    else
      return false;
    return true;
  });
  // Reached only after ReadReply has returned normally: when the answer is an error or malformed,
  // the exception leaves the caller's arguments as they were. An answer without "args" changes
  // nothing either.
  if (sawArgs) args = std::move(outArgs);
  return result;
}

// ---- serving ------------------------------------------------------------------------------

std::string Serve(IAppServer& server, const Request& request) {
  // Encoding happens inside the try as well, so a std::exception thrown while the answer is
  // written also becomes an error answer.
  try {
    if (const auto* open = std::get_if<OpenRequest>(&request))
      return EncodeOpenReply(server.GetRecords(open->provider, open->commandText, open->params));
    if (const auto* apply = std::get_if<ApplyRequest>(&request))
      return EncodeApplyReply(
          server.ApplyUpdates(apply->provider, apply->commandText, apply->delta, apply->maxErrors));
    // Copied because CallMethod may change the arguments in place and the request is const; the
    // changed copy is what the answer returns.
    CallRequest call = std::get<CallRequest>(request);
    const Variant result = server.CallMethod(call.method, call.args);
    return EncodeCallReply(result, call.args);
  } catch (const std::exception& e) {
    return EncodeErrorReply(e);
  }
}

std::string Serve(IAppServer& server, std::string_view requestBytes) {
  Request request;
  // Covers only the decoding, as the other Serve catches what the server throws. Either way the
  // caller gets bytes that ReadReply can turn back into an exception.
  try {
    request = DecodeRequest(requestBytes);
  } catch (const std::exception& e) {
    return EncodeErrorReply(e);
  }
  return Serve(server, request);
}

}  // namespace quorix::wire
