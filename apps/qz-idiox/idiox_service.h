#pragma once
// IdioxService: a small real translation web service that speaks IQWsIdiox (SOAP 1.1). It serves
// the language definition documents of a folder, one file per language and program:
// <folder>/<language code>/<program name>.json. A GET of the service's path gives its description
// (WSDL: service "SQWsIdiox", port "BasicHttpBinding_IQWsIdiox").

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace quorix {

class IdioxService {
 public:
  explicit IdioxService(std::string folder);
  ~IdioxService();
  IdioxService(const IdioxService&) = delete;
  IdioxService& operator=(const IdioxService&) = delete;

  struct Answer {
    int status;  // HTTP status: 200, or 500 with a SOAP fault
    std::string body;
  };
  // Answers one POST of the service: the SOAP action header and the envelope.
  Answer Handle(const std::string& soapAction, const std::string& envelope);

  // Serves on the address (port 0 picks a free one) on a thread of its own and returns the port.
  // Throws Error when the address cannot be bound.
  int Start(const std::string& host, int port);
  // Serves on the calling thread until Stop.
  void Run(const std::string& host, int port);
  void Stop();
  // Requests answered so far.
  int Requests() const { return requests_; }

 private:
  void Configure();
  std::string folder_;
  std::string address_;  // host:port it listens on
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  std::atomic<int> requests_{0};
};

}  // namespace quorix
