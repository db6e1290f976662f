#pragma once
// TIDIOXClientObject: the client of the translation web service IQWsIdiox. Each operation takes
// an input variant array and gives a status (0 = success), an output array and an error text;
// none of them throws.

#include <string>

#include "platform/variant.h"

namespace quorix {

class TIDIOXClientObject {
 public:
  // The endpoint used when URL is empty: http://<host:port>/SQWsIdiox.svc/soap, the host and port
  // coming from QUORIX_IDIOX_HOST (default 127.0.0.1:8213).
  static std::string DefaultEndpoint();

  TIDIOXClientObject();

  // The service address; only http and https addresses are followed, and no redirects.
  std::string URL;
  // Time to connect and time for the whole request, in milliseconds.
  long ConnectTimeoutMs = 5000;
  long TimeoutMs = 15000;
  // Replies longer than this are refused.
  size_t MaxReplyBytes = 8 * 1024 * 1024;

  // [language code, program name] -> [the language definition document] through
  // GetEspecificactionByLenguage. The status is 0 for exit code 0, else the exit code; 1 with
  // the failure's message for any failure.
  int Especificacion(const Variant& pDataIN, Variant& pDataOUT, std::string& pStError);
  // The array operations Diccionario and Translate: the status is the service's result.
  int Diccionario(const Variant& pDataIN, Variant& pDataOUT, std::string& pStError);
  int Traducir(const Variant& pDataIN, Variant& pDataOUT, std::string& pStError);

 private:
  int ArrayCall(const char* operation, const Variant& pDataIN, Variant& pDataOUT,
                std::string& pStError);
  // Posts the envelope and returns the reply's body; throws Error for a transport failure, a
  // reply over the limit and a fault.
  std::string Post(const std::string& operation, const std::string& envelope) const;
};

}  // namespace quorix
