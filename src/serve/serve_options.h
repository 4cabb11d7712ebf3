// The settings of a running `doz serve`, read from its command line by serve_command
// and handed to the server (server.cpp).
#pragma once
#include <string>

#include "serve/playground.h"

namespace doz::serve {

struct ServeOptions {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port
  Limits limits;
};

// Serves until stopped; prints the address first. Returns the exit status.
int run_server(const ServeOptions& options);

}  // namespace doz::serve
