// The options of `doz serve` and the check of the address it binds to.
#include "serve/serve_command.h"

#include <arpa/inet.h>

#include <cstdio>
#include <optional>
#include <string>

#include "host/option_args.h"
#include "host/option_number.h"
#include "serve/serve_options.h"

namespace doz::serve {

// Turns the words after `doz serve` into a ServeOptions, starting from its defaults, and hands it
// to run_server, whose exit status becomes the command's. A mistake on the command line ends it
// with status 2 before any server starts. is_loopback plays no part in the parsing: the server
// calls it to decide on its Host check, its connection limit and its warning.
const char* const kServeHelp =
    "usage: doz serve [--port N] [--host ADDR] [--time-limit MS]\n"
    "Serves the drawing playground: a page with a script editor beside the screen, which\n"
    "redraws as you type. Open the address it prints in a browser.\n"
    "  --port N               the port, 0 for any free one (default 8080)\n"
    "  --host ADDR            the address to listen on (default 127.0.0.1, this machine\n"
    "                         only; any other lets others run scripts here)\n"
    "  --time-limit MS        stop a script that runs longer (default 2000)\n"
    "Scripts larger than 1 MB are refused, and so is a request not sent whole within\n"
    "10 s. Nothing a script says reaches files or the shell.\n";

namespace {

int usage_error(const std::string& message) {
  std::fprintf(stderr, "doz: %s (see 'doz help serve')\n", message.c_str());
  return 2;
}

}  // namespace

// Judges the spelling alone and looks no name up: a host name other than "localhost" fails both
// parses and counts as not loopback.
bool is_loopback(std::string_view host) {
  if (host == "localhost") return true;
  // inet_pton reads up to a terminating null, which a string_view need not have.
  const std::string h(host);
  unsigned char a[16];
  if (inet_pton(AF_INET, h.c_str(), a) == 1) return a[0] == 127;
  if (inet_pton(AF_INET6, h.c_str(), a) == 1) {
    static constexpr unsigned char kLoopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    bool loopback = true, mapped = true;
    for (int i = 0; i < 16; ++i) loopback = loopback && a[i] == kLoopback[i];
    for (int i = 0; i < 12; ++i) mapped = mapped && a[i] == kMapped[i];
    return loopback || (mapped && a[12] == 127);
  }
  return false;
}

// Options apply in order, so a repeated one overrides the earlier; --help returns at once, leaving
// later arguments unread.
int serve_command(const std::vector<std::string>& args) {
  ServeOptions o;
  for (host::OptionArgs arg(args); arg.next();) {
    const std::string& a = arg.name();
    std::string v;
    long n = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kServeHelp, stdout);
      return 0;
    } else if (a == "--port") {
      if (!arg.value(v) || !host::parse_option_number(v, 10, 0, 65535, n)) return usage_error("--port needs a number from 0 to 65535");
      o.port = static_cast<int>(n);
    } else if (a == "--host") {
      // Only an empty address is refused here; one that cannot be bound fails in run_server, with
      // status 1.
      if (!arg.value(v) || v.empty()) return usage_error("--host needs an address");
      o.host = v;
    } else if (a == "--time-limit") {
      if (!arg.value(v) || !host::parse_option_number(v, 10, 1, 600000, n))
        return usage_error("--time-limit needs milliseconds from 1 to 600000");
      o.limits.max_run_time = std::chrono::milliseconds(n);
    } else {
      return usage_error("serve takes no argument " + arg.argument());
    }
    if (arg.value_left()) return usage_error(a + " takes no value");
  }
  return run_server(o);
}

}  // namespace doz::serve
