// qz-idiox: the translation web service on a TCP port, serving the language definitions of a
// folder. Usage: qz-idiox --folder DIR [--listen HOST:PORT] (default 127.0.0.1:8213).

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "idiox_service.h"

int main(int argc, char** argv) {
  std::string folder, listen = "127.0.0.1:8213";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--folder" || a == "--listen") && i + 1 < argc)
      (a == "--folder" ? folder : listen) = argv[++i];
    else {
      std::cerr << "usage: qz-idiox --folder DIR [--listen HOST:PORT]\n";
      return 2;
    }
  }
  const size_t colon = listen.rfind(':');
  if (folder.empty() || colon == std::string::npos) {
    std::cerr << "usage: qz-idiox --folder DIR [--listen HOST:PORT]\n";
    return 2;
  }
  // SIGINT and SIGTERM stop the service; they are taken by a thread of their own.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    quorix::IdioxService service(folder);
    const int port = service.Start(listen.substr(0, colon), std::stoi(listen.substr(colon + 1)));
    std::cout << "qz-idiox listening on " << listen.substr(0, colon) << ":" << port << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    service.Stop();
  } catch (const std::exception& e) {
    std::cerr << "qz-idiox: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
