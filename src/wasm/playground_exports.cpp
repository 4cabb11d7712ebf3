// The playground's runs inside the browser: the functions the page's worker
// (web/wasm/worker.js) calls in the WebAssembly module. Each answers the same JSON as
// `doz serve` does for the same request, from the same code (serve/playground.cpp).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>

#include "serve/gerber_upload.h"
#include "serve/playground.h"

namespace {

// The last answer, kept until the next call so the worker can read it.
std::string answer;

}  // namespace

extern "C" {

// Runs `length` bytes of script at `script` as POST /run does, with the time limit
// in milliseconds; answers the JSON text, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* doz_run(const char* script, std::size_t length, int scale, int monitor, int trace,
                                         int time_limit_ms) {
  doz::serve::RunRequest request;
  request.script = std::string_view(script, length);
  request.shape.scale = std::clamp(scale, 1, 16);
  request.shape.monitor = monitor != 0;
  request.trace = trace != 0;
  doz::serve::Limits limits;
  limits.max_run_time = std::chrono::milliseconds(std::max(time_limit_ms, 1));
  answer = doz::serve::answer_json(doz::serve::run_script(request, limits), request);
  return answer.c_str();
}

// What GET /ops.json and GET /examples.json answer.
EMSCRIPTEN_KEEPALIVE const char* doz_operations() {
  answer = doz::serve::operations_json();
  return answer.c_str();
}

// A Gerber or drill file of `length` bytes at `bytes`, named `name`, converted as POST
// /gerber converts it.
EMSCRIPTEN_KEEPALIVE const char* doz_gerber(const char* name, const char* bytes, std::size_t length) {
  answer = doz::serve::gerber_json(name, std::string_view(bytes, length));
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* doz_examples() {
  answer = doz::serve::examples_json();
  return answer.c_str();
}

}  // extern "C"
