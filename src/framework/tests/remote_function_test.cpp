// The remote function call over "Generic" on the real application server, over the bridge and
// the network.

#include <gtest/gtest.h>

#include "data/dcom_connection.h"
#include "framework/ancestor/remote_function.h"
#include "network/network_app_server.h"
#include "platform/error.h"
#include "testing/test_backend.h"

namespace quorix::testing {
namespace {

// Passes every call on to the real server and keeps the arguments of the last one.
class RecordingServer : public IAppServer {
 public:
  // Keeps only a reference, so the real server has to outlive this object; the tests hold it in a
  // `client` local declared before the recorder.
  explicit RecordingServer(IAppServer& real) : real_(real) {}
  DataPacket GetRecords(const std::string& p, const std::string& c,
                        const std::vector<ParamValue>& params) override {
    return real_.GetRecords(p, c, params);
  }
  std::vector<UpdateError> ApplyUpdates(const std::string& p, const std::string& c, const Delta& d,
                                        int m) override {
    return real_.ApplyUpdates(p, c, d, m);
  }
  Variant CallMethod(const std::string& method, std::vector<Variant>& args) override {
    // Copied before the call goes on, because `args` is passed by reference and the server may
    // write its answer into it. An empty argument list is recorded as an empty Variant instead of
    // reading a first element that does not exist.
    sent = args.empty() ? Variant() : args[0];
    return real_.CallMethod(method, args);
  }
  Variant sent;

 private:
  IAppServer& real_;
};

// A server whose "Generic" answers with a fixed value: the one answer the real server never gives.
class FixedAnswerServer : public IAppServer {
 public:
  FixedAnswerServer(Variant status, Variant answer)
      : status_(std::move(status)), answer_(std::move(answer)) {}
  DataPacket GetRecords(const std::string&, const std::string&,
                        const std::vector<ParamValue>&) override {
    return {};
  }
  std::vector<UpdateError> ApplyUpdates(const std::string&, const std::string&, const Delta&,
                                        int) override {
    return {};
  }
  // Shows the calling convention of "Generic": the status is the return value, while the answer
  // travels back in the second argument. The caller must therefore pass at least two arguments,
  // since the index is not checked here.
  Variant CallMethod(const std::string&, std::vector<Variant>& args) override {
    args[1] = answer_;
    return status_;
  }

 private:
  Variant status_, answer_;
};

// The fixture keeps the two results of the last call, `out_` and `error_`, so a test can make
// several calls in a row and check each one before the next overwrites it.
class QZ_SUITE(RemoteFunctionTest) : public ServerTest {
 protected:
  int Call(IAppServer& server, const std::string& name, const Variant& in) {
    return ExecRemoteFunctionTS(server, name, in, out_, error_);
  }
  // Both results start with a value no call is expected to leave behind, so a check such as
  // `error_` being empty passes only if the call really cleared the old text. GoogleTest builds a
  // new fixture for each test, which restores these values.
  Variant out_ = Variant("stale");
  std::string error_ = "stale";
};

TEST_P(QZ_SUITE(RemoteFunctionTest), SendsTheNameAndTheInputsAndUnpacksTheAnswer) {
  auto client = LoggedIn();
  RecordingServer server(*client);
  EXPECT_EQ(Call(server, "Sesion", VarArrayOf({Variant(5), Variant("x")})), 0) << error_;
  // The inputs are not nested but follow the name in one flat array: the name plus the array {5,
  // "x"} arrives as three elements.
  EXPECT_EQ(server.sent, VarArrayOf({Variant("Sesion"), Variant(5), Variant("x")}));
  EXPECT_EQ(error_, "");
  EXPECT_EQ(out_, VarArrayOf({Variant("ANA"), Variant(1), Variant("QZelmi")}));
  // Four inputs that add nothing after the name: empty, a plain number, an array with bounds 0 to
  // -1 and thus no elements, and Null. The 7 is dropped because only the elements of an array are
  // sent as inputs.
  for (const Variant& in : {Variant(), Variant(7), Variant(VariantArray(0, -1)), Variant::Null()}) {
    EXPECT_EQ(Call(server, "Version", in), 0);
    EXPECT_EQ(server.sent, VarArrayOf({Variant("Version")}));
    EXPECT_EQ(out_.AsArray().Count(), 1);
  }
}

TEST_P(QZ_SUITE(RemoteFunctionTest), AnAnswerWithOnlyTheErrorTextGivesAnEmptyOutput) {
  auto client = LoggedIn();
  EXPECT_EQ(Call(*client, "NoExiste", Variant()), 1);
  EXPECT_EQ(error_, "Función remota desconocida: NoExiste");
  ASSERT_TRUE(out_.IsArray());
  // An output without elements is still an array starting at 0, so a caller can loop over it
  // without testing first whether there is one.
  EXPECT_EQ(out_.AsArray().LowBound(), 0);
  EXPECT_EQ(out_.AsArray().Count(), 0);
}

TEST_P(QZ_SUITE(RemoteFunctionTest), AServerThatRefusesTheCallGivesOneAndTheQuotedName) {
  auto client = Connect();  // no login: the server refuses every method but the login
  EXPECT_EQ(Call(*client, "Ver'sion", Variant()), 1);
  // `rfind` with position 0 can only match at the start, so a result of 0 means "begins with". The
  // apostrophe in the name comes back doubled: Ver'sion is quoted as 'Ver''sion'.
  EXPECT_EQ(error_.rfind("Error al llamar la función remota 'Ver''sion'\r\nError: ", 0), 0u)
      << error_;
  // The reason after the prefix is not compared word for word; a greater length is enough to prove
  // that one was added.
  EXPECT_GT(error_.size(),
            std::string("Error al llamar la función remota 'Ver''sion'\r\nError: ").size());
}

TEST_P(QZ_SUITE(RemoteFunctionTest), AServerThatIsGoneGivesOneAndTheConnectionFailure) {
  StartServer();
  ListenerOptions options;
  // Port 0 asks the system for any free port. `Start` returns the one chosen, and after `Stop`
  // that number stands for an address where this listener no longer answers.
  options.port = 0;
  Listener listener(*server_, options);
  const int port = listener.Start();
  listener.Stop();
  SDCOMConnection connection("DCOMCnction");
  connection.SetTransport([port](const SDCOMConnection&) -> std::unique_ptr<IAppServer> {
    return std::make_unique<NetworkAppServer>("127.0.0.1:" + std::to_string(port));
  });
  EXPECT_EQ(ExecRemoteFunctionTS(connection, "Version", Variant(), out_, error_), 1);
  EXPECT_EQ(error_.rfind("Error al llamar la función remota 'Version'\r\nError: ", 0), 0u)
      << error_;
  // Here the failure comes earlier, while the transport is being created. The exception must not
  // reach the caller: it becomes status 1, with its message inside the error text.
  connection.SetTransport([](const SDCOMConnection&) -> std::unique_ptr<IAppServer> {
    throw Error("no hay servidor");
  });
  EXPECT_EQ(ExecRemoteFunctionTS(connection, "Version", Variant(), out_, error_), 1);
  EXPECT_NE(error_.find("no hay servidor"), std::string::npos) << error_;
}

// One row of the answer table: what the server returns, then the status, the beginning of the
// error text and the number of outputs the caller should get. `name` becomes part of the test's
// name, so it has to be unique and made of letters, digits or underscores.
struct AnswerCase {
  const char* name;
  Variant status;
  Variant answer;
  int expected;
  const char* error;
  int outputs;
};

class RemoteAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(RemoteAnswerTest, UnpacksWhatGenericAnswered) {
  const AnswerCase& c = GetParam();
  FixedAnswerServer server(c.status, c.answer);
  Variant out;
  std::string error = "stale";
  EXPECT_EQ(ExecRemoteFunctionTS(server, "F", Variant(), out, error), c.expected);
  // Only as many bytes as the case's text has are compared, which lets a case give just the
  // beginning of a longer message.
  EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error);
  ASSERT_TRUE(out.IsArray());
  EXPECT_EQ(out.AsArray().Count(), c.outputs);
}

// Element 0 of an answer is the error text and the rest are outputs, so {"", 1, 2} counts 2
// outputs and {"falló"} counts 0. An answer that is no array gives no outputs either, yet its
// status still comes back: 3 stays 3.
INSTANTIATE_TEST_SUITE_P(
    Answers, RemoteAnswerTest,
    ::testing::Values(
        AnswerCase{"notAnArray", Variant(3), Variant("texto"), 3, "", 0},
        AnswerCase{"empty", Variant(0), Variant(), 0, "", 0},
        AnswerCase{"emptyArray", Variant(0), Variant(VariantArray(0, -1)), 0, "", 0},
        AnswerCase{"onlyTheError", Variant(1), VarArrayOf({Variant("falló")}), 1, "falló", 0},
        AnswerCase{"outputs", Variant(0), VarArrayOf({Variant(""), Variant(1), Variant(2)}), 0, "",
                   2},
        // A status that is no number fails after the server's text arrived: the text stays.
        AnswerCase{"badStatus", Variant("x"), VarArrayOf({Variant("del servidor")}), 1,
                   "del servidor", 0}),
    [](const auto& info) { return std::string(info.param.name); });

QZ_OVER_BOTH_TRANSPORTS(QZ_SUITE(RemoteFunctionTest));

}  // namespace
}  // namespace quorix::testing
