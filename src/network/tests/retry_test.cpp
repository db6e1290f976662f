// The network transport after a lost connection: a request whose connection ends before its
// answer, or whose proxy says the server behind it went away, goes once more, a write with the
// same request id; a login does not.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "data/wire_codec.h"
#include "network/network_app_server.h"
#include "platform/error.h"

namespace quorix {
namespace {

// A server on loopback that reads the request of each connection it accepts and ends the first
// `dropped` connections with `dropAnswer` (none: without an answer); the others get `answer`.
class DroppingServer {
 public:
  DroppingServer(int dropped, std::string answer, std::string dropAnswer = {})
      : dropped_(dropped), answer_(std::move(answer)), dropAnswer_(std::move(dropAnswer)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 4);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~DroppingServer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  int port = 0;
  std::vector<std::string> bodies;  // the body of every request received (none is empty)

 private:
  void Run() {
    for (int served = 0;; ++served) {
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      // A connection without a request is the client's look for a server of the other scheme.
      const std::string body = ReadBody(fd);
      if (body.empty()) {
        ::close(fd);
        --served;
        continue;
      }
      bodies.push_back(body);
      if (served >= dropped_) {
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/cbor\r\n"
                                  "Content-Length: " +
                                  std::to_string(answer_.size()) + "\r\n\r\n" + answer_;
        ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      } else {
        ::send(fd, dropAnswer_.data(), dropAnswer_.size(), MSG_NOSIGNAL);
      }
      ::close(fd);
    }
  }
  // The body of the request on `fd`, read by its Content-Length.
  static std::string ReadBody(int fd) {
    std::string in;
    char buffer[4096];
    size_t end = std::string::npos, length = 0;
    while (end == std::string::npos || in.size() < end + 4 + length) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      in.append(buffer, static_cast<size_t>(n));
      if (in[0] != 'P') break;  // a TLS hello, not a request
      if (end == std::string::npos && (end = in.find("\r\n\r\n")) != std::string::npos) {
        const size_t at = in.find("Content-Length: ");
        length = at < end ? std::stoul(in.substr(at + 16)) : 0;
      }
    }
    return end == std::string::npos ? std::string() : in.substr(end + 4);
  }

  int dropped_;
  std::string answer_, dropAnswer_;
  int listener_ = -1;
  std::thread thread_;
};

std::vector<Variant> StatementArgs() {
  return {VarArrayOf({Variant("UPDATE IG_VARIA SET MET_MINI = 1")}), VarArrayOf({}),
          Variant(std::string())};
}

TEST(NetworkRetry, AWriteWhoseAnswerWasLostGoesOnceMoreWithItsId) {
  std::vector<Variant> answered = StatementArgs();
  answered[1] = VarArrayOf({Variant(1)});
  DroppingServer server(1, wire::EncodeCallReply(Variant(0), answered));
  std::vector<Variant> args = StatementArgs();
  {
    NetworkAppServer client("127.0.0.1:" + std::to_string(server.port));
    EXPECT_EQ(client.CallMethod("EjecutarSQL", args).AsInteger(), 0);
  }
  EXPECT_EQ(VarToStr(args[1].AsArray()[0]), "1");
  ASSERT_EQ(server.bodies.size(), 2u);
  EXPECT_EQ(server.bodies[0], server.bodies[1]);
  const std::string id = wire::RequestIdOf(wire::DecodeRequest(server.bodies[0]));
  EXPECT_EQ(id.size(), 32u) << id;
}

// HAProxy's own answers when the server it handed the request to ended before answering.
TEST(NetworkRetry, AWriteWhoseServerWentAwayBehindAProxyGoesOnceMore) {
  for (const char* status : {"502 Bad Gateway", "503 Service Unavailable"}) {
    std::vector<Variant> answered = StatementArgs();
    answered[1] = VarArrayOf({Variant(1)});
    const std::string page = "<html><body>gone</body></html>";
    DroppingServer server(1, wire::EncodeCallReply(Variant(0), answered),
                          std::string("HTTP/1.1 ") + status +
                              "\r\nContent-Type: text/html\r\nContent-Length: " +
                              std::to_string(page.size()) + "\r\n\r\n" + page);
    std::vector<Variant> args = StatementArgs();
    {
      NetworkAppServer client("127.0.0.1:" + std::to_string(server.port));
      EXPECT_EQ(client.CallMethod("EjecutarSQL", args).AsInteger(), 0) << status;
    }
    ASSERT_EQ(server.bodies.size(), 2u) << status;
    EXPECT_EQ(server.bodies[0], server.bodies[1]);
  }
}

TEST(NetworkRetry, EveryWriteHasAnIdOfItsOwnAndReadsNone) {
  DroppingServer server(0, wire::EncodeCallReply(Variant(0), StatementArgs()));
  {
    NetworkAppServer client("127.0.0.1:" + std::to_string(server.port));
    for (const char* method : {"EjecutarSQL", "EjecutarSQL", "BuscarFechaServidor"}) {
      std::vector<Variant> args = StatementArgs();
      client.CallMethod(method, args);
    }
  }
  ASSERT_EQ(server.bodies.size(), 3u);
  const std::string first = wire::RequestIdOf(wire::DecodeRequest(server.bodies[0]));
  EXPECT_FALSE(first.empty());
  EXPECT_NE(first, wire::RequestIdOf(wire::DecodeRequest(server.bodies[1])));
  EXPECT_EQ(wire::RequestIdOf(wire::DecodeRequest(server.bodies[2])), "");
}

TEST(NetworkRetry, ALoginIsNotSentTwiceNorARequestLostTwice) {
  for (const char* method : {"ProgramLogin", "EjecutarSQL"}) {
    DroppingServer server(2, wire::EncodeCallReply(Variant(0), {}));
    {
      NetworkAppServer client("127.0.0.1:" + std::to_string(server.port));
      std::vector<Variant> args = StatementArgs();
      EXPECT_THROW(client.CallMethod(method, args), Error) << method;
    }
    EXPECT_EQ(server.bodies.size(), std::string(method) == "ProgramLogin" ? 1u : 2u) << method;
  }
}

}  // namespace
}  // namespace quorix
