#pragma once
// The wire form of what a client and the application server exchange: variants, field
// definitions, data packets, deltas, the three requests (open a dataset, apply a delta, call a
// method) and their answers, all as CBOR. The network transport and the server's listener both
// use these functions, so what one writes the other reads.
//
// Variant -> CBOR (every type comes back as exactly the same type and value):
//   Empty    undefined (0xF7)            Null      null (0xF6)
//   Boolean  true / false                Integer   integer (major type 0/1)
//   SmallInt tag 40000 + integer         Int64     tag 40001 + integer
//   Double   64-bit float                Extended  tag 40002 + 10-byte string (the x87 80-bit
//                                                  value, little-endian, as in memory)
//   Text     text string (UTF-8)         DateTime  tag 40003 + 64-bit float (days)
//   Blob     byte string                 Array     array when its low bound is 0, else
//                                                  tag 40004 + [low bound, [items]]
// FieldDef -> map {"name", "type" (FieldTypeName), "size", "required", "readOnly"}.
//
// Requests are maps with "op":
//   {"op":"open",  "provider", "command", "params":[{"name","type","value"}...]}
//   {"op":"apply", "provider", "command", "maxErrors",
//                  "delta":{"mainTable":text, "fields":[FieldDef...], "keys":[text...],
//                           "records":[{"kind":"modify"|"insert"|"delete",
//                                       "old":[Variant...], "new":[Variant...]}...]}}
//   {"op":"call",  "method", "args":[Variant...]}
// A write (apply, or a call of a method that writes) may carry "id": a text its client chose,
// unique within the session; the server applies a write with an id once and answers the same id
// sent again with the answer it recorded. A request without one is simply not deduplicated.
// Answers are maps with "ok":
//   open   {"ok":true, "packet":{"fields":[FieldDef...], "keys":[text...], "rows":[[...]...]}}
//   apply  {"ok":true, "errors":[{"index","message","code"}...]}
//   call   {"ok":true, "result":Variant, "args":[Variant...]}  (args as the method left them)
//   error  {"ok":false, "error":message, "kind":"Error"|"DatabaseError"|"VariantError"|
//           "ConvertError"|"InvalidDateError", "statement":text}
// Unknown keys are skipped, so either side may add fields.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/app_server.h"
#include "data/cbor.h"
#include "data/data_packet.h"
#include "platform/variant.h"

namespace quorix::wire {

// ---- values
void WriteVariant(cbor::Writer& w, const Variant& v);
Variant ReadVariant(cbor::Reader& r);
std::string EncodeVariant(const Variant& v);
// Throws cbor::FormatError for bytes that are not one encoded variant.
Variant DecodeVariant(std::string_view bytes);

// ---- requests
struct OpenRequest {
  std::string provider;
  std::string commandText;
  std::vector<ParamValue> params;
};
struct ApplyRequest {
  std::string provider;
  std::string commandText;
  Delta delta;
  int maxErrors = -1;
  std::string requestId;  // empty: none
};
struct CallRequest {
  std::string method;
  std::vector<Variant> args;
  std::string requestId;  // empty: none
};
using Request = std::variant<OpenRequest, ApplyRequest, CallRequest>;

std::string EncodeRequest(const Request& request);
// Throws cbor::FormatError for a malformed request, and cbor::BudgetError for one whose values
// would take more memory than `allowance` gives (none: no limit).
Request DecodeRequest(std::string_view bytes, cbor::Allowance* allowance = nullptr);
// The request id of a write (empty for none and for an open).
std::string RequestIdOf(const Request& request);
// The method a call request names, read without its arguments (which are skipped, not built);
// empty for the other requests. Throws cbor::FormatError for a malformed request.
std::string PeekMethod(std::string_view bytes);

// ---- answers
std::string EncodeOpenReply(const DataPacket& packet);
std::string EncodeApplyReply(const std::vector<UpdateError>& errors);
std::string EncodeCallReply(const Variant& result, const std::vector<Variant>& args);
// An error answer carrying the exception's message, its kind and its statement.
std::string EncodeErrorReply(const std::exception& error);

// Each decoder throws the error an error answer carries (as the same kind of quorix::Error, with
// the same message and statement), and cbor::FormatError for a malformed answer.
DataPacket DecodeOpenReply(std::string_view bytes);
std::vector<UpdateError> DecodeApplyReply(std::string_view bytes);
// Replaces `args` by the arguments the method left.
Variant DecodeCallReply(std::string_view bytes, std::vector<Variant>& args);

// Runs a request on a server and returns the encoded answer; every exception the server throws
// becomes an error answer.
std::string Serve(IAppServer& server, const Request& request);
// Decodes and runs; a malformed request gives an error answer too.
std::string Serve(IAppServer& server, std::string_view requestBytes);

}  // namespace quorix::wire
