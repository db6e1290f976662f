#pragma once
// The seam through which the listener serves the indicator web pages: it hands every GET under
// kWebPrefix to the pages and sends back what they answer. The pages themselves (src/web) decide
// everything, the headers that keep them safe included.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quorix {

inline constexpr const char* kWebPrefix = "/qcardo/";

struct WebRequest {
  std::string path;                          // "/qcardo/..."
  std::map<std::string, std::string> query;  // the first value of each query parameter
  std::string cookie;                        // the Cookie header as sent
  bool tls = false;                          // served over HTTPS
};

struct WebAnswer {
  int status = 200;
  std::string contentType = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Answers one request; must not throw.
using WebPages = std::function<WebAnswer(const WebRequest&)>;

}  // namespace quorix
