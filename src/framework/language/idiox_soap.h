#pragma once
// The SOAP 1.1 messages of the translation service IQWsIdiox (document/literal, wrapped
// parameters, UTF-8): writing the requests and responses of its four operations and reading any
// of them back. Both the client TIDIOXClientObject and the service qz-idiox speak through here.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/variant.h"

namespace quorix::idiox {

// The service's target namespace; the SOAP action of an operation is this + "IQWsIdiox/" + name.
inline constexpr const char* kTargetNamespace = "http://tempuri.org/";
// The common data contract of the service's responses (TServiceResponse).
inline constexpr const char* kCommonNamespace =
    "http://schemas.datacontract.org/2004/07/Tamsora.Idiox.Common";
// The serialization arrays of anyType.
inline constexpr const char* kArraysNamespace =
    "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
// The service's path below its host.
inline constexpr const char* kServicePath = "/SQWsIdiox.svc/soap";

// The operations of IQWsIdiox, in interface order.
inline constexpr const char* kTranslate = "Translate";
inline constexpr const char* kDiccionario = "Diccionario";
inline constexpr const char* kGetEspecificaction = "GetEspecificactionByLenguage";
inline constexpr const char* kTranslateByAPI = "TranslateByAPI";

std::string SoapAction(const std::string& operation);

// A service response (TServiceResponse); each member is written only when set.
struct ServiceResponse {
  std::optional<std::string> Especification;
  std::optional<int> ExitCode;
};

// One field of a message body: a text, an anyType array or a structure of named texts.
struct SoapField {
  std::string name;  // local name
  std::string text;
  bool nil = false;
  bool hasChildren = false;
  std::vector<Variant> array;                                // anyType children
  std::vector<std::pair<std::string, std::string>> members;  // other children: name, text
  const std::string* Member(const std::string& name) const;
};

// A parsed message: the operation element of the body (its local name) and its fields, or the
// fault the body carries.
struct SoapMessage {
  std::string element;
  std::vector<SoapField> fields;
  bool fault = false;
  std::string faultCode;
  std::string faultString;
  const SoapField* Field(const std::string& name) const;
};

// Arrays of anyType nest at most this deep in a message that is read.
inline constexpr int kMaxArrayDepth = 32;

// Requests.
std::string StringsRequest(const std::string& operation,
                           const std::vector<std::pair<std::string, std::string>>& fields);
std::string ArrayRequest(const std::string& operation, const Variant& pDataIN);
// Responses.
std::string ServiceResponseMessage(const std::string& operation, const ServiceResponse& response);
std::string ArrayResponse(const std::string& operation, int result, const Variant& pDataOUT,
                          const std::string& pStError);
std::string FaultMessage(const std::string& code, const std::string& text);

// Reads an envelope. Throws Error for text that is no well-formed SOAP envelope, for a document
// that carries a document type declaration (entities are never expanded) and for arrays nested
// deeper than kMaxArrayDepth.
SoapMessage ParseMessage(const std::string& xml);

}  // namespace quorix::idiox
