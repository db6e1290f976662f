/*
 * Calls the translation service with SOAP over HTTP through libcurl. The public operations build
 * an envelope, send it with Post and parse the reply into the output arguments. Post throws on
 * transport trouble, and the operations turn such exceptions into a return value of 1 with the
 * text in pStError. Each call uses its own curl handle, so no connection state is carried from one
 * call to the next.
 */
#include "framework/language/idiox_client.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "framework/ancestor/ancestor_services.h"
#include "framework/language/idiox_soap.h"
#include "platform/error.h"
#include "platform/text.h"

namespace quorix {

namespace {

struct Reply {
  std::string body;
  size_t limit = 0;
  bool tooLong = false;
};

// The libcurl write callback, called once per received chunk. Returning fewer bytes than offered
// makes curl abort: with a limit of 100 and 90 bytes stored, a chunk of 20 is refused, while one
// of 10 still fits.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* reply = static_cast<Reply*>(user);
  const size_t n = size * count;
  if (reply->body.size() + n > reply->limit) {
    reply->tooLong = true;
    return 0;  // ends the transfer
  }
  reply->body.append(data, n);
  return n;
}

// Global initialisation has to come before any handle is made, and call_once keeps clients
// constructed on several threads from running it twice.
void InitCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The reference points into the message, so the message must outlive it.
const idiox::SoapField& RequireField(const idiox::SoapMessage& m, const std::string& name) {
  const idiox::SoapField* f = m.Field(name);
  if (!f) throw Error("Respuesta SOAP sin el elemento " + name);
  return *f;
}

}  // namespace

std::string TIDIOXClientObject::DefaultEndpoint() {
  const char* host = std::getenv("QUORIX_IDIOX_HOST");
  return std::string("http://") + (host && *host ? host : "127.0.0.1:8213") + idiox::kServicePath;
}

TIDIOXClientObject::TIDIOXClientObject() { InitCurl(); }

std::string TIDIOXClientObject::Post(const std::string& operation,
                                     const std::string& envelope) const {
  const std::string url = Trim(URL).empty() ? DefaultEndpoint() : Trim(URL);
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) throw Error("No se pudo iniciar el cliente HTTP");
  const std::string action = "SOAPAction: \"" + idiox::SoapAction(operation) + "\"";
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
  headers = curl_slist_append(headers, action.c_str());
  // Curl does not copy the header list, so this owner must live until the transfer has ended.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers,
                                                                         &curl_slist_free_all);
  Reply reply;
  reply.limit = MaxReplyBytes;
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are not followed, so a 3xx reply ends in the HTTP status error below.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, TimeoutMs);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  // Curl keeps only the pointer to the body, so envelope must stay unchanged until the transfer
  // ends.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, envelope.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(envelope.size()));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  const CURLcode rc = curl_easy_perform(c);
  // This is tested before rc because an aborted transfer also sets rc, and the user would then see
  // a general connection error instead of the size limit.
  if (reply.tooLong)
    throw Error("La respuesta del servicio de traducción supera el límite de " +
                std::to_string(MaxReplyBytes) + " bytes");
  if (rc != CURLE_OK)
    throw Error("No se pudo contactar el servicio de traducción " + url + ": " +
                (error[0] ? std::string(error) : std::string(curl_easy_strerror(rc))));
  long httpStatus = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &httpStatus);
  // SOAP faults arrive with status 500, so that body is returned for the caller to parse.
  if (httpStatus != 200 && httpStatus != 500)
    throw Error("El servicio de traducción respondió HTTP " + std::to_string(httpStatus));
  return reply.body;
}

// Returns 0 with the document in element 0 of pDataOUT. A non-zero ExitCode is passed on with
// pStError empty, which tells a service code of 1 from a local failure.
int TIDIOXClientObject::Especificacion(const Variant& pDataIN, Variant& pDataOUT,
                                       std::string& pStError) {
  pDataOUT = Variant(VariantArray(0, 0));
  pStError.clear();
  try {
    const std::string op = idiox::kGetEspecificaction;
    const std::string request =
        idiox::StringsRequest(op, {{"LangId", VarToStr(ValOfVarArray(pDataIN, 0))},
                                   {"ProgramId", VarToStr(ValOfVarArray(pDataIN, 1))}});
    const idiox::SoapMessage m = idiox::ParseMessage(Post(op, request));
    if (m.fault) throw Error(m.faultString.empty() ? m.faultCode : m.faultString);
    const idiox::SoapField& result = RequireField(m, op + "Result");
    const std::string* exitCode = result.Member("ExitCode");
    // A reply without ExitCode counts as success.
    const int code = exitCode ? StrToInt(Trim(*exitCode)) : 0;
    if (code != 0) return code;
    const std::string* document = result.Member("Especification");
    pDataOUT.AsArray()[0] = Variant(document ? *document : std::string());
    return 0;
  } catch (const std::exception& e) {
    pStError = e.what();
    return 1;
  }
}

// Shared by Diccionario and Traducir. The result element is required and its text is the status;
// the two output elements are optional, and they are copied even when the status is not 0.
int TIDIOXClientObject::ArrayCall(const char* operation, const Variant& pDataIN, Variant& pDataOUT,
                                  std::string& pStError) {
  pDataOUT = Variant(VariantArray(0, -1));
  pStError.clear();
  try {
    const std::string op = operation;
    const idiox::SoapMessage m = idiox::ParseMessage(Post(op, idiox::ArrayRequest(op, pDataIN)));
    if (m.fault) throw Error(m.faultString.empty() ? m.faultCode : m.faultString);
    const int status = StrToInt(Trim(RequireField(m, op + "Result").text));
    if (const idiox::SoapField* out = m.Field("pDataOUT")) pDataOUT = VarArrayOf(out->array);
    if (const idiox::SoapField* error = m.Field("pStError")) pStError = error->text;
    return status;
  } catch (const std::exception& e) {
    pStError = e.what();
    return 1;
  }
}

int TIDIOXClientObject::Diccionario(const Variant& pDataIN, Variant& pDataOUT,
                                    std::string& pStError) {
  return ArrayCall(idiox::kDiccionario, pDataIN, pDataOUT, pStError);
}

int TIDIOXClientObject::Traducir(const Variant& pDataIN, Variant& pDataOUT, std::string& pStError) {
  return ArrayCall(idiox::kTranslate, pDataIN, pDataOUT, pStError);
}

}  // namespace quorix
