// `doz serve`: the drawing playground in the browser. The command's options and help;
// called by the doz program's main.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace doz::serve {

extern const char* const kServeHelp;

// Runs the server until it is stopped; returns the exit status.
int serve_command(const std::vector<std::string>& args);

// Whether `host` names this machine only: "localhost", 127.0.0.0/8, ::1.
bool is_loopback(std::string_view host);

}  // namespace doz::serve
