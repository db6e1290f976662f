// The translation service client against qz-idiox on loopback, and against peers that answer
// badly: every failure comes back as a status and a text, never as a crash or a hang.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "framework/language/idiox_client.h"
#include "framework/language/idiox_soap.h"
#include "idiox_service.h"

namespace quorix {
namespace {

// The one document the fixture serves: a single pair, for program QZelmi of language 1.
const char* kDocument = R"({"texto":{"traducciones":[{"original":"Aceptar","traducido":"OK"}]}})";

// Gives each test its own folder, a running service on a free port and a client pointed at it.
// out_ and error_ are kept between calls within a test, so check them before the next call.
class IdioxClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests running in parallel from sharing a folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("qz-idiox-test-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_ / "1");
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // request can read it.
    std::ofstream(folder_ / "1" / "QZelmi.json") << kDocument;
    service_ = std::make_unique<IdioxService>(folder_.string());
    port_ = service_->Start("127.0.0.1", 0);
    client_.URL = Url(port_);
    // Bounds the wait, so that a service that fails to answer shows up as a failed test and not as
    // a hang.
    client_.TimeoutMs = 2000;
  }
  void TearDown() override {
    // Stops the service and joins its thread before its folder is deleted.
    service_.reset();
    std::filesystem::remove_all(folder_);
  }
  static std::string Url(int port) {
    return "http://127.0.0.1:" + std::to_string(port) + idiox::kServicePath;
  }
  int Especificacion(const Variant& in) { return client_.Especificacion(in, out_, error_); }

  std::filesystem::path folder_;
  std::unique_ptr<IdioxService> service_;
  int port_ = 0;
  TIDIOXClientObject client_;
  Variant out_;
  std::string error_;
};

TEST_F(IdioxClientTest, AGoodAnswerGivesTheDocument) {
  // The language goes in as a 16-bit number and must arrive as the text "1", the name of the
  // folder.
  EXPECT_EQ(Especificacion(VarArrayOf({Variant(int16_t{1}), Variant("QZelmi")})), 0) << error_;
  EXPECT_EQ(error_, "");
  // The document comes back as the only item of an array, with the same characters as the file.
  EXPECT_EQ(out_.AsArray().Count(), 1);
  EXPECT_EQ(out_.AsArray()[0].AsString(), kDocument);
}

TEST_F(IdioxClientTest, ANonZeroExitCodeIsTheStatus) {
  // Language 7 is a valid code without a folder, so the service answers with ExitCode 2. The
  // exchange itself worked, hence the empty error, and the array still has its one item, left
  // empty.
  EXPECT_EQ(Especificacion(VarArrayOf({Variant(7), Variant("QZelmi")})), 2);
  EXPECT_EQ(error_, "");
  EXPECT_EQ(out_.AsArray().Count(), 1);
  EXPECT_TRUE(out_.AsArray()[0].IsEmpty());
}

TEST_F(IdioxClientTest, ASoapFaultGivesStatusOneWithItsText) {
  // "../1" is not all digits, so the service throws before touching the disk and the client
  // reports the fault's text.
  EXPECT_EQ(Especificacion(VarArrayOf({Variant("../1"), Variant("QZelmi")})), 1);
  EXPECT_NE(error_.find("no válido"), std::string::npos) << error_;
  // Here the language is valid and the program name is what gets refused, for its leading dot and
  // its slashes.
  EXPECT_EQ(Especificacion(VarArrayOf({Variant(1), Variant("../../etc/passwd")})), 1);
  EXPECT_NE(error_.find("no válido"), std::string::npos) << error_;
}

TEST_F(IdioxClientTest, TheArrayOperationsRoundTripTheirArrays) {
  Variant out;
  std::string error;
  // The first two items select the document and have no counterpart in the result. " aceptar"
  // matches in spite of its space and case, while "Nada" has no entry and comes back as it was.
  EXPECT_EQ(client_.Traducir(
                VarArrayOf({Variant(1), Variant("QZelmi"), Variant(" aceptar"), Variant("Nada")}),
                out, error),
            0)
      << error;
  EXPECT_EQ(out, VarArrayOf({Variant("OK"), Variant("Nada")}));
  EXPECT_EQ(client_.Diccionario(VarArrayOf({Variant(1), Variant("QZelmi")}), out, error), 0);
  EXPECT_EQ(out, VarArrayOf({Variant("Aceptar"), Variant("OK")}));
  // Without a program the service sends status 1 and a message in a normal reply, so this covers
  // an error that is not a SOAP fault.
  EXPECT_EQ(client_.Diccionario(VarArrayOf({Variant(1)}), out, error), 1);
  EXPECT_FALSE(error.empty());
}

TEST_F(IdioxClientTest, AServiceThatIsGoneOrSlowFailsInTime) {
  // With the listener closed, the connection itself fails. TearDown stops the service again, which
  // Stop allows.
  service_->Stop();
  EXPECT_EQ(Especificacion(VarArrayOf({Variant(1), Variant("QZelmi")})), 1);
  EXPECT_NE(error_.find("No se pudo contactar"), std::string::npos) << error_;

  // A peer that accepts the connection and never answers.
  const int silent = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, so the system picks one; getsockname reads it back below.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The system completes connections into the backlog without an accept, so the client connects
  // and then waits for a reply that never comes.
  ASSERT_EQ(listen(silent, 4), 0);
  socklen_t len = sizeof addr;
  getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
  client_.URL = Url(ntohs(addr.sin_port));
  // Short, because the test has to sit through the whole timeout.
  client_.TimeoutMs = 150;
  EXPECT_EQ(Especificacion(VarArrayOf({Variant(1), Variant("QZelmi")})), 1);
  EXPECT_NE(error_.find("No se pudo contactar"), std::string::npos) << error_;
  close(silent);
}

TEST_F(IdioxClientTest, AReplyOverTheLimitIsRefused) {
  // The document alone is 68 bytes, so a good reply exceeds 64 whatever its envelope adds.
  client_.MaxReplyBytes = 64;
  EXPECT_EQ(Especificacion(VarArrayOf({Variant(1), Variant("QZelmi")})), 1);
  EXPECT_NE(error_.find("supera el límite"), std::string::npos) << error_;
}

TEST_F(IdioxClientTest, OnlyHttpAddressesAreFollowed) {
  // The file may well exist, so the failure has to come from the scheme. Just the presence of a
  // text is checked, not its wording.
  client_.URL = "file:///etc/passwd";
  EXPECT_EQ(Especificacion(VarArrayOf({Variant(1), Variant("QZelmi")})), 1);
  EXPECT_FALSE(error_.empty());
}

// An envelope of `operation` whose array field `field` holds `depth` arrays, each inside the
// last (30,000 of them make about 900 KB: the items inside the first are named as briefly as
// the reader lets them be).
std::string NestedArrays(const std::string& operation, const std::string& field, int depth) {
  // The first array is written here and the loop starts at 1, so depth 3 gives one outer element
  // and two inner ones. The innermost array is empty.
  std::string open = "<b:anyType i:type=\"b:ArrayOfanyType\">", close;
  for (int i = 1; i < depth; ++i) {
    open += "<a i:type=\"ArrayOfanyType\">";
    close += "</a>";
  }
  // The inner closing tags are already collected; the outer one has to come last.
  close += "</b:anyType>";
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><" + operation +
         " xmlns=\"http://tempuri.org/\"><" + field + " xmlns:b=\"" + idiox::kArraysNamespace +
         "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">" + open + close + "</" + field +
         "></" + operation + "></s:Body></s:Envelope>";
}

const char* DeepReply() {
  // The test parameters hold bare pointers, so the string must outlive them; being static, it
  // lasts until the program ends.
  static const std::string reply = NestedArrays("TranslateResponse", "pDataOUT", 30000);
  return reply.c_str();
}

// The service, without a login, answers a request of arrays nested 30,000 deep with a fault and
// goes on serving.
TEST_F(IdioxClientTest, DeeplyNestedArraysAreAFaultOfTheService) {
  // A plain HTTP client is used so that a hand-made envelope can be sent. Each inner level takes
  // 31 bytes, about 930 KB in all, which is under the service's limit of 1,048,576: the depth is
  // refused, not the size.
  httplib::Client http("127.0.0.1", port_);
  const httplib::Headers action{{"SOAPAction", idiox::SoapAction(idiox::kTranslate)}};
  const httplib::Result res =
      http.Post(idiox::kServicePath, action, NestedArrays(idiox::kTranslate, "pDataIN", 30000),
                "text/xml; charset=utf-8");
  // Holds only if a response arrived; a crash of the service would leave none.
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 500);
  EXPECT_NE(res->body.find("anidados"), std::string::npos) << res->body;
  // Arrays as deep as the limit are read.
  const idiox::SoapMessage limit =
      idiox::ParseMessage(NestedArrays(idiox::kTranslate, "pDataIN", idiox::kMaxArrayDepth));
  // The limit is inclusive: an array of exactly that depth is parsed. The field then has one item,
  // the outermost of the nested arrays.
  ASSERT_NE(limit.Field("pDataIN"), nullptr);
  EXPECT_EQ(limit.Field("pDataIN")->array.size(), 1u);
  // An ordinary request to the same service shows that it survived the deep one.
  EXPECT_EQ(Especificacion(VarArrayOf({Variant(1), Variant("QZelmi")})), 0) << error_;
}

// A peer that answers every request with a fixed reply.
class HostilePeerTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

// Runs once for each pair below: the reply to send, and a piece of the error text the client must
// give.
TEST_P(HostilePeerTest, ABadReplyIsAFailureWithItsReason) {
  httplib::Server peer;
  const std::string reply = GetParam().first;
  // The handler refers to the local reply, so the peer must be stopped before this function
  // returns.
  peer.Post(idiox::kServicePath, [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(reply, "text/xml; charset=utf-8");
  });
  // Binding happens before the thread starts, so the port is known and an early connection waits
  // in the queue.
  const int port = peer.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { peer.listen_after_bind(); });
  TIDIOXClientObject client;
  client.URL = "http://127.0.0.1:" + std::to_string(port) + idiox::kServicePath;
  client.TimeoutMs = 2000;
  Variant out;
  std::string error;
  // The checks while the peer runs are EXPECTs: an ASSERT would return early and destroy a thread
  // not yet joined, which ends the process.
  EXPECT_EQ(client.Especificacion(VarArrayOf({Variant(1), Variant("QZelmi")}), out, error), 1);
  EXPECT_NE(error.find(GetParam().second), std::string::npos) << error;
  // The same reply must also fail an array operation, which leaves an empty array in place of the
  // earlier result.
  EXPECT_EQ(client.Traducir(VarArrayOf({Variant(1)}), out, error), 1);
  EXPECT_EQ(out.AsArray().Count(), 0);
  // Stop makes the listening call return; without it the join would not end.
  peer.stop();
  serving.join();
}

// The cases are a cut-off envelope, plain text, two document type declarations (an internal entity
// and an external file), a body with the wrong element, and arrays nested too deep. The last is a
// Translate reply, yet both calls expect the nesting error, so depth is to be reported ahead of a
// wrong element name.
INSTANTIATE_TEST_SUITE_P(
    Replies, HostilePeerTest,
    ::testing::Values(
        std::make_pair("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>",
                       "mal formada"),
        std::make_pair("no es xml", "mal formada"),
        std::make_pair(
            "<?xml version=\"1.0\"?><!DOCTYPE s:Envelope [<!ENTITY big \"expandida\">]>"
            "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
            "<GetEspecificactionByLenguageResponse><GetEspecificactionByLenguageResult>"
            "<Especification>&big;</Especification><ExitCode>0</ExitCode>"
            "</GetEspecificactionByLenguageResult></GetEspecificactionByLenguageResponse>"
            "</s:Body></s:Envelope>",
            "declaración de tipo"),
        std::make_pair("<?xml version=\"1.0\"?><!DOCTYPE x SYSTEM \"file:///etc/passwd\"><x/>",
                       "declaración de tipo"),
        std::make_pair(
            "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><Otra/></s:Body>"
            "</s:Envelope>",
            "sin el elemento"),
        std::make_pair(DeepReply(), "anidados")));

TEST(IdioxSoap, TheRequestsNameTheOperationsAndFieldsOfTheService) {
  EXPECT_EQ(idiox::SoapAction("GetEspecificactionByLenguage"),
            "http://tempuri.org/IQWsIdiox/GetEspecificactionByLenguage");
  const std::string request =
      idiox::StringsRequest(idiox::kGetEspecificaction, {{"LangId", "1"}, {"ProgramId", "QZelmi"}});
  EXPECT_NE(
      request.find("<GetEspecificactionByLenguage xmlns=\"http://tempuri.org/\"><LangId>1</LangId>"
                   "<ProgramId>QZelmi</ProgramId></GetEspecificactionByLenguage>"),
      std::string::npos)
      << request;
  // Mixes the kinds of value that need care: "a<b" must be escaped, the bytes 0, 255 and 10 cannot
  // stand as plain XML text, and null and a nested array must keep their places.
  const Variant items =
      VarArrayOf({Variant(int16_t{1}), Variant("a<b"), Variant::Null(), Variant(2.5),
                  Variant(Blob{{0, 255, 10}}), VarArrayOf({Variant(true), Variant(7)})});
  const std::string array = idiox::ArrayRequest(idiox::kTranslate, items);
  EXPECT_NE(array.find("xmlns:b=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\""),
            std::string::npos);
  EXPECT_NE(array.find("<b:anyType i:type=\"c:short\""), std::string::npos) << array;
  const idiox::SoapMessage back = idiox::ParseMessage(array);
  EXPECT_EQ(back.element, "Translate");
  ASSERT_NE(back.Field("pDataIN"), nullptr);
  // Writing and reading back must give an equal array, so a change to one side of the conversion
  // alone fails here.
  EXPECT_EQ(VarArrayOf(back.Field("pDataIN")->array), items);
  // The response is given no specification and exit code 3.
  const std::string response =
      idiox::ServiceResponseMessage(idiox::kTranslateByAPI, {std::nullopt, 3});
  EXPECT_NE(
      response.find("xmlns:a=\"http://schemas.datacontract.org/2004/07/Tamsora.Idiox.Common\""),
      std::string::npos);
  EXPECT_EQ(response.find("Especification"), std::string::npos);  // written only when set
}

TEST_F(IdioxClientTest, TheServiceDescribesItselfOnAGet) {
  httplib::Client http("127.0.0.1", port_);
  const httplib::Result res = http.Get(idiox::kServicePath);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_NE(res->body.find(
                "<wsdl:service name=\"SQWsIdiox\"><wsdl:port name=\"BasicHttpBinding_IQWsIdiox\""),
            std::string::npos);
  EXPECT_NE(
      res->body.find("soapAction=\"http://tempuri.org/IQWsIdiox/GetEspecificactionByLenguage\""),
      std::string::npos);
  // The description must carry the port that was really bound, though the service was started with
  // port 0.
  EXPECT_NE(res->body.find("location=\"" + Url(port_) + "\""), std::string::npos);
}

TEST_F(IdioxClientTest, TranslateByAPILooksTheTextUpInEveryProgramOfTheTarget) {
  const std::string op = idiox::kTranslateByAPI;
  // Calls Handle directly, without HTTP. Faults are parsed like other replies, so the caller can
  // check for them.
  auto ask = [&](const std::string& text, const std::string& target) {
    return idiox::ParseMessage(
        service_
            ->Handle(
                idiox::SoapAction(op),
                idiox::StringsRequest(op, {{"Text", text}, {"Source", "0"}, {"Target", target}}))
            .body);
  };
  // No program is named: the service goes through the files of folder 1 and finds the text in
  // QZelmi.json, ignoring case.
  const idiox::SoapMessage found = ask("aceptar", "1");
  ASSERT_NE(found.Field(op + "Result"), nullptr);
  EXPECT_EQ(*found.Field(op + "Result")->Member("Especification"), "OK");
  EXPECT_EQ(*found.Field(op + "Result")->Member("ExitCode"), "0");
  // A text found nowhere leaves the specification out of the reply altogether, and ExitCode stays
  // at 1.
  const idiox::SoapMessage missing = ask("Nada", "1");
  EXPECT_EQ(missing.Field(op + "Result")->Member("Especification"), nullptr);
  EXPECT_EQ(*missing.Field(op + "Result")->Member("ExitCode"), "1");
  EXPECT_TRUE(ask("aceptar", "../1").fault);
}

TEST(IdioxService, RefusesAnActionThatDoesNotMatchTheOperation) {
  // The service is never started, as Handle needs no server; its destructor copes with that too.
  IdioxService service(std::filesystem::temp_directory_path().string());
  const std::string request =
      idiox::StringsRequest(idiox::kGetEspecificaction, {{"LangId", "1"}, {"ProgramId", "QZelmi"}});
  // The action is well formed and quoted but belongs to another operation than the body, so the
  // request fails before any file is looked up.
  EXPECT_EQ(service.Handle("\"" + idiox::SoapAction(idiox::kTranslate) + "\"", request).status,
            500);
  // An unquoted action is accepted as well. The status is 200 whether or not the folder has the
  // document, since its absence is told by the exit code.
  EXPECT_EQ(service.Handle(idiox::SoapAction(idiox::kGetEspecificaction), request).status, 200);
}

}  // namespace
}  // namespace quorix
