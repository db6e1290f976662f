// The client's HTTP connection against a real HTTP server in the test process.

#include "network/http_connection.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <set>
#include <thread>

namespace quorix {
namespace {

class HttpServer {
 public:
  explicit HttpServer(int requestsPerConnection = 100) {
    http_.set_keep_alive_max_count(static_cast<size_t>(requestsPerConnection));
    http_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      ports.insert(req.remote_port);
      res.set_header("X-Seen", req.get_header_value("X-Token"));
      res.set_content(req.body, "application/cbor");
    });
    // The body in pieces of a size the server does not know beforehand.
    http_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 300000) {
          sink.done();
          return true;
        }
        const std::string piece(1000 + offset % 7, static_cast<char>('a' + offset % 26));
        sink.write(piece.data(), piece.size());
        return true;
      });
    });
    port = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
  }
  ~HttpServer() {
    http_.stop();
    thread_.join();
  }
  int port = 0;
  std::multiset<int> ports;  // the client port of every request

 private:
  httplib::Server http_;
  std::thread thread_;
};

// Requests share one connection; when the server ends it after an answer, the next request opens
// a new one, and nothing fails.
TEST(HttpConnection, KeepsItsConnectionAndOpensANewOneWhenTheServerEndsIt) {
  for (const int perConnection : {100, 2}) {
    HttpServer server(perConnection);
    HttpConnection http("127.0.0.1", server.port, {});
    for (int i = 0; i < 5; ++i) {
      const std::string body(static_cast<size_t>(i) * 40000, static_cast<char>('0' + i));
      const HttpAnswer answer = http.Exchange(
          "POST", "/echo", {{"X-Token", "t" + std::to_string(i)}}, "application/cbor", body);
      EXPECT_EQ(answer.status, 200);
      EXPECT_EQ(answer.body, body);
      EXPECT_EQ(answer.Header("x-seen"), "t" + std::to_string(i));
      EXPECT_EQ(answer.Header("Content-Type"), "application/cbor");
    }
    std::set<int> connections(server.ports.begin(), server.ports.end());
    EXPECT_EQ(connections.size(), perConnection == 100 ? 1u : 3u) << perConnection;
  }
}

TEST(HttpConnection, ReadsAnAnswerSentInChunks) {
  HttpServer server;
  HttpConnection http("localhost", server.port, {});
  const HttpAnswer answer = http.Exchange("GET", "/chunked", {}, {}, {});
  ASSERT_EQ(answer.status, 200);
  std::string expected;
  while (expected.size() < 300000)
    expected +=
        std::string(1000 + expected.size() % 7, static_cast<char>('a' + expected.size() % 26));
  EXPECT_EQ(answer.body, expected);
  // The connection stays usable after it.
  EXPECT_EQ(http.Exchange("POST", "/echo", {}, "application/cbor", "x").body, "x");
}

TEST(HttpConnection, RefusesAHeaderThatWouldStartAnotherOne) {
  HttpServer server;
  HttpConnection http("127.0.0.1", server.port, {});
  EXPECT_THROW(http.Exchange("POST", "/echo", {{"X-Token", "a\r\nX-Other: b"}}, "text/plain", "x"),
               HttpFailure);
  // Nothing of it reached the server; the next request is served alone.
  EXPECT_EQ(http.Exchange("POST", "/echo", {}, "text/plain", "y").body, "y");
  EXPECT_EQ(server.ports.size(), 1u);
}

}  // namespace
}  // namespace quorix
