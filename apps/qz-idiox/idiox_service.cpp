/*
 * Answers SOAP requests from JSON files that are read again for every request, so an edited file
 * counts from the next one. Start and Run both go through Configure, which routes a GET to the
 * service description and a POST to Handle. Handle parses the envelope, checks the action against
 * the operation and picks the branch that builds the reply; whatever is thrown on the way becomes
 * a 500 fault. Among the members, Handle touches just the folder name, which stays fixed, and an
 * atomic counter, so several connections can be in it at once.
 */
#include "idiox_service.h"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "framework/language/idiox_soap.h"
#include "platform/error.h"
#include "platform/text.h"
#include "server/http_serving.h"

namespace quorix {

namespace {

// The HTTP server refuses a larger body itself, before Handle sees it.
constexpr size_t kMaxRequestBytes = 1024 * 1024;
// A larger file is treated as if it did not exist.
constexpr size_t kMaxDocumentBytes = 4 * 1024 * 1024;
// The exit code of a language or program the folder has no definition for.
constexpr int kNoDefinition = 2;

// A language code is a number; a program name is letters, digits, '_', '-' and '.' not at the
// start: neither can name a path outside the folder.
bool ValidLanguage(const std::string& s) {
  // The code is used as text, so "1" and "01" are both valid but name different folders.
  return !s.empty() && s.size() <= 5 && s.find_first_not_of("0123456789") == std::string::npos;
}
bool ValidProgram(const std::string& s) {
  // Barring a leading '.' rules out "." and "..", and '/' is not in the set. A dot further on is
  // allowed, as in "menu.v2".
  return !s.empty() && s.size() <= 64 && s.front() != '.' &&
         s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.") ==
             std::string::npos;
}

// A missing field and a blank one both give "", which the validators above refuse.
std::string Field(const idiox::SoapMessage& m, const char* name) {
  const idiox::SoapField* f = m.Field(name);
  return f ? Trim(f->text) : std::string();
}

}  // namespace

IdioxService::IdioxService(std::string folder) : folder_(std::move(folder)) {}

// Destroying a thread that is still joinable ends the process, and the handlers hold `this`, so
// serving must end before the members go.
IdioxService::~IdioxService() { Stop(); }

namespace {

// The document of a language and program, or nullopt when the folder has none.
std::optional<std::string> ReadDocument(const std::string& folder, const std::string& language,
                                        const std::string& program) {
  // Both names are checked before a path is built from them; Handle turns the throw into a fault,
  // unlike a missing file, which is an ordinary answer.
  if (!ValidLanguage(language)) throw Error("Código de idioma no válido: " + language);
  if (!ValidProgram(program)) throw Error("Nombre de programa no válido: " + program);
  const std::filesystem::path path = std::filesystem::path(folder) / language / (program + ".json");
  // With an error code these calls don't throw. A failed file_size gives the largest value, which
  // is over the limit, so a file that vanishes between the two checks counts as absent.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) ||
      std::filesystem::file_size(path, ec) > kMaxDocumentBytes)
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The "texto" translations of a document, original (trimmed, upper-cased) -> translation.
std::vector<std::pair<std::string, std::string>> Texts(const std::string& document) {
  std::vector<std::pair<std::string, std::string>> out;
  // Parsing without exceptions gives a discarded value for bad JSON. That is not an object, so a
  // malformed document yields no translations instead of a fault.
  const nlohmann::json doc = nlohmann::json::parse(document, nullptr, false);
  if (!doc.is_object() || !doc.contains("texto") || !doc["texto"].is_object()) return out;
  const nlohmann::json& list = doc["texto"].value("traducciones", nlohmann::json::array());
  if (!list.is_array()) return out;
  // An entry lacking either text, or holding something other than a string there, is skipped and
  // the rest still count.
  for (const nlohmann::json& e : list)
    if (e.is_object() && e.value("original", nlohmann::json()).is_string() &&
        e.value("traducido", nlohmann::json()).is_string())
      out.emplace_back(e["original"].get<std::string>(), e["traducido"].get<std::string>());
  // Entries keep the file's order, spelling and duplicates; trimming and case are dealt with in
  // Lookup.
  return out;
}

// Compares without case or outer spaces: " aceptar" finds "Aceptar" and gives "OK". There is no
// early exit, so the last of several matches wins. Without a match the text comes back untouched,
// spaces included.
std::string Lookup(const std::vector<std::pair<std::string, std::string>>& texts,
                   const std::string& text) {
  std::string found = text;
  for (const auto& [original, translation] : texts)
    if (UpperCase(Trim(original)) == UpperCase(Trim(text))) found = Trim(translation);
  return found;
}

// The service description: service "SQWsIdiox", port "BasicHttpBinding_IQWsIdiox" at the address,
// the operations of IQWsIdiox with their SOAP actions.
std::string Wsdl(const std::string& address) {
  // One loop fills both lists, so the port type and the binding describe the same operations.
  std::string operations, bindings;
  for (const char* op : {idiox::kTranslate, idiox::kDiccionario, idiox::kGetEspecificaction,
                         idiox::kTranslateByAPI}) {
    const std::string o = op;
    operations += "<wsdl:operation name=\"" + o + "\"><wsdl:input message=\"tns:IQWsIdiox_" + o +
                  "_InputMessage\"/><wsdl:output message=\"tns:IQWsIdiox_" + o +
                  "_OutputMessage\"/></wsdl:operation>";
    bindings +=
        "<wsdl:operation name=\"" + o + "\"><soap:operation soapAction=\"" + idiox::SoapAction(o) +
        "\" style=\"document\"/><wsdl:input><soap:body use=\"literal\"/></wsdl:input><wsdl:output>"
        "<soap:body use=\"literal\"/></wsdl:output></wsdl:operation>";
  }
  return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>") +
         "<wsdl:definitions name=\"SQWsIdiox\" targetNamespace=\"" + idiox::kTargetNamespace +
         "\" xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\""
         " xmlns:tns=\"" +
         idiox::kTargetNamespace +
         "\">"
         "<wsdl:portType name=\"IQWsIdiox\">" +
         operations +
         "</wsdl:portType>"
         "<wsdl:binding name=\"BasicHttpBinding_IQWsIdiox\" type=\"tns:IQWsIdiox\">"
         "<soap:binding transport=\"http://schemas.xmlsoap.org/soap/http\"/>" +
         bindings +
         "</wsdl:binding>"
         "<wsdl:service name=\"SQWsIdiox\"><wsdl:port name=\"BasicHttpBinding_IQWsIdiox\" "
         "binding=\"tns:BasicHttpBinding_IQWsIdiox\"><soap:address location=\"" +
         address + "\"/></wsdl:port></wsdl:service></wsdl:definitions>";
}

}  // namespace

IdioxService::Answer IdioxService::Handle(const std::string& soapAction,
                                          const std::string& envelope) {
  // Counted before parsing, so requests that end in a fault are included.
  ++requests_;
  try {
    const idiox::SoapMessage m = idiox::ParseMessage(envelope);
    const std::string op = m.element;
    std::string action = Trim(soapAction);
    // SOAP 1.1 clients send the action in quotes; one pair is taken off. The size test keeps a
    // lone quote from passing as both ends.
    if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
      action = action.substr(1, action.size() - 2);
    if (action != idiox::SoapAction(op))
      throw Error("La acción SOAP no corresponde a la operación: " + action);

    // The document is returned as text without being parsed. A missing one is still a 200, told
    // apart by ExitCode 2.
    if (op == idiox::kGetEspecificaction) {
      const std::optional<std::string> doc =
          ReadDocument(folder_, Field(m, "LangId"), Field(m, "ProgramId"));
      idiox::ServiceResponse r;
      r.ExitCode = doc ? 0 : kNoDefinition;
      if (doc) r.Especification = *doc;
      return {200, idiox::ServiceResponseMessage(op, r)};
    }
    if (op == idiox::kDiccionario || op == idiox::kTranslate) {
      const idiox::SoapField* in = m.Field("pDataIN");
      const std::vector<Variant> args = in ? in->array : std::vector<Variant>{};
      // The array is language, program, then the texts. Too few items is status 1 inside a 200
      // reply, not a fault.
      if (args.size() < 2)
        return {200, idiox::ArrayResponse(op, 1, VarArrayOf({}), "Se esperan idioma y programa")};
      const std::optional<std::string> doc =
          ReadDocument(folder_, VarToStr(args[0]), VarToStr(args[1]));
      if (!doc)
        return {200, idiox::ArrayResponse(op, 1, VarArrayOf({}),
                                          "No hay definición para ese idioma y programa")};
      const auto texts = Texts(*doc);
      std::vector<Variant> out;
      if (op == idiox::kDiccionario) {
        for (const auto& [original, translation] : texts) {
          out.push_back(Variant(original));
          out.push_back(Variant(translation));
        }
      } else {
        // Texts start at index 2, and each gives one result in the same order: args[2] becomes
        // out[0]. With no texts the reply is an empty array with status 0.
        for (size_t i = 2; i < args.size(); ++i)
          out.push_back(Variant(Lookup(texts, VarToStr(args[i]))));
      }
      return {200, idiox::ArrayResponse(op, 0, VarArrayOf(std::move(out)), "")};
    }
    if (op == idiox::kTranslateByAPI) {
      // The target is a language code; the text is looked up in every program of that language.
      const std::string target = Field(m, "Target");
      // Must come before the directory listing below, which puts the target straight into a path.
      if (!ValidLanguage(target)) throw Error("Código de idioma no válido: " + target);
      const std::string text = m.Field("Text") ? m.Field("Text")->text : std::string();
      idiox::ServiceResponse r;
      r.ExitCode = 1;
      // A language without a folder leaves the loop with nothing to visit, so the answer keeps
      // ExitCode 1.
      std::error_code ec;
      for (const auto& entry :
           std::filesystem::directory_iterator(std::filesystem::path(folder_) / target, ec)) {
        if (entry.path().extension() != ".json") continue;
        const std::optional<std::string> doc =
            ReadDocument(folder_, target, entry.path().stem().string());
        if (!doc) continue;
        // Directory order is unspecified, so when programs translate a text differently the first
        // one visited decides. A lookup that gives the text back unchanged counts as not found and
        // the search goes on.
        if (const std::string t = Lookup(Texts(*doc), text); t != text) {
          r.Especification = t;
          r.ExitCode = 0;
          break;
        }
      }
      return {200, idiox::ServiceResponseMessage(op, r)};
    }
    throw Error("Operación desconocida: " + op);
  } catch (const std::exception& e) {
    // A request the service cannot answer: malformed, of an unknown operation, or naming no
    // valid language or program.
    return {500, idiox::FaultMessage("Client", e.what())};
  }
}

void IdioxService::Configure() {
  http_ = std::make_unique<httplib::Server>();
  http_->Get(idiox::kServicePath, [this](const httplib::Request&, httplib::Response& res) {
    // The address is read when the request arrives, because the port is known only after binding,
    // which follows Configure.
    res.set_content(Wsdl("http://" + address_ + idiox::kServicePath), "text/xml; charset=utf-8");
  });
  http_->set_payload_max_length(kMaxRequestBytes);
  http_->Post(idiox::kServicePath, [this](const httplib::Request& req, httplib::Response& res) {
    const Answer a = Handle(req.get_header_value("SOAPAction"), req.body);
    res.status = a.status;
    res.set_content(a.body, "text/xml; charset=utf-8");
  });
}

// The address is stored before the thread starts, so no handler can read it half written. With
// port 0 it holds the port actually bound, not 0.
int IdioxService::Start(const std::string& host, int port) {
  Configure();
  const int bound = BindHttpServer(*http_, host, port);
  address_ = host + ":" + std::to_string(bound);
  thread_ = ServeOnThread(*http_);
  return bound;
}

void IdioxService::Run(const std::string& host, int port) {
  Configure();
  address_ = host + ":" + std::to_string(BindHttpServer(*http_, host, port));
  // Blocks until Stop is called from another thread. thread_ stays empty here, so that Stop has
  // nothing to join.
  http_->listen_after_bind();
}

// The server must be stopped first, or the join would wait forever. Calling this twice, or before
// serving began, does nothing further.
void IdioxService::Stop() {
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace quorix
