// The stand-in for the server when doz was built without the HTTP library: `doz serve`
// says so and what to install.
#include <cstdio>

#include "serve/serve_options.h"

namespace doz::serve {

int run_server(const ServeOptions&) {
  std::fputs("doz: this doz was built without the HTTP library, so it cannot serve; install "
             "libcpp-httplib-dev and build again\n",
             stderr);
  return 1;
}

}  // namespace doz::serve
